#pragma once

#include "support/settingsfolder.h"

#include <QString>
#include <QStringList>

#include <memory>

class DemoBackend;

// A gui test's run of real windows against a back end: the run state reset, the settings folder
// pointing at the back end, the dialog seam recording, and a user to sign in as. On the shared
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
    QString m_erro;
};
