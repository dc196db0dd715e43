/*
 * Drives the sign-in dialog and the shared signinstate values against a RecordingServer, which
 * answers queued replies in order or replies bound to a path, and records every request it gets.
 * Each test starts from ResetRunState, a fresh server and a settings folder pointing at that
 * server with key "anon", and dialogs in test mode so that shown texts are recorded instead of
 * blocking; cleanup undoes all three. Dialog tests either build a TResourcelessLoginForm directly
 * or register an OnNextLoginDialog handler that runs once LoginIsCorrectDlg opens the dialog.
 * Main-window tests seed signinstate, build TfrmMain, and check the requests sent by its start-up
 * and its Login button and what its top bar shows.
 */
#include "core/application.h"
#include "core/getresterror.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/logindriver.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "views/acesso/resourcelessloginform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

namespace tst_signinstate {

using Kind = Dialogs::Kind;

namespace {

// Builds a sign-in reply carrying the given token and user id, e.g. loginReply("jwt", "u-1") gives
// {"access_token":"jwt",...,"user":{"id":"u-1"}}. Tests compare LOGIN_JSON against it byte for
// byte, so its exact spelling matters.
QByteArray loginReply(const QString& token, const QString& userId) {
    return QString(R"({"access_token":"%1","token_type":"bearer","user":{"id":"%2"}})")
        .arg(token, userId)
        .toUtf8();
}

// One users row whose roles include a null and lower-case accented names; mainWindowLoadsUser
// expects them as "Médico", "Admin", "" and "ótimo", so the null becomes an empty entry and keeps
// its place.
const QByteArray UsersAna =
    R"([{"id":"u-ana","username":"Ana Lima","conselho_profissional":"CRM 123",)"
    R"("user_roles":[{"role":"médico"},{"role":"Admin"},{"role":null},{"role":"ótimo"}]}])";

// The users read of the start, wherever it came among the start's reads.
RecordingServer::Request UsersRequest(const RecordingServer& server) {
    // Linear scan in arrival order; the first users read wins.
    for (qsizetype i = 0; i < server.requests.size(); ++i) {
        if (server.request(i).target.startsWith("/rest/v1/users?"))
            return server.request(i);
    }
    // An empty Request when no users read was recorded, so a caller's comparison fails instead of
    // indexing past the end.
    return {};
}

} // namespace

class TestSignInState : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void dialogLayout();
    void pressCounter_data();
    void pressCounter();
    void refusalsInTheirWords_data();
    void refusalsInTheirWords();
    void invalidAddressSendsNothing_data();
    void invalidAddressSendsNothing();
    void unreachableBackEndKeepsDialogOpen();
    void missingOrRefusedApikeyIsNamed_data();
    void missingOrRefusedApikeyIsNamed();
    void enterInThePasswordSignsIn();
    void mainWindowLoadsUser();
    void reloginAsUserWithoutRowClearsTopBar();
    void loginButtonCancelledChangesNothing();
    void usersRefusedWith400();
    void restErrorReloginSwitchesUser();

private:
    // Owned here: created in init and deleted in cleanup, so each test sees only its own requests.
    RecordingServer* server = nullptr;
    SettingsFolder* folder = nullptr;
};

// Resets the global run state first, so values set by an earlier test (signinstate, the form's
// counter) cannot leak into this one.
void TestSignInState::init() {
    ResetRunState();
    server = new RecordingServer;
    // The settings point at this test's server; tests that need other settings build a second
    // SettingsFolder that replaces these for their scope.
    folder = new SettingsFolder(SettingsFolder::geral(server->url(), "anon"));
    Dialogs::setTestMode(true);
}

void TestSignInState::cleanup() {
    delete folder;
    delete server;
    Dialogs::setTestMode(false);
}

// The dialog has a fixed size, since its minimum size equals its maximum size.
void TestSignInState::dialogLayout() {
    TResourcelessLoginForm dialog;
    QCOMPARE(dialog.windowTitle(), " Vesmarundalo - Login ");
    QCOMPARE(dialog.size(), QSize(474, 550));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QCOMPARE(Controle<QLabel>(dialog, "LoginLabel")->text(), "Login");
    QVERIFY(Controle<QLabel>(dialog, "LoginLabel")->font().bold());
    QCOMPARE(Controle<QLabel>(dialog, "LoginLabel")->font().pointSize(), 22);
    QCOMPARE(Controle<QLabel>(dialog, "LoginLabel")->pos(), QPoint(28, 65));
    QCOMPARE(Controle<QLabel>(dialog, "EmailLabel")->pos(), QPoint(32, 220));
    QCOMPARE(Controle<QLabel>(dialog, "PasswordLabel")->text(), "Senha");
    QCOMPARE(Controle<QLabel>(dialog, "PasswordLabel")->pos(), QPoint(32, 278));
    // Both boxes start after the wider label, so neither label is covered.
    const int editLeft = Controle<QLineEdit>(dialog, "EmailEdit")->x();
    // The edit boxes share one left edge, which must lie right of both labels whichever of them is
    // wider.
    QVERIFY(editLeft > Controle<QLabel>(dialog, "EmailLabel")->geometry().right());
    QVERIFY(editLeft > Controle<QLabel>(dialog, "PasswordLabel")->geometry().right());
    QCOMPARE(Controle<QLineEdit>(dialog, "EmailEdit")->geometry().topLeft(), QPoint(editLeft, 216));
    QCOMPARE(Controle<QLineEdit>(dialog, "EmailEdit")->width(), 330);
    QCOMPARE(Controle<QLineEdit>(dialog, "PasswordEdit")->geometry().topLeft(),
             QPoint(editLeft, 274));
    QCOMPARE(Controle<QLineEdit>(dialog, "PasswordEdit")->width(), 330);
    QCOMPARE(Controle<QLineEdit>(dialog, "PasswordEdit")->echoMode(), QLineEdit::Password);
    QCOMPARE(Controle<QLineEdit>(dialog, "PasswordEdit")
                 ->style()
                 ->styleHint(QStyle::SH_LineEdit_PasswordCharacter),
             int('*'));
    // The button runs from x 35 to the right edge of the 330-wide boxes, so its width is editLeft
    // - 35 + 330.
    QCOMPARE(Controle<QPushButton>(dialog, "LoginButton")->geometry(),
             QRect(35, 392, editLeft - 35 + 330, 45));
    QCOMPARE(Controle<QPushButton>(dialog, "LoginButton")->font().pointSize(), 13);
    // Not the default button; pressing Return in the password box still signs in (see
    // enterInThePasswordSignsIn).
    QVERIFY(!Controle<QPushButton>(dialog, "LoginButton")->isDefault());
    QCOMPARE(dialog.findChild<QLineEdit*>("EmailEdit"), Controle<QLineEdit>(dialog, "EmailEdit"));
    QCOMPARE(dialog.findChild<QPushButton*>("LoginButton"),
             Controle<QPushButton>(dialog, "LoginButton"));
    // Creating the dialog reads the settings into the sign-in state, their one copy.
    QCOMPARE(signinstate::CONFIG_URL, server->url());
    QCOMPARE(signinstate::API_KEY, "anon");
    QCOMPARE(resourcelessloginform::i, 0);
}

// Each row queues one reply per status. The rows show that the dialog closes only when the fourth
// press meets a refusal: in "fourth press silent" the fourth reply is a 503, so the 400s on
// presses 5 to 7 each show a refusal but never close it.
void TestSignInState::pressCounter_data() {
    QTest::addColumn<QList<int>>("statuses"); // the answers to successive presses
    QTest::addColumn<int>("presses");         // presses made before the dialog closed
    QTest::addColumn<int>("refusals");        // "Usuário ou senha inválido!" shown
    QTest::addColumn<bool>("signedIn");

    QTest::newRow("first press") << QList<int>{200} << 1 << 0 << true;
    QTest::newRow("refused then accepted") << QList<int>{400, 400, 200} << 3 << 2 << true;
    QTest::newRow("fourth refusal closes")
        << QList<int>{400, 400, 400, 400, 400} << 4 << 4 << false;
    // The counter counts presses: silent answers count too.
    QTest::newRow("three silent then refused")
        << QList<int>{500, 401, 422, 400, 400} << 4 << 1 << false;
    QTest::newRow("fourth press silent: never closes")
        << QList<int>{500, 400, 400, 503, 400, 400, 400} << 7 << 5 << false;
}

void TestSignInState::pressCounter() {
    QFETCH(QList<int>, statuses);
    QFETCH(int, presses);
    QFETCH(int, refusals);
    QFETCH(bool, signedIn);

    // A sentinel, so a failed sign-in can be seen to leave the stored reply untouched.
    signinstate::LOGIN_JSON = "previous";
    const QByteArray accepted = loginReply("jwt", "u-1");
    for (int status : statuses)
        server->answer(status, status == 200 ? accepted : QByteArray(R"({"error":"x"})"));
    int made = 0;
    OnNextLoginDialog([&](TResourcelessLoginForm* dialog) {
        // Stops once the dialog hides, so `made` counts only the presses the open dialog took;
        // e.g. five queued 400s give four presses.
        for (qsizetype k = 0; k < statuses.size() && dialog->isVisible(); ++k) {
            PressLogin(dialog, "ana@clinica.local", "senha");
            ++made;
        }
        // Checked inside the handler, while the dialog still exists: the form's counter equals the
        // presses made.
        QCOMPARE(resourcelessloginform::i, made);
    });
    QCOMPARE(LoginIsCorrectDlg(), signedIn);
    QCOMPARE(made, presses);
    // Each press sends exactly one request, refused or not.
    QCOMPARE(server->requests.size(), presses);
    // QList(n, text) builds n copies, so only 400 replies show the generic refusal; 500, 401 and
    // 422 show nothing.
    QCOMPARE(ShownTexts(Kind::Message), QList<QString>(refusals, "Usuário ou senha inválido!"));
    QCOMPARE(signinstate::LOGIN_JSON.toUtf8(), signedIn ? accepted : QByteArray("previous"));
}

// The dialog kind is stored as an int and turned back into a Kind in the test body.
void TestSignInState::refusalsInTheirWords_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // This 400 gets its own message rather than the generic "invalid user or password" text.
    QTest::newRow("e-mail not confirmed")
        << 400
        << QByteArray(
               R"({"code":400,"error_code":"email_not_confirmed","msg":"Email not confirmed"})")
        << int(Kind::Message)
        << "Este e-mail ainda não foi confirmado: abra o link da mensagem de confirmação.";
    // A 429 is shown as a warning, not as a message.
    QTest::newRow("too many attempts")
        << 429
        << QByteArray(
               R"({"code":429,"error_code":"over_request_rate_limit","msg":"Request rate limit reached"})")
        << int(Kind::Warning)
        << "Muitas tentativas em pouco tempo. Aguarde alguns minutos e tente de novo.";
}

void TestSignInState::refusalsInTheirWords() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, text);
    server->answer(status, body);
    OnNextLoginDialog([&](TResourcelessLoginForm* dialog) {
        PressLogin(dialog, "ana@clinica.local", "senha");
        QVERIFY(dialog->isVisible());
        // These refusals leave the dialog open, so the handler rejects it to let LoginIsCorrectDlg
        // return.
        dialog->reject();
    });
    QVERIFY(!LoginIsCorrectDlg());
    QCOMPARE(ShownTexts(Kind(kind)), QList<QString>{text});
}

void TestSignInState::missingOrRefusedApikeyIsNamed_data() {
    QTest::addColumn<QString>("apikey");
    QTest::addColumn<int>("requests");
    QTest::newRow("empty: nothing is sent") << "" << 0;
    QTest::newRow("blanks: nothing is sent") << "  " << 0;
    // Only this row reaches the server, and it consumes the queued 401; a blank key counts as
    // missing.
    QTest::newRow("refused by the back end") << "wrong" << 1;
}

void TestSignInState::missingOrRefusedApikeyIsNamed() {
    QFETCH(QString, apikey);
    QFETCH(int, requests);
    // Built before the dialog, because the dialog copies the settings when it is constructed.
    const SettingsFolder semChave(SettingsFolder::geral(server->url(), apikey));
    server->answer(401, R"({"message":"Invalid API key"})");
    TResourcelessLoginForm dialog;
    PressLogin(&dialog, "ana@clinica.local", "senha");
    QCOMPARE(server->requests.size(), requests);
    QCOMPARE(ShownTexts(Kind::Warning),
             QList<QString>{"Chave de acesso (apikey) ausente ou inválida em settings.ini"});
    // A missing or refused key rejects the dialog instead of leaving it open for another try.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestSignInState::enterInThePasswordSignsIn() {
    server->answer(200, loginReply("jwt", "u-1"));
    TResourcelessLoginForm dialog;
    QTest::keyClicks(Controle<QLineEdit>(&dialog, "EmailEdit"), "ana@clinica.local");
    auto* senha = Controle<QLineEdit>(&dialog, "PasswordEdit");
    QTest::keyClicks(senha, "senha");
    // Return in the password box alone triggers the sign-in, with no click on the button.
    QTest::keyClick(senha, Qt::Key_Return);
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestSignInState::invalidAddressSendsNothing_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("empty") << "";
    QTest::newRow("plain http elsewhere") << "http://example.com";
    // Each row must be refused before any request goes out.
    QTest::newRow("host in place of a label") << "evil.com/x?";
}

void TestSignInState::invalidAddressSendsNothing() {
    QFETCH(QString, url);
    const SettingsFolder other(SettingsFolder::geral(url, "anon"));
    OnNextLoginDialog([](TResourcelessLoginForm* dialog) {
        PressLogin(dialog, "ana@clinica.local", "senha");
        QVERIFY(dialog->isVisible());
    });
    QVERIFY(!LoginIsCorrectDlg());
    QCOMPARE(ShownTexts(Kind::Warning).size(), 1);
    // The single warning names the url setting as the problem.
    QVERIFY(ShownTexts(Kind::Warning)[0].contains("url"));
    QCOMPARE(server->requests.size(), 0);
}

void TestSignInState::unreachableBackEndKeepsDialogOpen() {
    // An address where no back end answers; the failure is an error dialog, not a refusal.
    const SettingsFolder other(SettingsFolder::geral("http://127.0.0.1:1", "anon"));
    OnNextLoginDialog([](TResourcelessLoginForm* dialog) {
        PressLogin(dialog, "ana@clinica.local", "senha");
        QVERIFY(dialog->isVisible());
        // The failed attempt still counts as a press.
        QCOMPARE(resourcelessloginform::i, 1);
    });
    QVERIFY(!LoginIsCorrectDlg());
    QCOMPARE(ShownTexts(Kind::Error).size(), 1);
}

void TestSignInState::mainWindowLoadsUser() {
    // Sets the signed-in state directly instead of signing in, so TfrmMain's start-up reads the
    // user at once.
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::LOGIN_JSON = loginReply("jwt-ana", "0b6c7d2e-1f00-4c1a-9d3e-2a9f5b1c0e11");
    // Bound to the "users" path, so start-up reads that arrive first in no fixed order cannot
    // consume it.
    server->answerPath("users", 200, UsersAna);
    TfrmMain window;
    // The window takes the token and user id from LOGIN_JSON while it is constructed.
    QCOMPARE(signinstate::TOKEN, "jwt-ana");
    QCOMPARE(signinstate::USER_ID, "0b6c7d2e-1f00-4c1a-9d3e-2a9f5b1c0e11");
    // The agenda list goes out with it, in no fixed order.
    const RecordingServer::Request users = UsersRequest(*server);
    // The read asks only for an active user with this id and embeds the roles.
    QCOMPARE(users.method + ' ' + users.target,
             "GET /rest/v1/users?select=*,user_roles(role)&and=(id.eq."
             "0b6c7d2e-1f00-4c1a-9d3e-2a9f5b1c0e11,ativo.is.true)&order=id");
    QCOMPARE(users.headers.value("authorization"), "Bearer jwt-ana");
    QCOMPARE(signinstate::USER_NAME, "Ana Lima");
    QCOMPARE(signinstate::CONSELHO_PROFISSIONAL, "CRM 123");
    QCOMPARE(signinstate::USER_ROLE, (QStringList{"Médico", "Admin", "", "ótimo"}));
    QCOMPARE(window.findChild<QLabel*>("pnlUsername")->text(), "Ana Lima");
    // Roles are joined with commas, and the empty entry is kept, which gives two commas in a row.
    QCOMPARE(window.findChild<QLabel*>("pnlRole")->text(), "Médico,Admin,,ótimo");
    QCOMPARE(window.findChild<QPushButton*>("Button6")->text(), "Login");
}

void TestSignInState::reloginAsUserWithoutRowClearsTopBar() {
    signinstate::CONFIG_URL = server->url();
    signinstate::LOGIN_JSON = loginReply("jwt-ana", "u-ana");
    server->answerPath("users", 200, UsersAna);
    TfrmMain window;
    QCOMPARE(window.findChild<QLabel*>("pnlUsername")->text(), "Ana Lima");
    server->requests.clear(); // the rest of the start-up is not this test's business

    // Another account, inactive: its users reply is empty.
    server->answer(200, loginReply("jwt-bia", "u-bia"));
    server->answer(200, "[]");
    OnNextLoginDialog(
        [](TResourcelessLoginForm* dialog) { PressLogin(dialog, "bia@clinica.local", "senha"); });
    // Button6 opens the login dialog, and the handler signs in as the second account.
    QTest::mouseClick(window.findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(signinstate::TOKEN, "jwt-bia");
    QCOMPARE(signinstate::USER_ID, "u-bia");
    // The trailing comma shows the id is matched whole, not as a prefix of a longer id.
    QVERIFY(UsersRequest(*server).target.contains("id.eq.u-bia,"));
    // An empty users reply clears the user name, council and roles, and the labels below, instead
    // of keeping the earlier account's values.
    QCOMPARE(signinstate::USER_NAME, "");
    QCOMPARE(signinstate::CONSELHO_PROFISSIONAL, "");
    QCOMPARE(signinstate::USER_ROLE, QStringList());
    QCOMPARE(window.findChild<QLabel*>("pnlUsername")->text(), "");
    QCOMPARE(window.findChild<QLabel*>("pnlRole")->text(), "");
}

void TestSignInState::loginButtonCancelledChangesNothing() {
    signinstate::CONFIG_URL = server->url();
    signinstate::LOGIN_JSON = loginReply("jwt-ana", "u-ana");
    server->answerPath("users", 200, UsersAna);
    TfrmMain window;
    // Saved from start-up so the re-read can be matched against the same query.
    const QByteArray usersTarget = UsersRequest(*server).target;
    server->requests.clear();

    server->answer(200, UsersAna);
    // The handler presses nothing, so no new sign-in happens.
    OnNextLoginDialog([](TResourcelessLoginForm*) {});
    QTest::mouseClick(window.findChild<QPushButton*>("Button6"), Qt::LeftButton);
    // The user and the clinic's zone, read again with the token the session holds.
    QCOMPARE(server->requests.size(), 2);
    QList<QByteArray> targets;
    for (qsizetype i = 0; i < 2; ++i) {
        targets << server->request(i).target;
        QCOMPARE(server->request(i).headers.value("authorization"), "Bearer jwt-ana");
    }
    // The two reads arrive in no fixed order, hence contains rather than indexed comparisons.
    QVERIFY(targets.contains(usersTarget));
    QVERIFY(targets.contains("/rest/v1/rpc/clinic_zone"));
    QCOMPARE(signinstate::LOGIN_JSON.toUtf8(), loginReply("jwt-ana", "u-ana"));
    QCOMPARE(window.findChild<QLabel*>("pnlUsername")->text(), "Ana Lima");
    QCOMPARE(window.findChild<QLabel*>("pnlRole")->text(), "Médico,Admin,,ótimo");
    // Cancelling shows no dialog of any kind.
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestSignInState::usersRefusedWith400() {
    signinstate::CONFIG_URL = server->url();
    signinstate::LOGIN_JSON = loginReply("jwt-ana", "u-ana");
    server->answerPath("users", 400, R"({"message":"bad"})");
    TfrmMain window;
    // A 400 on the start-up users read shows the same text as a refused sign-in.
    QCOMPARE(ShownTexts(Kind::Message), QList<QString>{"Usuário ou senha inválido!"});
    int usersRequests = 0;
    for (qsizetype i = 0; i < server->requests.size(); ++i)
        usersRequests += server->request(i).target.startsWith("/rest/v1/users?");
    // The refused read is not retried.
    QCOMPARE(usersRequests, 1);
    // No users reply yet: the design-time captions stay.
    QCOMPARE(window.findChild<QLabel*>("pnlUsername")->text(), "usuário");
    QCOMPARE(window.findChild<QLabel*>("pnlRole")->text(), "credenciais");
}

void TestSignInState::restErrorReloginSwitchesUser() {
    signinstate::CONFIG_URL = server->url();
    signinstate::LOGIN_JSON = loginReply("jwt-old", "u-ana");
    server->answerPath("users", 200, UsersAna);
    TfrmMain window;
    server->requests.clear();

    server->answer(200, loginReply("jwt-new", "u-ana"));
    server->answer(200, UsersAna);
    OnNextLoginDialog(
        [](TResourcelessLoginForm* dialog) { PressLogin(dialog, "ana@clinica.local", "senha"); });
    // A 401 carrying PGRST301 sends the caller through re-login, which opens the dialog that the
    // handler answers; the call returns true.
    QVERIFY(GetRestError("get", 401, R"({"code":"PGRST301"})"));
    QCOMPARE(signinstate::TOKEN, "jwt-new");
    // The sign-in, then the user and the clinic's zone with the new token.
    QCOMPARE(server->requests.size(), 3);
    // Starts at 1, since request 0 is the sign-in itself.
    for (qsizetype i = 1; i < 3; ++i)
        QCOMPARE(server->request(i).headers.value("authorization"), "Bearer jwt-new");
}

VESMA_TEST_MAIN_WITH(TestSignInState, TApplication)

} // namespace tst_signinstate

#include "tst_signinstate.moc"
