#pragma once

#include <QApplication>

#include <exception>

// The application object, in Brazilian Portuguese. A handler that fails because the back end cannot
// be reached (or for any other unexpected reason) ends there: its message is shown in the error
// box, and the event loop, with the program, goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
    // The error box for a failure that ended the user's action; a back end that could not be
    // reached shows the network layer's own text as the detail.
    static void ShowError(const std::exception& error);
};
