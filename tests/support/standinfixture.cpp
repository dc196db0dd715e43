#include "support/standinfixture.h"

#include "core/runstate.h"
#include "platform/dialogs.h"
#include "support/demobackend.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/testbackend.h"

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
    m_pasta = std::make_unique<SettingsFolder>(
        SettingsFolder::geral(backend.standinUrl, backend.anonKey));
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
    m_pasta = std::make_unique<SettingsFolder>(SettingsFolder::geral(demo.url(), demo.anonKey()));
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

QString StandInFixture::NovaTag() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}
