#pragma once

#include "support/dmdoteste.h"
#include "support/settingsfolder.h"

#include <QString>
#include <QStringList>

#include <memory>

class DemoBackend;
class TDM;

// A gui test's run of real windows against a back end: the run state reset, the settings folder
// pointing at the back end, the dialog seam recording, a user to sign in as, and on request the
// run's data module. On the shared
// stand-in the user is the test's own, "<login>.<tag>@clinica.test" named "<nome> <tag>": the
// tag, which the test's row builders take too, keeps its rows apart from those of the tests
// running beside. Made in initTestCase() and dropped in cleanupTestCase().
class StandInFixture {
public:
    StandInFixture(const QString& login, const QString& nome, const QStringList& papeis,
                   const QString& tag = NovaTag());
    // Signed in as one of the demo clinic's accounts ("admin", "medico", "recepcao").
    StandInFixture(const DemoBackend& demo, const QString& login);
    ~StandInFixture();
    StandInFixture(const StandInFixture&) = delete;
    StandInFixture& operator=(const StandInFixture&) = delete;

    // False (with the reason in erro()) when the back end is not there.
    bool pronto() const { return m_erro.isEmpty(); }
    QString erro() const { return m_erro; }
    // Signs in through the login dialog, as a user does; false when refused.
    bool entrar() const;
    // The run's data module (dm::DM), made after the sign-in because it loads the appointment
    // types; kept until the fixture goes or the next call.
    TDM& criarDM() { return m_dm.criar(); }
    // The postal codes are looked up on the same back end (settings.ini's "cepUrl").
    void cepsDoBackEnd() const;

    // Eight characters of a fresh uuid.
    static QString NovaTag();

    QString pasta() const { return m_pasta->path(); }
    const QString tag;
    QString email;
    QString senha = "senha-forte-1";
    QString userId; // the stand-in user's id; empty on the demo clinic
    QString username;

private:
    std::unique_ptr<SettingsFolder> m_pasta;
    QString m_url;
    QString m_erro;
    DMDoTeste m_dm;
};
