// The user administration window against a recording back end: its requests byte for byte,
// the checks of a new user, and what each failure leaves on screen.
#include "core/getresterror.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/sendrequest.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "views/acesso/frmusers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace tst_frmusers {

namespace {

// Ana's id: it is the first row of Users, so the window opens on her, and every request target
// that filters by user is built from it.
const QByteArray Ana = "6f1c0a52-0000-4000-8000-00000000000a";
// Two user rows in username order: Ana, active at version 2, and Bia, inactive at version 5. Those
// versions reappear as the versao filters of the PATCH requests below.
const QByteArray Users = R"([{"id":"6f1c0a52-0000-4000-8000-00000000000a","username":"Ana",)"
                         R"("email":"ana@clinica.test","ativo":true,"versao":2},)"
                         R"({"id":"6f1c0a52-0000-4000-8000-00000000000b","username":"Bia",)"
                         R"("email":"bia@clinica.test","ativo":false,"versao":5}])";
// A user row as a save gives it back.
const QByteArray AnaGravada = R"([{"id":"6f1c0a52-0000-4000-8000-00000000000a","versao":3}])";
// Ana's single role, row id 31; withdrawing it targets "id=eq.31".
const QByteArray AnaRoles =
    R"([{"id":31,"user_id":"6f1c0a52-0000-4000-8000-00000000000a","role":"Recepção"}])";

using Headers = QMap<QByteArray, QByteArray>;

// Headers every REST request carries, bearing the token init() sets. withBody adds content-type
// for requests that send JSON; prefer asks for the changed rows back. For example, rest(true,
// true) fits a grant or save, rest(false, true) a delete, and rest() a single-row check read.
Headers rest(bool withBody = false, bool prefer = false) {
    Headers h{
        {"accept", "application/json"}, {"apikey", "anon-key"}, {"authorization", "Bearer tok.en"}};
    if (withBody)
        h.insert("content-type", "application/json");
    if (prefer)
        h.insert("prefer", "return=representation");
    return h;
}

// A list read: the read routine counts the rows of its first request.
Headers read() {
    // The plain REST headers plus the exact-count preference, so list reads and single-row reads
    // are told apart by their headers.
    Headers h = rest();
    h.insert("prefer", "count=exact");
    return h;
}

// Headers of the auth interface: no authorization header, and always a JSON content type because
// recovery and sign-up both send a body; prefer is used only by sign-up.
Headers auth(bool prefer = false) {
    Headers h{{"accept", "application/json"},
              {"apikey", "anon-key"},
              {"content-type", "application/json"}};
    if (prefer)
        h.insert("prefer", "return=representation");
    return h;
}

// The role column of each record in table order, so a test compares what the window holds with the
// rows the back end sent.
QStringList roles(const TMemoryTable* table) {
    QStringList list;
    for (int row = 0; row < table->recordCount(); ++row)
        list << table->value(row, "role").toString();
    return list;
}

// Every entry of the combo box in order; allSevenRolesLeaveNothingToOffer uses it to see exactly
// which roles are still offered.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

// Each test queues replies with server->answer in the order the window will send its requests,
// acts on the controls, then checks the recorded requests by index, the dialogs recorded in test
// mode and the window's state.
class TestFrmUsersWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void requestsByteForByte();
    void newUserChecksInOrder_data();
    void newUserChecksInOrder();
    void passwordLabelWhileTyping();
    void failuresKeepTheScreen_data();
    void failuresKeepTheScreen();
    void conflictOnAGrantShowsTheRoleHeld();
    void signUpReplyLeavesTheSignInAlone();
    void allSevenRolesLeaveNothingToOffer();
    void failedRolesReadLeavesNothingOfThePreviousUser_data();
    void failedRolesReadLeavesNothingOfThePreviousUser();
    void aDroppedReadLeavesTheHighlightedRowOnScreen();
    void ownAdministrationIsNotWithdrawn_data();
    void ownAdministrationIsNotWithdrawn();
    void savedOrWithdrawnAtAnotherDesk();

private:
    // Queues the user list and the first user's roles, then shows the window; the count of two
    // proves that opening sends exactly those two reads.
    void open(const QByteArray& roles = AnaRoles);
    // Compares one recorded request with the expected method and target, the recorder's chosen
    // headers and the body; the default empty body means a request that sends none.
    void expect(qsizetype index, const QByteArray& requestLine, const Headers& headers,
                const QByteArray& body = {});
    // Fills the four boxes of the new-user page, switching to that page first when needed.
    void typeNewUser(const QString& nome, const QString& email, const QString& senha1,
                     const QString& senha2);

    // Settings pointing the program at this test's recording server.
    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<RecordingServer> server;
    // A control or table of the window, by its name.
    template <class T> T* w(const char* nome) const {
        T* found = window->findChild<T*>(nome);
        if (!found)
            qFatal("the window has no %s", nome);
        return found;
    }

    // Released first in cleanup(), while the server and the relogin handler still exist.
    std::unique_ptr<TfrmUsers> window;
    // Calls of the relogin handler; tests compare it to see which failures start a new sign-in.
    int relogins = 0;
};

// Every test starts from a fresh server and run state, signed in as an administrator with token
// "tok.en", the value the Bearer header in rest() expects. USER_ID is not set here;
// ownAdministrationIsNotWithdrawn sets it itself.
void TestFrmUsersWire::init() {
    ResetRunState();
    server = std::make_unique<RecordingServer>();
    folder = std::make_unique<SettingsFolder>(SettingsFolder::geral(server->url(), "anon-key"));
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon-key";
    signinstate::TOKEN = "tok.en";
    signinstate::LOGIN_JSON = R"({"access_token":"tok.en","user":{"id":"u-admin"}})";
    // In test mode dialogs are recorded rather than shown, and questions take the answer given by
    // setNextAnswer.
    Dialogs::setTestMode(true);
    relogins = 0;
    // Counts a request for a new sign-in instead of opening one.
    SetReloginHandler([this] { ++relogins; });
}

// The window goes before the handler and server it may still use; takeShown empties the recorded
// dialogs so ShownTexts in the next test sees only its own.
void TestFrmUsersWire::cleanup() {
    window.reset();
    SetReloginHandler({});
    Dialogs::takeShown();
    Dialogs::setTestMode(false);
    folder.reset();
    server.reset();
}

void TestFrmUsersWire::open(const QByteArray& roles) {
    server->answer(200, Users);
    server->answer(200, roles);
    // Constructed only after both replies are queued, since opening sends the two reads at once.
    window = std::make_unique<TfrmUsers>();
    window->show();
    // Waits until the window is active so that focus checks and key clicks reach it.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QCOMPARE(server->requests.size(), 2);
}

void TestFrmUsersWire::expect(qsizetype index, const QByteArray& requestLine,
                              const Headers& headers, const QByteArray& body) {
    // Guards the request(index) call below and names the missing request line when fewer were
    // recorded.
    QVERIFY2(index < server->requests.size(), requestLine.constData());
    const RecordingServer::Request r = server->request(index);
    // Method and target joined by one space, the way the expected line is written.
    QCOMPARE(r.method + ' ' + r.target, requestLine);
    QCOMPARE(r.chosenHeaders(), headers);
    QCOMPARE(r.body, body);
}

// btnHeader toggles between the list page and the new-user page, so it is clicked only when the
// new-user page is not already current. keyClicks types character by character, so the handlers
// that react to each keystroke run.
void TestFrmUsersWire::typeNewUser(const QString& nome, const QString& email, const QString& senha1,
                                   const QString& senha2) {
    if (w<QTabWidget>("pgControl")->currentWidget() != w<QWidget>("tabNovoUsuario"))
        QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioNome"), nome);
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioemail"), email);
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), senha1);
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), senha2);
}

// One session through every kind of request, each checked at its index in sending order.
void TestFrmUsersWire::requestsByteForByte() {
    open();
    // The list read sorts by username and then by id, so equal names keep a stable order.
    expect(0, "GET /rest/v1/users?order=username.asc,id", read());
    // The roles of the highlighted row, Ana, with the same two-key ordering.
    expect(1, "GET /rest/v1/user_roles?select=*&user_id=eq." + Ana + "&order=role.asc,id", read());
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Ana");
    QVERIFY(w<QCheckBox>("cbAtivo")->isChecked());

    // Grant.
    w<QComboBox>("cbPerfil")->setCurrentText("Médico");
    // The insert is answered 201 with no body, then the roles are read again; AnaRoles is queued
    // for that read, so the table still shows only Recepção.
    server->answer(201, "");
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    expect(2, "POST /rest/v1/user_roles", rest(true, true),
           R"({"user_id":"6f1c0a52-0000-4000-8000-00000000000a","role":"Médico"})");
    expect(3, "GET /rest/v1/user_roles?select=*&user_id=eq." + Ana + "&order=role.asc,id", read());
    // After a grant, the choice is cleared.
    QCOMPARE(w<QComboBox>("cbPerfil")->currentIndex(), -1);

    // Withdraw, after the question.
    Dialogs::setNextAnswer(true);
    // The delete returns one deleted row, id 31.
    server->answer(200, R"([{"id":31}])");
    // Column 1 of the role grid is the cell whose click asks whether to withdraw that role.
    const QModelIndex apagar = w<QTableView>("dbgDetalhe")->model()->index(0, 1);
    QTest::mouseClick(w<QTableView>("dbgDetalhe")->viewport(), Qt::LeftButton, {},
                      w<QTableView>("dbgDetalhe")->visualRect(apagar).center());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Você tem certeza que deseja apagar tipo de acesso Recepção do "
                            "usuário Ana"});
    expect(4, "DELETE /rest/v1/user_roles?id=eq.31", rest(false, true));
    // The withdrawn role leaves the table and is offered again for granting.
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    QVERIFY(w<QComboBox>("cbPerfil")->findText("Recepção") >= 0);

    // Rename (a quotation mark travels escaped) and clear "Ativo": ativo is quoted text.
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Ana \"Zé\"");
    w<QCheckBox>("cbAtivo")->setChecked(false);
    server->answer(200, AnaGravada);
    server->answer(200, Users);
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // The PATCH matches both id and the version read (2), then the list and Ana's roles are read
    // again at indexes 6 and 7. The flag goes as the text "false", not a JSON boolean.
    expect(5, "PATCH /rest/v1/users?id=eq." + Ana + "&versao=eq.2", rest(true, true),
           R"({"username":"Ana \"Zé\"","ativo":"false"})");
    expect(6, "GET /rest/v1/users?order=username.asc,id", read());
    expect(7, "GET /rest/v1/user_roles?select=*&user_id=eq." + Ana + "&order=role.asc,id", read());

    // Password recovery for the selected user: no bearer token on the auth interface.
    server->answer(200, "{}");
    // Recovery sends only the selected user's e-mail from the list, with auth() headers and
    // therefore no bearer token.
    QTest::mouseClick(w<QPushButton>("btnEnviarEmail"), Qt::LeftButton);
    expect(8, "POST /auth/v1/recover", auth(), R"({"email":"ana@clinica.test"})");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{"Email enviado com sucesso."});

    // Sign-up, then the list again.
    typeNewUser("Novo \"Nome\"", "novo@clinica.test", "Senha-forte1", "Senha-forte1");
    server->answer(200, R"({"id":"6f1c0a52-0000-4000-8000-00000000000c"})");
    server->answer(200, Users);
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);
    expect(9, "POST /auth/v1/signup", auth(true),
           R"({"email":"novo@clinica.test","password":"Senha-forte1","data":)"
           R"({"username":"Novo \"Nome\"","email":"novo@clinica.test"}})");
    expect(10, "GET /rest/v1/users?order=username.asc,id", read());
    QCOMPARE(w<QTabWidget>("pgControl")->currentWidget(), w<QWidget>("tabListaUsuarios"));
    // 2 on opening, 2 for the grant, 1 delete, 3 for the save, 1 recovery and 3 for the sign-up:
    // 12.
    QCOMPARE(server->requests.size(), 12);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{});
}

// Each row makes one check fail; rows are ordered as the checks run, so the first failing check
// decides the message and the focus.
void TestFrmUsersWire::newUserChecksInOrder_data() {
    QTest::addColumn<QStringList>("typed"); // name, e-mail, password, confirmation
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // the box that has the focus afterwards

    // The focus starts in the confirmation box; the last checks leave it there.
    QTest::newRow("nothing typed")
        << QStringList{"", "", "", ""} << "Favor inserir o nome do novo usuário."
        << "edtNovoUsuarioNome";
    // From here on every row has a name, so only later checks can fail.
    QTest::newRow("no e-mail") << QStringList{"Novo", "", "abCdefg1", "abCdefg1"}
                               << "Favor inserir o email do novo usuário."
                               << "edtNovoUsuarioemail";
    // A missing confirmation and a missing password get the same message and both put the focus on
    // the password box.
    QTest::newRow("no confirmation")
        << QStringList{"Novo", "n@c.test", "abCdefg1", ""} << "Favor inserir uma senha válida."
        << "edtNovoUsuarioPassword1";
    QTest::newRow("no password") << QStringList{"Novo", "n@c.test", "", "abCdefg1"}
                                 << "Favor inserir uma senha válida."
                                 << "edtNovoUsuarioPassword1";
    // "abCde1" has exactly six characters and is refused, while the eight-character "abCdefg1"
    // passes the length check.
    QTest::newRow("six characters") << QStringList{"Novo", "n@c.test", "abCde1", "abCde1"}
                                    << "Favor inserir uma senha com mais de 6 caracters."
                                    << "edtNovoUsuarioPassword2";
    // Both case rows have the right length, so these rows show the capital-letter check running
    // before the small-letter check.
    QTest::newRow("no capital") << QStringList{"Novo", "n@c.test", "abcdefg1", "abcdefg1"}
                                << "A senha deverá conter um caracter maiúsculo"
                                << "edtNovoUsuarioPassword2";
    QTest::newRow("no small letter") << QStringList{"Novo", "n@c.test", "ABCDEFG1", "ABCDEFG1"}
                                     << "A senha deverá conter um caracter minúsculo"
                                     << "edtNovoUsuarioPassword2";
    QTest::newRow("confirmation differs")
        << QStringList{"Novo", "n@c.test", "abCdefg1", "abCdefg2"} << "Senha não confere."
        << "edtNovoUsuarioPassword2";
}

void TestFrmUsersWire::newUserChecksInOrder() {
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    open();
    typeNewUser(typed[0], typed[1], typed[2], typed[3]);
    // Focus is placed in the confirmation box, so rows whose check moves the focus show it in the
    // expected box.
    w<QLineEdit>("edtNovoUsuarioPassword2")->setFocus();
    // Pressed from the keyboard's point of view: a mouse click would give the button the focus.
    w<QPushButton>("btnNovoUsuario")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{message});
    QCOMPARE(window->focusWidget()->objectName(), focus);
    // Every refused check stops before any request.
    QCOMPARE(server->requests.size(), 2); // nothing sent
}

// The status label is recomputed on each keystroke from both boxes, and the header and button
// texts follow the current page.
void TestFrmUsersWire::passwordLabelWhileTyping() {
    open();
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    QCOMPARE(w<QLabel>("pnlHeader")->text(), "  Novo usuário");
    QCOMPARE(w<QPushButton>("btnHeader")->text(), "Ver usuários");
    QLabel* status = w<QLabel>("lblStatusSenha");
    // "abc12" has five characters: the length message.
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), "abc12");
    QCOMPARE(status->text(), "A senha deverá conter mais do que 6 caracteres");
    // "abc12de" has seven characters and passes the length check, but has no capital.
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), "de");
    QCOMPARE(status->text(), "A senha deverá conter um caracter maiúsculo");
    // Typing the confirmation leaves the label unchanged while the password itself still fails.
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), "abc12de");
    QCOMPARE(status->text(), "A senha deverá conter um caracter maiúsculo");
    // The password is now "abc12deX" while the confirmation is "abc12de": the label is empty.
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), "X");
    QCOMPARE(status->text(), "");
    // "abc12deY" against "abc12deX": the label says they do not match.
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), "Y");
    QCOMPARE(status->text(), "Senha não confere.");
    // Equal again: the label no longer says they differ.
    QTest::keyClick(w<QLineEdit>("edtNovoUsuarioPassword2"), Qt::Key_Backspace);
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), "X");
    QCOMPARE(status->text(), "");

    QCOMPARE(w<QLineEdit>("edtNovoUsuarioPassword1")->echoMode(), QLineEdit::Password);
    // One button switches both password boxes from hidden to plain text.
    QTest::mouseClick(w<QToolButton>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(w<QLineEdit>("edtNovoUsuarioPassword1")->echoMode(), QLineEdit::Normal);
    QCOMPARE(w<QLineEdit>("edtNovoUsuarioPassword2")->echoMode(), QLineEdit::Normal);
    // Leaving the form or closing the window with typing asks; "Não" keeps both.
    Dialogs::setNextAnswer(false);
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    QCOMPARE(w<QLabel>("pnlHeader")->text(), "  Novo usuário");
    Dialogs::setNextAnswer(false);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    QVERIFY(window->isVisible());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>(2, "Os dados digitados não foram salvos. Fechar mesmo assim?"));
    // Back and forth ("Sim") empties the page's boxes.
    Dialogs::setNextAnswer(true);
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    QCOMPARE(w<QLabel>("pnlHeader")->text(), "  Usuários");
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    QCOMPARE(w<QLineEdit>("edtNovoUsuarioPassword1")->text(), "");
    QCOMPARE(window->focusWidget(), w<QLineEdit>("edtNovoUsuarioNome"));
}

// Each row: the action that fails, the reply status, the one warning expected and the reply body.
void TestFrmUsersWire::failuresKeepTheScreen_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QByteArray>("corpo");

    const QByteArray corpo = R"({"msg":"x"})";
    // The generic warning quotes the status in place of %1 and the reply body verbatim.
    const QString inesperado = "Erro inesperado. Informe o administrador.\r\n Código do erro: %1"
                               "\r\n Descrição do erro: {\"msg\":\"x\"}";
    const QString semDireito =
        "\nDesculpe, você não possui as credenciais de acesso necessárias para esta ação.";
    // A 403 appends the no-credentials sentence to the message of the action that failed.
    QTest::newRow("grant refused")
        << "grant" << 403 << "Não foi possível incluir o tipo de acesso." + semDireito << corpo;
    QTest::newRow("save refused") << "save" << 403
                                  << "Não foi possível salvar o usuário." + semDireito << corpo;
    // A refused withdrawal reads the roles again: they show what is stored.
    QTest::newRow("withdrawal refused")
        << "withdraw" << 403 << "Não foi possível apagar." + semDireito << corpo;
    // The auth interface carries no token: its 400 is no reason to sign in again.
    QTest::newRow("sign-up 400") << "signup" << 400 << inesperado.arg(400) << corpo;
    QTest::newRow("sign-up 422") << "signup" << 422 << inesperado.arg(422) << corpo;
    // An e-mail already registered is said in words, not as the reply in English.
    QTest::newRow("sign-up, e-mail taken")
        << "signup" << 422 << "Já existe uma conta com este e-mail."
        << QByteArray(
               R"({"code":422,"error_code":"user_already_exists","msg":"User already registered"})");
    // Too many attempts from this address: said in words.
    QTest::newRow("sign-up 429")
        << "signup" << 429
        << "Muitas tentativas em pouco tempo. Aguarde alguns minutos e tente de novo."
        << QByteArray(R"({"code":429,"error_code":"over_request_rate_limit",)"
                      R"("msg":"Request rate limit reached"})");
    QTest::newRow("recovery 400") << "recover" << 400 << inesperado.arg(400) << corpo;
}

// The choice, rename and flag are changed before the failing action, so the checks below show that
// the failure keeps them.
void TestFrmUsersWire::failuresKeepTheScreen() {
    QFETCH(QString, action);
    QFETCH(int, status);
    QFETCH(QString, warning);
    QFETCH(QByteArray, corpo);
    open();
    w<QComboBox>("cbPerfil")->setCurrentText("Médico");
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Ana Renomeada");
    w<QCheckBox>("cbAtivo")->setChecked(false);
    // Only the failing reply is queued; withdrawal also gets a reply for its re-read of the roles.
    server->answer(status, corpo);
    if (action == "withdraw")
        server->answer(200, AnaRoles);
    if (action == "grant") {
        QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    } else if (action == "save") {
        QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    } else if (action == "withdraw") {
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(w<QTableView>("dbgDetalhe")->viewport(), Qt::LeftButton, {},
                          w<QTableView>("dbgDetalhe")
                              ->visualRect(w<QTableView>("dbgDetalhe")->model()->index(0, 1))
                              .center());
    } else if (action == "recover") {
        QTest::mouseClick(w<QPushButton>("btnEnviarEmail"), Qt::LeftButton);
    } else {
        typeNewUser("Novo", "novo@clinica.test", "Senha-forte1", "Senha-forte1");
        QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);
    }

    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{warning});
    // None of these statuses asks for a new sign-in; a 401 does, in
    // failedRolesReadLeavesNothingOfThePreviousUser.
    QCOMPARE(relogins, 0);
    // Three is the two opening reads plus the failing request; withdrawal adds its roles re-read.
    QCOMPARE(server->requests.size(), action == "withdraw" ? 4 : 3); // nothing else reloaded
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{});
    // After a refused withdrawal, the stored role is shown again.
    QCOMPARE(roles(w<TMemoryTable>("jRoles")), QStringList{"Recepção"});
    // A failed sign-up stays on its page with everything typed still in the boxes.
    if (action == "signup") {
        QCOMPARE(w<QTabWidget>("pgControl")->currentWidget(), w<QWidget>("tabNovoUsuario"));
        QCOMPARE(w<QLineEdit>("edtNovoUsuarioNome")->text(), "Novo");
        QCOMPARE(w<QLineEdit>("edtNovoUsuarioPassword2")->text(), "Senha-forte1");
    } else {
        // The roles read again offer their choices anew.
        QCOMPARE(w<QComboBox>("cbPerfil")->currentText(),
                 action == "withdraw" ? QString() : QString("Médico"));
        QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Ana Renomeada");
        QVERIFY(!w<QCheckBox>("cbAtivo")->isChecked());
    }
}

// Ana holds no role at first; the grant is refused with a conflict because the role is already
// stored, and the window reads the roles again without showing any dialog.
void TestFrmUsersWire::conflictOnAGrantShowsTheRoleHeld() {
    open(R"([])");
    w<QComboBox>("cbPerfil")->setCurrentText("Médico");
    server->answer(409, R"({"code":"23505"})");
    server->answer(200, R"([{"id":40,"user_id":"6f1c0a52-0000-4000-8000-00000000000a",)"
                        R"("role":"Médico"}])");
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    QVERIFY(Dialogs::shown().isEmpty());
    // Request 2 was the refused POST; request 3 is the re-read that brings in the role already
    // held.
    expect(3, "GET /rest/v1/user_roles?select=*&user_id=eq." + Ana + "&order=role.asc,id", read());
    QCOMPARE(roles(w<TMemoryTable>("jRoles")), QStringList{"Médico"});
    // Since Médico is now held, it is no longer offered.
    QCOMPARE(w<QComboBox>("cbPerfil")->findText("Médico"), -1);
}

// The sign-up reply carries a token and user of its own; the admin's token and login JSON stay,
// and USER_ID stays empty.
void TestFrmUsersWire::signUpReplyLeavesTheSignInAlone() {
    open();
    const QString loginJson = signinstate::LOGIN_JSON;
    typeNewUser("Novo", "novo@clinica.test", "Senha-forte1", "Senha-forte1");
    server->answer(200, R"({"access_token":"outro","user":{"id":"u-novo"}})");
    server->answer(200, Users);
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);
    QCOMPARE(signinstate::TOKEN, "tok.en");
    QCOMPARE(signinstate::LOGIN_JSON, loginJson);
    QCOMPARE(signinstate::USER_ID, "");
}

void TestFrmUsersWire::allSevenRolesLeaveNothingToOffer() {
    QByteArrayList rows;
    // One stored row per role of perfilLista, with ids 1, 2, … in list order.
    for (int i = 0; i < TfrmUsers::perfilLista.size(); ++i)
        rows << QString(R"({"id":%1,"user_id":"%2","role":"%3"})")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(Ana), TfrmUsers::perfilLista[i])
                    .toUtf8();
    // With every role held, nothing is left to offer.
    open('[' + rows.join(',') + ']');
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 0);

    // "Favor escolher um tipo de acesso." with nothing to choose.
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    // Granting with an empty box gives the choose-a-role message and sends nothing.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Favor escolher um tipo de acesso."});
    QCOMPARE(window->focusWidget(), w<QComboBox>("cbPerfil"));

    Dialogs::setNextAnswer(true);
    // The delete answers with id 5, the row at index 4 clicked below.
    server->answer(200, R"([{"id":5}])");
    // The fifth row is "Médico" (ordered by role as the back end sent them).
    QTest::mouseClick(w<QTableView>("dbgDetalhe")->viewport(), Qt::LeftButton, {},
                      w<QTableView>("dbgDetalhe")
                          ->visualRect(w<QTableView>("dbgDetalhe")->model()->index(4, 1))
                          .center());
    // The withdrawn role becomes the only one offered.
    QCOMPARE(items(w<QComboBox>("cbPerfil")), QStringList{"Médico"});
}

// Each way the read of Bia's roles can fail; only 401 calls the relogin handler.
void TestFrmUsersWire::failedRolesReadLeavesNothingOfThePreviousUser_data() {
    QTest::addColumn<int>("status"); // of Bia's roles read; 0: the connection drops
    QTest::addColumn<int>("relogins");
    QTest::newRow("refused") << 403 << 0;
    QTest::newRow("sign-in expired") << 401 << 1;
    QTest::newRow("server error") << 500 << 0;
    QTest::newRow("connection dropped") << 0 << 0;
}

// Ana's roles are on screen; moving to Bia, the read of Bia's roles fails. Nothing of Ana's may
// then be deleted or saved under Bia's name, nor Bia's things under Ana's.
void TestFrmUsersWire::failedRolesReadLeavesNothingOfThePreviousUser() {
    QFETCH(int, status);
    QFETCH(int, relogins);
    open();
    const QByteArray bia = "6f1c0a52-0000-4000-8000-00000000000b";
    // Moving the users table to its next record, Bia, makes the window read her roles.
    TMemoryTable* usuarios = w<TMemoryTable>("jUsuarios");
    if (status == 0) {
        // The network layer sends a request again once when a kept-alive connection drops.
        server->drop();
        server->drop();
        QVERIFY_THROWS_EXCEPTION(TransportError, usuarios->next());
    } else {
        server->answer(status, R"({"msg":"x"})");
        usuarios->next();
    }
    QCOMPARE(this->relogins, relogins);
    // Request 2 is the failed roles read, filtered by Bia's id.
    expect(2, "GET /rest/v1/user_roles?select=*&user_id=eq." + bia + "&order=role.asc,id", read());
    // Keeps only the first three recorded requests, so the counts and indexes below start from
    // there.
    server->requests = server->requests.mid(0, 3);
    // Ana's role is gone from the table, the grid and the choices, while the boxes show Bia's own
    // name and flag.
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    QCOMPARE(w<QTableView>("dbgDetalhe")->model()->rowCount(), 0);
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 0);
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Bia");
    QVERIFY(!w<QCheckBox>("cbAtivo")->isChecked());

    // No role to grant while Bia's are unknown.
    Dialogs::takeShown();
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Favor escolher um tipo de acesso."});
    QCOMPARE(server->requests.size(), 3);

    // "Salvar" writes Bia's own name and flag onto Bia.
    server->answer(200, R"([{"id":"6f1c0a52-0000-4000-8000-00000000000b","versao":6}])");
    server->answer(200, Users);
    server->answer(200, "[]");
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // The PATCH uses Bia's id and version 5 and her own values, not Ana's.
    expect(3, "PATCH /rest/v1/users?id=eq." + bia + "&versao=eq.5", rest(true, true),
           R"({"username":"Bia","ativo":"false"})");
    // Each recorded request is checked as raw bytes: none of them is a DELETE.
    for (const QByteArray& request : std::as_const(server->requests))
        QVERIFY(!request.startsWith("DELETE"));
}

// A click on Bia's row whose roles read drops: the error is shown and the list keeps answering
// clicks, so the highlighted row is always the user the boxes show and "Salvar" writes.
void TestFrmUsersWire::aDroppedReadLeavesTheHighlightedRowOnScreen() {
    open();
    auto* grade = w<QTableView>("dbgUsuarios");
    // Clicks column 0 of a row in the users grid, which selects that user and reads their roles.
    const auto clicar = [grade](int row) {
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                          grade->visualRect(grade->model()->index(row, 0)).center());
    };
    // The network layer sends a request again once when a kept-alive connection drops.
    server->drop();
    server->drop();
    // The exception from the dropped read passes out of the click; the boxes already show Bia.
    QVERIFY_THROWS_EXCEPTION(TransportError, clicar(1));
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Bia");

    server->answer(200, AnaRoles);
    // A later click still selects and loads the row clicked.
    clicar(0);
    QCOMPARE(grade->currentIndex().row(), 0);
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Ana");
    QVERIFY(w<QCheckBox>("cbAtivo")->isChecked());
    QCOMPARE(roles(w<TMemoryTable>("jRoles")), QStringList{"Recepção"});
    server->answer(200, AnaGravada);
    server->answer(200, Users);
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // The save sends PATCH, list read and roles read, so the third request from the end is the
    // PATCH, and it targets Ana at version 2.
    QCOMPARE(server->request(server->requests.size() - 3).target,
             "/rest/v1/users?id=eq." + Ana + "&versao=eq.2");
    // The list read after the save keeps Ana highlighted.
    QCOMPARE(grade->currentIndex().row(), 0);
}

// The two ways the signed-in admin could remove their own Admin access: withdrawing the role or
// clearing Ativo.
void TestFrmUsersWire::ownAdministrationIsNotWithdrawn_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("own Admin role") << "withdraw";
    QTest::newRow("own Ativo") << "save";
}

void TestFrmUsersWire::ownAdministrationIsNotWithdrawn() {
    QFETCH(QString, action);
    // The signed-in user is Ana, who holds only the Admin role (row id 30).
    signinstate::USER_ID = QString::fromUtf8(Ana);
    open(R"([{"id":30,"user_id":"6f1c0a52-0000-4000-8000-00000000000a","role":"Admin"}])");
    if (action == "withdraw") {
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(w<QTableView>("dbgDetalhe")->viewport(), Qt::LeftButton, {},
                          w<QTableView>("dbgDetalhe")
                              ->visualRect(w<QTableView>("dbgDetalhe")->model()->index(0, 1))
                              .center());
    } else {
        w<QCheckBox>("cbAtivo")->setChecked(false);
        QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    }
    // Either attempt shows one message, and no question before it; nothing is sent and the role
    // stays.
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Você não pode retirar o seu próprio acesso de administrador."});
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 1);

    // Renaming oneself, still active, is no withdrawal.
    w<QCheckBox>("cbAtivo")->setChecked(true);
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Ana Admin");
    server->answer(200, AnaGravada);
    server->answer(200, Users);
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // Index 2 because the blocked attempt sent nothing; the flag goes as "true".
    expect(2, "PATCH /rest/v1/users?id=eq." + Ana + "&versao=eq.2", rest(true, true),
           R"({"username":"Ana Admin","ativo":"true"})");
}

// Another administrator renamed Ana and took "Ativo" away after this list read her: the save is
// said with what is stored, the name typed here stays for a second "Salvar", which names the
// version read now. A role withdrawn there already is said and the roles are read again.
void TestFrmUsersWire::savedOrWithdrawnAtAnotherDesk() {
    open();
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Ana Lima");
    // What the back end holds now: renamed to "Ana Maria", inactive, at version 3.
    const QByteArray usersAgora =
        QByteArray(Users)
            .replace(R"("username":"Ana")", R"("username":"Ana Maria")")
            .replace(R"("ativo":true,"versao":2)", R"("ativo":false,"versao":3)");
    // The PATCH at version 2 matches no row and returns an empty list; the window then reads Ana's
    // row by id (reply queued next), followed by the list and roles re-reads.
    server->answer(200, "[]");
    server->answer(200, R"([{"id":"6f1c0a52-0000-4000-8000-00000000000a","username":"Ana Maria",)"
                        R"("ativo":false,"versao":3}])");
    server->answer(200, usersAgora);
    server->answer(200, AnaRoles);
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // Request 2 was the empty PATCH; 3 is the single-row read by id, without the count preference.
    expect(3, "GET /rest/v1/users?select=*&id=eq." + Ana, rest());
    // The message is built from the stored row: its name, and "Não" for the false flag.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este usuário foi alterado em outra estação. Gravado agora: Nome: Ana "
                            "Maria; Ativo: Não. O que você digitou continua na tela; confira e "
                            "salve de novo."});
    Dialogs::takeShown();
    // The typed name stays, while the flag box now shows the stored flag, unchecked.
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Ana Lima");
    QVERIFY(!w<QCheckBox>("cbAtivo")->isChecked());
    server->answer(200, AnaGravada);
    server->answer(200, usersAgora);
    server->answer(200, AnaRoles);
    // The second save names version 3, read by the list reload: 3 by-id read, 4 list, 5 roles, 6
    // this PATCH.
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    expect(6, "PATCH /rest/v1/users?id=eq." + Ana + "&versao=eq.3", rest(true, true),
           R"({"username":"Ana Lima","ativo":"false"})");

    // The delete affects no row, the check read by id 31 finds none, and the roles re-read comes
    // back empty.
    Dialogs::setNextAnswer(true);
    server->answer(200, "[]");
    server->answer(200, "[]");
    server->answer(200, "[]");
    // Indexes of the withdrawal requests are counted from here.
    const qsizetype antes = server->requests.size();
    QTest::mouseClick(w<QTableView>("dbgDetalhe")->viewport(), Qt::LeftButton, {},
                      w<QTableView>("dbgDetalhe")
                          ->visualRect(w<QTableView>("dbgDetalhe")->model()->index(0, 1))
                          .center());
    expect(antes, "DELETE /rest/v1/user_roles?id=eq.31", rest(false, true));
    expect(antes + 1, "GET /rest/v1/user_roles?select=*&id=eq.31", rest());
    expect(antes + 2, "GET /rest/v1/user_roles?select=*&user_id=eq." + Ana + "&order=role.asc,id",
           read());
    // A role already gone gets this message, and the empty re-read leaves no rows while Recepção
    // is offered again.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este tipo de acesso foi apagado em outra estação; nada foi gravado."});
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    QVERIFY(w<QComboBox>("cbPerfil")->findText("Recepção") >= 0);
}

VESMA_TEST_MAIN(TestFrmUsersWire)

} // namespace tst_frmusers

#include "tst_frmusers.moc"
