#include "support/standinfixture.h"

#include "core/runstate.h"
#include "platform/dialogs.h"
#include "support/demobackend.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/testbackend.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUuid>

StandInFixture::StandInFixture(const QString& login, const QString& nome, const QStringList& papeis,
                               const QString& tag)
    : tag(tag) {
    ResetRunState();
    const TestBackend& backend = TestBackend::get();
    if (backend.standinUrl.isEmpty()) {
        m_erro = "the stand-in is not running";
        return;
    }
    m_url = backend.standinUrl;
    m_pasta = std::make_unique<SettingsFolder>(SettingsFolder::geral(m_url, backend.anonKey));
    Dialogs::setTestMode(true);
    email = login + "." + tag + "@clinica.test";
    username = nome + " " + tag;
    userId = PgSession().createUser(email, senha, username, papeis);
}

StandInFixture::StandInFixture(const DemoBackend& demo, const QString& login) {
    ResetRunState();
    if (!demo.ready()) {
        m_erro = demo.error();
        return;
    }
    m_url = demo.url();
    m_pasta = std::make_unique<SettingsFolder>(SettingsFolder::geral(m_url, demo.anonKey()));
    Dialogs::setTestMode(true);
    email = login + "@clinica.local";
    senha = DemoBackend::senha();
}

StandInFixture::~StandInFixture() {
    ResetRunState();
    Dialogs::setTestMode(false);
}

bool StandInFixture::entrar() const {
    return pronto() && EntrarComo(email, senha);
}

void StandInFixture::cepsDoBackEnd() const {
    if (!m_pasta)
        return;
    // The folder's settings hold the one section "Geral": a line added at the end joins it.
    QFile ini(QDir(pasta()).filePath("settings.ini"));
    if (!ini.open(QIODevice::Append) || ini.write(("cepUrl=" + m_url + "\n").toUtf8()) < 0)
        QTest::qFail("cannot add the postal-code service to settings.ini", __FILE__, __LINE__);
}

QString StandInFixture::NovaTag() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}
