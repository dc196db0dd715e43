#include "platform/trustedcertificates.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtGlobal>

void AddTrustedCertificatesFromEnvironment() {
    const QString arquivo = qEnvironmentVariable("SSL_CERT_FILE");
    if (arquivo.isEmpty())
        return;
    const QList<QSslCertificate> adicionais = QSslCertificate::fromPath(arquivo);
    if (adicionais.isEmpty())
        return;
    // Naming authorities turns off the toolkit's on-demand reading of the system's: they are
    // named too.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + adicionais);
    QSslConfiguration::setDefaultConfiguration(tls);
}
