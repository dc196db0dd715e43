#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

// Drives the next modal window of type T once it is up: the action runs on it (type, click,
// confirm). A window still open when the action returns is closed with its close box (and for
// good when unsaved typing keeps it open), so a failed check never leaves the test waiting on
// it.
template <class T> void OnNextModal(std::function<void(T*)> action) {
    QTimer::singleShot(0, [action] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window) {
            // Not up yet: try again on the next turn of the loop.
            OnNextModal<T>(action);
            return;
        }
        action(window);
        if (window->isVisible())
            window->close();
        // Typing left unsaved keeps it open on the question's "Não".
        if (auto* dialogo = qobject_cast<QDialog*>(window); dialogo && dialogo->isVisible())
            dialogo->done(QDialog::Rejected);
    });
}
