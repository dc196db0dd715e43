#include "core/application.h"

#include "platform/dialogs.h"
#include "platform/sendrequest.h"
#include "platform/trustedcertificates.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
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
