#include "core/application.h"

#include "platform/dialogs.h"
#include "platform/sendrequest.h"
#include "platform/trustedcertificates.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QThreadPool>
#include <QTranslator>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The program's name as the clinic knows it, on every message box and question, instead of
    // the executable's file name.
    Dialogs::setTitle(QStringLiteral("Vesmarundalo"));
    // Screens show dates, numbers and amounts the Brazilian way (decimal comma, thousands
    // point). Request bodies never go through the locale, so they keep the point.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    // The toolkit's own texts (the error box's "Mostrar detalhes...", the buttons of its
    // standard dialogs) in Portuguese too; without the translation files they stay as they are.
    auto* traducao = new QTranslator(this);
    if (traducao->load(brasil, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(traducao);
    AddTrustedCertificatesFromEnvironment();
    // Qt's raster engine splits every fill 96 or more pixel rows tall (a scroll bar's groove, a
    // tab page's frame, a grid line down a column) over the global thread pool and waits for the
    // parts, waking a thread for each: for shapes so thin or plain the hand-offs cost more than
    // the fill itself, and the agenda board's repaint lost about a fifth of its time to them.
    // One pool thread keeps each fill to a single hand-off. The program's own background work
    // runs on pools of its own, so nothing long ever holds this one.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowError(error);
    }
    return false;
}

void TApplication::ShowError(const std::exception& error) {
    if (const auto* transport = dynamic_cast<const TransportError*>(&error))
        Dialogs::Error(QString::fromUtf8(transport->what()), transport->detail());
    else
        Dialogs::Error(QString::fromUtf8(error.what()));
}
