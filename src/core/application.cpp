#include "core/application.h"

#include "platform/dialogs.h"

#include <QLocale>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Screens show dates, numbers and amounts the Brazilian way (decimal comma, thousands
    // point). Request bodies never go through the locale, so they keep the point.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Dialogs::Error(QString::fromUtf8(error.what()));
    }
    return false;
}
