#include "app/startup.h"
#include "core/application.h"
#include "core/dm.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "shell/frmmain.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"
#include "views/acesso/resourcelessloginform.h"
#include "views/maindm.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QUuid>
#include <memory>

namespace tst_signin {

using Kind = Dialogs::Kind;

namespace {

const QString Password = "s3nha \"forte\"\\";

struct Account {
    QString email;
    QString id;
    QString username;
};

// A fresh account on the stand-in, so tests never share a user.
Account newAccount(const QString& username, const QStringList& roles) {
    const QString email =
        "signin-" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "@clinica.local";
    return {email, StandinHttp::createUser(email, Password, username, roles), username};
}

// An address on this machine where nothing listens: a back end that is down.
QString deadUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QString("http://127.0.0.1:%1").arg(probe.serverPort());
}

void writeSettings(const QString& folder, const QString& url) {
    QFile file(folder + "/settings.ini");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(SettingsFolder::geral(url, TestBackend::get().anonKey));
}

} // namespace

// The start of a run and the sign-in state against the running stand-in, driven as a user
// does: the login dialog through its controls, every message through the dialog seam.
class TestSignIn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void firstPressOpensMainWindow();
    void fourRefusalsEndTheRun();
    void loginButtonCancelledChangesNothing();
    void loginButtonSwitchesUser();
    void expiredTokenStopsTheAction();
    void backEndDownAtSignIn();
    void backEndDownAfterSignIn();
    void backEndDownDuringTheRun();

private:
    // Runs the start of the program with the given presses on its login dialog.
    std::unique_ptr<TfrmMain> start(const QString& email, const QString& password, int presses);

    std::unique_ptr<SettingsFolder> folder;
};

void TestSignIn::initTestCase() {
    if (!StandinHttp().available())
        QSKIP("the stand-in is not built");
}

void TestSignIn::init() {
    ResetRunState();
    folder = std::make_unique<SettingsFolder>(
        SettingsFolder::geral(TestBackend::get().standinUrl, TestBackend::get().anonKey));
    Dialogs::setTestMode(true);
}

void TestSignIn::cleanup() {
    delete dm::DM;
    delete maindm::Main_DM;
    ResetRunState();
    folder.reset();
    Dialogs::setTestMode(false);
}

std::unique_ptr<TfrmMain> TestSignIn::start(const QString& email, const QString& password,
                                            int presses) {
    OnNextLoginDialog([=](TResourcelessLoginForm* dialog) {
        for (int k = 0; k < presses && dialog->isVisible(); ++k)
            PressLogin(dialog, email, password);
    });
    return StartRun();
}

void TestSignIn::firstPressOpensMainWindow() {
    const Account ana = newAccount("Ana Signin", {"Médico", "Admin"});
    const auto window = start(ana.email, Password, 1);
    QVERIFY(window);
    QCOMPARE(resourcelessloginform::i, 1);
    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(frmmain::frmMain, window.get());
    QVERIFY(dm::DM && maindm::Main_DM);
    QCOMPARE(dm::DM->parent(), QCoreApplication::instance());
    QCOMPARE(maindm::Main_DM->parent(), QCoreApplication::instance());

    // signinstate::LOGIN_JSON is the sign-in reply: its token and user are what the state now
    // holds.
    const QJsonObject reply = JsonParseObject(signinstate::LOGIN_JSON.toUtf8());
    QCOMPARE(JsonText(reply, "user.id"), ana.id);
    QCOMPARE(JsonText(reply, "access_token"), signinstate::TOKEN);
    QCOMPARE(JsonText(reply, "token_type"), "bearer");
    QCOMPARE(signinstate::USER_ID, ana.id);
    QCOMPARE(signinstate::CONFIG_URL, TestBackend::get().standinUrl);
    QCOMPARE(signinstate::API_KEY, TestBackend::get().anonKey);

    QCOMPARE(signinstate::USER_NAME, "Ana Signin");
    QCOMPARE(signinstate::USER_ROLE, (QStringList{"Médico", "Admin"}));
    QCOMPARE(window->findChild<QLabel*>("pnlUsername")->text(), "Ana Signin");
    QCOMPARE(window->findChild<QLabel*>("pnlRole")->text(), "Médico,Admin");
}

void TestSignIn::fourRefusalsEndTheRun() {
    const Account bia = newAccount("Bia Signin", {"Recepção"});
    const auto window = start(bia.email, "errada", 6);
    QVERIFY(!window);
    QCOMPARE(resourcelessloginform::i, 4);
    QCOMPARE(ShownTexts(Kind::Message), QList<QString>(4, "Usuário ou senha inválido!"));
    QVERIFY(!frmmain::frmMain && !dm::DM && !maindm::Main_DM);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<TfrmMain*>(w), "no main window after a failed sign-in");
    QVERIFY(signinstate::LOGIN_JSON.isEmpty());
    QVERIFY(signinstate::TOKEN.isEmpty());
}

void TestSignIn::loginButtonCancelledChangesNothing() {
    const Account caio = newAccount("Caio Signin", {"Enfermeiro"});
    const auto window = start(caio.email, Password, 1);
    QVERIFY(window);
    const QString loginJson = signinstate::LOGIN_JSON;
    const QString token = signinstate::TOKEN;

    OnNextLoginDialog([](TResourcelessLoginForm*) {}); // closed with its close box
    QTest::mouseClick(window->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(signinstate::LOGIN_JSON, loginJson);
    QCOMPARE(signinstate::TOKEN, token);
    QCOMPARE(signinstate::USER_ID, caio.id);
    QCOMPARE(window->findChild<QLabel*>("pnlUsername")->text(), "Caio Signin");
    QCOMPARE(window->findChild<QLabel*>("pnlRole")->text(), "Enfermeiro");
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestSignIn::loginButtonSwitchesUser() {
    const Account davi = newAccount("Davi Signin", {"Admin"});
    const Account eva = newAccount("Eva Signin", {"Financeiro", "Médico"});
    const auto window = start(davi.email, Password, 1);
    QVERIFY(window);

    OnNextLoginDialog(
        [&](TResourcelessLoginForm* dialog) { PressLogin(dialog, eva.email, Password); });
    QTest::mouseClick(window->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(signinstate::USER_ID, eva.id);
    QCOMPARE(window->findChild<QLabel*>("pnlUsername")->text(), "Eva Signin");
    QCOMPARE(window->findChild<QLabel*>("pnlRole")->text(), "Financeiro,Médico");
    // Requests now run as the new user.
    const StandinHttp http;
    const auto me = http.withToken("GET", "/rest/v1/users?select=id&id=eq." + eva.id.toUtf8(),
                                   signinstate::TOKEN);
    QCOMPARE(me.status, 200);
    QCOMPARE(JsonText(JsonParseArray(me.body).at(0), "id"), eva.id);
}

void TestSignIn::expiredTokenStopsTheAction() {
    PgSession db;
    Rows::AgendamentoTipo(db)
        .descricao("Consulta signin " + QUuid::createUuid().toString())
        .insert();
    const Account fabi = newAccount("Fabi Signin", {"Médico"});
    const auto window = start(fabi.email, Password, 1);
    QVERIFY(window);
    const int types = dm::DM->mAgendamentosTipos->recordCount();
    QVERIFY(types > 0);

    // The token runs out while the main window is open.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    signinstate::TOKEN = StandinHttp::makeToken(QJsonDocument(QJsonObject{{"sub", fabi.id},
                                                                          {"role", "authenticated"},
                                                                          {"aud", "authenticated"},
                                                                          {"iat", now - 7200},
                                                                          {"exp", now - 3600}}),
                                                StandinHttp::jwtSecret());
    const QString expired = signinstate::TOKEN;

    bool dialogOpened = false;
    OnNextLoginDialog([&](TResourcelessLoginForm* dialog) {
        dialogOpened = true;
        PressLogin(dialog, fabi.email, Password);
    });
    // A load that goes on unless the error routine reports: it must stop here, not empty its
    // list by reading the refusal's error object as rows.
    dm::DM->Get_AgendamentosTipos();
    QVERIFY(dialogOpened);
    QCOMPARE(dm::DM->mAgendamentosTipos->recordCount(), types);
    QVERIFY(signinstate::TOKEN != expired);
    QCOMPARE(signinstate::USER_ID, fabi.id);
    QCOMPARE(window->findChild<QLabel*>("pnlUsername")->text(), "Fabi Signin");
    QVERIFY(Dialogs::shown().isEmpty());

    // With the fresh token the same load goes through: it brings a type added since. Other
    // tests may add types to the shared back end meanwhile, so the count only has to grow.
    Rows::AgendamentoTipo(db)
        .descricao("Consulta signin depois " + QUuid::createUuid().toString())
        .insert();
    dm::DM->Get_AgendamentosTipos();
    QVERIFY(dm::DM->mAgendamentosTipos->recordCount() > types);
}

void TestSignIn::backEndDownAtSignIn() {
    writeSettings(folder->path(), deadUrl());
    bool stillOpen = false;
    OnNextLoginDialog([&](TResourcelessLoginForm* dialog) {
        PressLogin(dialog, "ninguem@clinica.local", Password);
        stillOpen = dialog->isVisible();
    });
    QVERIFY(!StartRun());
    QVERIFY(stillOpen);
    QCOMPARE(resourcelessloginform::i, 1);
    QCOMPARE(ShownTexts(Kind::Error).size(), 1);
    QVERIFY(!frmmain::frmMain && !dm::DM);
}

void TestSignIn::backEndDownAfterSignIn() {
    const Account hugo = newAccount("Hugo Signin", {"Admin"});
    OnNextLoginDialog([&](TResourcelessLoginForm* dialog) {
        PressLogin(dialog, hugo.email, Password);
        // Gone between the sign-in and the main window's first load.
        signinstate::CONFIG_URL = deadUrl();
    });
    QVERIFY(!StartRun());
    QCOMPARE(ShownTexts(Kind::Error).size(), 1);
    QVERIFY(!frmmain::frmMain && !dm::DM && !maindm::Main_DM);
}

void TestSignIn::backEndDownDuringTheRun() {
    const Account gabi = newAccount("Gabi Signin", {"Financeiro"});
    const auto window = start(gabi.email, Password, 1);
    QVERIFY(window);

    // The back end stops answering: the users load after "Login" cannot be sent.
    writeSettings(folder->path(), deadUrl());
    OnNextLoginDialog([](TResourcelessLoginForm*) {});
    QTest::mouseClick(window->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Kind::Error).size(), 1);
    QCOMPARE(window->findChild<QLabel*>("pnlUsername")->text(), "Gabi Signin");

    // It answers again, and the program, still running, takes the next press as ever.
    writeSettings(folder->path(), TestBackend::get().standinUrl);
    OnNextLoginDialog(
        [&](TResourcelessLoginForm* dialog) { PressLogin(dialog, gabi.email, Password); });
    QTest::mouseClick(window->findChild<QPushButton*>("Button6"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Kind::Error).size(), 1);
    QCOMPARE(signinstate::USER_ID, gabi.id);
    QCOMPARE(window->findChild<QLabel*>("pnlRole")->text(), "Financeiro");
}

VESMA_TEST_MAIN_WITH(TestSignIn, TApplication)

} // namespace tst_signin

#include "tst_signin.moc"
