// User administration against the demo clinic, as its Admin and as its receptionist.
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/demobackend.h"
#include "support/logindriver.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/standinhttp.h"
#include "views/acesso/frmusers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <memory>

namespace tst_frmusers {

namespace {

// Gathers one field of every record, in row order, as text, so a whole column can be compared to a
// list at once or a row found by its value with indexOf, which gives -1 when nothing matches.
QStringList coluna(const TMemoryTable* table, const char* field) {
    QStringList values;
    for (int row = 0; row < table->recordCount(); ++row)
        values << table->value(row, field).toString();
    return values;
}

// Clicks at the centre of the cell's rectangle on the viewport, so the view handles it as a real
// mouse click would; the cell has to be in view for the click to land on it.
void clicarCelula(QTableView* grid, int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

} // namespace

// Qt runs the private slots in the order they are declared, with init before each test and cleanup
// after it. Each test therefore gets a new window signed in as admin, while the backend and its
// data last for the whole run. A change one test stores is seen by the tests after it, so tests
// that alter demo users either put them back or use fresh random addresses.
class TestFrmUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Every test starts signed in as admin; tests that need another login reset the window and
    // call entrarComo again.
    void init();
    // Destroys the window and takes the dialogs recorded so far, so one test's messages never
    // reach the next test's ShownTexts checks.
    void cleanup();
    // The fixture goes first because it was built on a reference to *demo and must not outlive it.
    void cleanupTestCase();
    void listsEveryUserWithTheirRoles();
    void adminGrantsAndWithdraws();
    void adminRenamesAndDeactivates();
    void adminSignsUpANewUser();
    void lookAlikesRefusedBeforeTheSignUp();
    // Makes its own unconfirmed account through the sign-up endpoint and removes it again through
    // the window.
    void adminRemovesAnAccountNeverConfirmed();
    // Only the text of the strength label is checked; nothing is submitted.
    void senhaDeMaisDe72Bytes();
    void adminSendsTheRecoveryMail();
    void receptionIsRefused();
    // Another Admin, at another computer, renames a user and withdraws a role after this window
    // read them.
    void anotherAdminsChangesAreSaid();

private:
    void entrarComo(const QString& login);
    // Selects a user by clicking its name cell and checks that the name box follows the click.
    void selecionar(const QString& username);
    // The first value of a query, as text; comparisons are on that text, such as "t", "0" or ""
    // for an empty aggregate.
    QString banco(const QString& sql) const { return demo->scalar(sql); }

    // Lives for the whole run, from initTestCase to cleanupTestCase.
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
    // A control or table of the window, by its name.
    template <class T> T* w(const char* nome) const {
        T* found = window->findChild<T*>(nome);
        // A missing control stops the whole run with qFatal instead of giving back a null pointer
        // that the caller would dereference.
        if (!found)
            qFatal("the window has no %s", nome);
        return found;
    }

    // Replaced by each entrarComo and destroyed in cleanup.
    std::unique_ptr<TfrmUsers> window;
};

void TestFrmUsers::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    // Built once on the demo backend for the "admin" login and shared by every test.
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
}

void TestFrmUsers::init() {
    entrarComo("admin");
}

void TestFrmUsers::cleanup() {
    window.reset();
    Dialogs::takeShown();
}

void TestFrmUsers::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

void TestFrmUsers::entrarComo(const QString& login) {
    QVERIFY(EntrarComo(login + "@clinica.local", DemoBackend::senha()));
    window = std::make_unique<TfrmUsers>();
    window->show();
    // Waits until the window is on screen, so visualRect, column positions and viewport width are
    // real before cells are clicked or measured.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestFrmUsers::selecionar(const QString& username) {
    // Looks the name up in the table behind the grid, whose row order the click relies on; -1
    // means the user is not listed and fails the test with that name.
    const int row = int(coluna(w<TMemoryTable>("jUsuarios"), "username").indexOf(username));
    QVERIFY2(row >= 0, qPrintable(username));
    // Column 0 holds the user's name.
    clicarCelula(w<QTableView>("dbgUsuarios"), row, 0);
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), username);
}

void TestFrmUsers::listsEveryUserWithTheirRoles() {
    QCOMPARE(window->windowTitle(), "Usuários");
    QCOMPARE(w<QLabel>("pnlHeader")->text(), "  Usuários");
    QCOMPARE(w<QPushButton>("btnHeader")->text(), "Novo usuário");
    // Users are listed by name, inactive ones too; the "ativo" column reads as "true" or "false".
    QCOMPARE(coluna(w<TMemoryTable>("jUsuarios"), "username"),
             (QStringList{"Administrador", "Beatriz Enfermeira", "Carla Recepção", "Dra Ana Souza",
                          "Dra. Helena Prado", "Novo Colaborador"}));
    QCOMPARE(coluna(w<TMemoryTable>("jUsuarios"), "ativo"),
             (QStringList{"true", "false", "true", "true", "true", "true"}));
    const QAbstractItemModel* grid = w<QTableView>("dbgUsuarios")->model();
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), "Nome do usuário");
    QCOMPARE(grid->headerData(1, Qt::Horizontal).toString(), "Email");
    QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), "Situação");
    QCOMPARE(grid->headerData(3, Qt::Horizontal).toString(), "Ativo");
    // Row 1 is Beatriz Enfermeira, the inactive user, so her Ativo box is unchecked.
    QCOMPARE(grid->data(grid->index(1, 3), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Every column in view on the laptop's screen, "Situação" and "Ativo" whole.
    const QTableView* usuarios = w<QTableView>("dbgUsuarios");
    // Each of the four columns must end inside the viewport, so none is cut off or needs
    // scrolling.
    for (int coluna = 0; coluna < 4; ++coluna)
        QVERIFY2(usuarios->columnViewportPosition(coluna) + usuarios->columnWidth(coluna) <=
                     usuarios->viewport()->width(),
                 qPrintable(grid->headerData(coluna, Qt::Horizontal).toString()));

    // The first row is selected when the list opens.
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Administrador");
    // Selecting the first row also fills the active box and that user's roles.
    QVERIFY(w<QCheckBox>("cbAtivo")->isChecked());
    QCOMPARE(coluna(w<TMemoryTable>("jRoles"), "role"), QStringList{"Admin"});
    QCOMPARE(w<QTableView>("dbgDetalhe")
                 ->model()
                 ->data(w<QTableView>("dbgDetalhe")->model()->index(0, 1)),
             "Apagar");
    // The role box offers only the roles the user lacks: Administrador holds one and 6 are
    // offered, Novo Colaborador holds none and 7 are offered.
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 6);

    // An inactive user is listed with the roles it keeps.
    selecionar("Beatriz Enfermeira");
    // Being inactive does not hide a user's roles.
    QVERIFY(!w<QCheckBox>("cbAtivo")->isChecked());
    QCOMPARE(coluna(w<TMemoryTable>("jRoles"), "role"), QStringList{"Enfermeiro"});
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestFrmUsers::adminGrantsAndWithdraws() {
    selecionar("Novo Colaborador");
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    // No roles held, so all 7 are offered.
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 7);
    w<QComboBox>("cbPerfil")->setCurrentText("Médico");
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    QCOMPARE(coluna(w<TMemoryTable>("jRoles"), "role"), QStringList{"Médico"});
    // Granting Médico leaves 7 - 1 = 6 to offer, and nothing stays selected.
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 6);
    QCOMPARE(w<QComboBox>("cbPerfil")->currentIndex(), -1);
    // string_agg over no rows gives null, read back as "" once the role is withdrawn.
    const QString roles = "select string_agg(role, ',') from user_roles r join users u "
                          "on u.id = r.user_id where u.email = 'novo@clinica.local'";
    QCOMPARE(banco(roles), "Médico");

    // Answers Yes to the confirmation that clicking "Apagar" asks.
    Dialogs::setNextAnswer(true);
    // Column 1 of the role grid is the "Apagar" cell.
    clicarCelula(w<QTableView>("dbgDetalhe"), 0, 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Você tem certeza que deseja apagar tipo de acesso Médico do usuário "
                            "Novo Colaborador"});
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 7);
    QCOMPARE(banco(roles), "");
    // The withdrawal succeeds without any warning.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{});
}

void TestFrmUsers::adminRenamesAndDeactivates() {
    selecionar("Dra Ana Souza");
    const QString id = w<TMemoryTable>("jUsuarios")->field("id").asString();
    // Quotation marks in the name check that the text is stored as typed.
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Dra \"Ana\" Souza");
    w<QCheckBox>("cbAtivo")->setChecked(false);
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // In the concatenation ativo is cast to text and reads "false"; read alone, at the end of this
    // test, it comes back as "t".
    QCOMPARE(banco("select username || '|' || ativo from users where email = "
                   "'medico@clinica.local'"),
             "Dra \"Ana\" Souza|false");
    // The list was read again and the same user is selected.
    QCOMPARE(w<TMemoryTable>("jUsuarios")->field("id").asString(), id);
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Dra \"Ana\" Souza");
    QVERIFY(!w<QCheckBox>("cbAtivo")->isChecked());
    // Renaming and deactivating keep the user's role.
    QCOMPARE(coluna(w<TMemoryTable>("jRoles"), "role"), QStringList{"Médico"});

    // Puts the demo user back as it was, since later tests look her up by this name and address.
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Dra Ana Souza");
    w<QCheckBox>("cbAtivo")->setChecked(true);
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    QCOMPARE(banco("select ativo from users where email = 'medico@clinica.local'"), "t");
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestFrmUsers::adminSignsUpANewUser() {
    // Eight random hex characters keep the address new on every run against the same backend.
    const QString email =
        "novo." + QUuid::createUuid().toString(QUuid::Id128).left(8) + "@clinica.local";
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    QCOMPARE(w<QTabWidget>("pgControl")->currentWidget(), w<QWidget>("tabNovoUsuario"));
    w<QLineEdit>("edtNovoUsuarioNome")->setText("Zélia Nova");
    w<QLineEdit>("edtNovoUsuarioemail")->setText(email);
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), "Senha-nova1");
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), "Senha-nova1");
    QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);

    QVERIFY(Dialogs::shown().isEmpty());
    // A successful sign-up shows no dialog and goes back to the list.
    QCOMPARE(w<QTabWidget>("pgControl")->currentWidget(), w<QWidget>("tabListaUsuarios"));
    // Listed, waiting for the confirmation of its e-mail; a grant meanwhile is refused with the
    // back end's reason.
    const int linha = int(coluna(w<TMemoryTable>("jUsuarios"), "username").indexOf("Zélia Nova"));
    QVERIFY(linha >= 0);
    const QAbstractItemModel* grid = w<QTableView>("dbgUsuarios")->model();
    QCOMPARE(grid->data(grid->index(linha, 2)).toString(), "aguardando confirmação");
    // Row 0 is a confirmed user, so its status cell is empty.
    QCOMPARE(grid->data(grid->index(0, 2)).toString(), "");
    // Neither active nor inactive yet: no box.
    QVERIFY(!grid->data(grid->index(linha, 3), Qt::CheckStateRole).isValid());
    selecionar("Zélia Nova");
    w<QComboBox>("cbPerfil")->setCurrentText("Médico");
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não foi possível incluir o tipo de acesso.\nEsta conta ainda não "
                            "confirmou o e-mail; conceda o acesso depois da confirmação."});
    Dialogs::takeShown();
    // The refused grant stored no role.
    QCOMPARE(banco("select count(*) from user_roles r join users u on u.id = r.user_id "
                   "where u.email = '" +
                   email + "'"),
             "0");

    // The same address again, in capitals: the list says an account of it waits, and with the
    // default answer nothing is removed or sent.
    const int contas = banco("select count(*) from auth.users").toInt();
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    w<QLineEdit>("edtNovoUsuarioNome")->setText("Zélia Outra");
    // A leading space and capitals still match the waiting address.
    w<QLineEdit>("edtNovoUsuarioemail")->setText(" " + email.toUpper());
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), "Senha-nova1");
    QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), "Senha-nova1");
    QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Question),
        QList<QString>{"Uma conta de " + email + " aguarda confirmação. Removê-la e criar esta?"});
    QCOMPARE(banco("select count(*) from auth.users").toInt(), contas);
    // Having declined, the form stays open with what was typed.
    QCOMPARE(w<QTabWidget>("pgControl")->currentWidget(), w<QWidget>("tabNovoUsuario"));

    // Answered "Sim": the waiting account goes and this one is made in its place.
    Dialogs::setNextAnswer(true);
    // Resubmits the same filled-in form; this time the question is answered Yes.
    QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);
    Dialogs::takeShown();
    // Only the new name is left under the address, so the waiting account was replaced, not added
    // to.
    QCOMPARE(banco("select string_agg(username, ',') from users where email = '" + email + "'"),
             "Zélia Outra");
}

// Before anything is sent: an address holding a character that is no common letter, a name too
// long, an address that reads as a staff member's; a name the back end refuses is said in
// words.
void TestFrmUsers::lookAlikesRefusedBeforeTheSignUp() {
    // Pasted, as such a text comes: no keyboard types a stacked dot or a line separator.
    const auto colar = [](QLineEdit* caixa, const QString& texto) {
        // Typing goes through the clipboard and Ctrl+V, as the comment above says such text
        // arrives.
        QApplication::clipboard()->setText(texto);
        QTest::mouseClick(caixa, Qt::LeftButton);
        QTest::keyClick(caixa, Qt::Key_V, Qt::ControlModifier);
    };
    // Fills and submits the form, keeps the first dialog shown, then clicks "Novo usuário" again
    // with a Yes answer to leave the form; gives "" if nothing was shown.
    const auto tentar = [&](const QString& nome, const QString& email) {
        QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
        colar(w<QLineEdit>("edtNovoUsuarioNome"), nome);
        colar(w<QLineEdit>("edtNovoUsuarioemail"), email);
        QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword1"), "Senha-nova1");
        QTest::keyClicks(w<QLineEdit>("edtNovoUsuarioPassword2"), "Senha-nova1");
        QTest::mouseClick(w<QPushButton>("btnNovoUsuario"), Qt::LeftButton);
        // Taken right after the submit, so only that attempt's dialogs are returned.
        const QList<Dialogs::Shown> vistos = Dialogs::takeShown();
        // Back to the list, leaving what was typed.
        Dialogs::setNextAnswer(true);
        QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
        Dialogs::takeShown();
        return vistos.isEmpty() ? QString() : vistos.first().text;
    };
    const int contas = banco("select count(*) from auth.users").toInt();
    // "medi" is four characters, so the inserted mark is character 5, the position the message
    // gives.
    QCOMPARE(tentar("Estranho", "medi" + QString(QChar(0x0307)) + "co@clinica.local"),
             "E-mail inválido: contém um caractere que não é letra comum (posição 5).");
    // 101 characters, one over the limit of 100.
    QCOMPARE(tentar(QString(101, 'a'), "longo@clinica.local"),
             "O nome deve ter no máximo 100 caracteres.");
    QCOMPARE(tentar("Dra Ana Souza", "m" + QString(QChar(0x00e9)) + "dico@clinica.local"),
             "Já existe uma conta com um e-mail parecido: medico@clinica.local.");
    // Two substituted letters, one in the local part and one in the domain, are still matched to
    // the same existing address.
    QCOMPARE(tentar("Dra Ana Souza", "med" + QString(QChar(0x0131)) + "co@cl" +
                                         QString(QChar(0x026a)) + "nica.local"),
             "Já existe uma conta com um e-mail parecido: medico@clinica.local.");
    // The address is new; only the line separator in the name makes the back end refuse, and that
    // refusal is shown in the window's own words.
    QCOMPARE(tentar("Dra Ana Souza" + QString(QChar(0x2028)) + "(Administradora)",
                    "ana.nova@clinica.local"),
             "O servidor recusou o e-mail ou o nome do novo usuário.");
    // None of the five attempts created an account.
    QCOMPARE(banco("select count(*) from auth.users").toInt(), contas);
}

// An account that never confirmed its e-mail is removed from the list by its own button.
void TestFrmUsers::adminRemovesAnAccountNeverConfirmed() {
    const QString email =
        "espera." + QUuid::createUuid().toString(QUuid::Id128).left(8) + "@clinica.local";
    // Signs up through the auth endpoint with the anon key, bypassing the window, so the account
    // stays unconfirmed.
    QVERIFY(StandinHttp(demo->url().toUtf8(), demo->anonKey().toUtf8())
                .send("POST", "/auth/v1/signup", {},
                      R"({"email":")" + email.toUtf8() +
                          R"(","password":"123456","data":{"username":"Yara Espera"}})")
                .status == 200);
    // A new window reads the list again, now including the new account.
    window.reset();
    entrarComo("admin");
    selecionar("Administrador");
    // The remove button is off for a confirmed account.
    QVERIFY(!w<QPushButton>("btnRemoverConta")->isEnabled());
    selecionar("Yara Espera");
    QVERIFY(w<QPushButton>("btnRemoverConta")->isEnabled());
    QTest::mouseClick(w<QPushButton>("btnRemoverConta"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"A conta de " + email + " nunca confirmou o e-mail. Removê-la?"});
    // The question was not answered Yes, so the account is still there.
    QCOMPARE(banco("select count(*) from users where email = '" + email + "'"), "1");
    Dialogs::setNextAnswer(true);
    QTest::mouseClick(w<QPushButton>("btnRemoverConta"), Qt::LeftButton);
    Dialogs::takeShown();
    // Once confirmed, the account is gone from auth.users too, not only from the list.
    QCOMPARE(banco("select count(*) from auth.users where email = '" + email + "'"), "0");
    QVERIFY(!coluna(w<TMemoryTable>("jUsuarios"), "username").contains("Yara Espera"));
}

// bcrypt reads 72 bytes of a password: an accented letter takes two of them.
void TestFrmUsers::senhaDeMaisDe72Bytes() {
    QTest::mouseClick(w<QPushButton>("btnHeader"), Qt::LeftButton);
    auto* senha = w<QLineEdit>("edtNovoUsuarioPassword1");
    QTest::keyClicks(senha, "Aa");
    // "Aa" takes 2 bytes and 35 é take 70 more, making exactly 72: still accepted.
    for (int i = 0; i < 35; ++i)
        QTest::sendKeyEvent(QTest::Click, senha, Qt::Key_Eacute, QString(QChar(0xe9)),
                            Qt::NoModifier);
    QCOMPARE(w<QLabel>("lblStatusSenha")->text(), "");
    // One more byte makes 73, over the limit.
    QTest::keyClicks(senha, "e");
    QCOMPARE(w<QLabel>("lblStatusSenha")->text(),
             "A senha deverá conter no máximo 72 bytes (letras acentuadas contam 2)");
}

void TestFrmUsers::adminSendsTheRecoveryMail() {
    // The mail goes to the selected user's address.
    selecionar("Carla Recepção");
    QTest::mouseClick(w<QPushButton>("btnEnviarEmail"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{"Email enviado com sucesso."});
}

void TestFrmUsers::receptionIsRefused() {
    window.reset();
    // The receptionist can open the window and select users, but stored changes are refused.
    entrarComo("recepcao");
    selecionar("Novo Colaborador");
    w<QComboBox>("cbPerfil")->setCurrentText("Admin");
    QTest::mouseClick(w<QPushButton>("btnInserirPerfil"), Qt::LeftButton);
    // The refusal in the window's words, then the back end's reason.
    const QString concessao = "Não foi possível incluir o tipo de acesso.\nnew row violates "
                              "row-level security policy for table \"user_roles\"";
    // The back end's row-level security refusal is shown after the window's own line.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{concessao});
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    // Nothing was granted; the role stays selected for another try.
    QCOMPARE(w<QComboBox>("cbPerfil")->currentText(), "Admin");

    // A rename is refused the same way, not shown as done.
    w<QLineEdit>("edtUsuarioSelecionado")->setText("Outro nome");
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    // ShownTexts was not drained after the first check, so both warnings appear, in the order
    // shown.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             (QList<QString>{concessao, "Não foi possível salvar o usuário.\nSó um "
                                        "administrador pode alterar usuários e retirar "
                                        "papéis."}));
    // The typed name stays on screen while the stored one is unchanged.
    QCOMPARE(w<QLineEdit>("edtUsuarioSelecionado")->text(), "Outro nome");
    QCOMPARE(banco("select username from users where email = 'novo@clinica.local'"),
             "Novo Colaborador");
    QCOMPARE(banco("select count(*) from user_roles r join users u on u.id = r.user_id "
                   "where u.email = 'novo@clinica.local'"),
             "0");
}

void TestFrmUsers::anotherAdminsChangesAreSaid() {
    // A second client signed in as admin stands for the other station, with a token of its own.
    const StandinHttp outra(demo->url().toUtf8(), demo->anonKey().toUtf8());
    const QString token = outra.signIn("admin@clinica.local", DemoBackend::senha());
    QVERIFY(!token.isEmpty());
    // PostgREST returns the changed rows only when asked with this header.
    const StandinHttp::Headers linhaDeVolta{{"Prefer", "return=representation"}};
    const QString nomeGuardado = "select username from users where email = "
                                 "'enfermeira@clinica.local'";
    selecionar("Beatriz Enfermeira");
    const QByteArray id = w<TMemoryTable>("jUsuarios")->field("id").asString().toUtf8();
    // Renames the user behind the window's back, after the window has read her.
    QCOMPARE(outra
                 .withToken("PATCH", "/rest/v1/users?id=eq." + id, token,
                            R"({"username":"Beatriz Lima"})", linhaDeVolta)
                 .status,
             200);

    // The stale save is said with the stored name; the name typed here stays for another
    // "Salvar", which stores it.
    window->activateWindow();
    // The window must be active before the click and Ctrl+A reach the focused box.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto* nome = w<QLineEdit>("edtUsuarioSelecionado");
    QTest::mouseClick(nome, Qt::LeftButton);
    // Ctrl+A selects the old name, so the typed text replaces it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "Beatriz Chefe");
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este usuário foi alterado em outra estação. Gravado agora: Nome: "
                            "Beatriz Lima. O que você digitou continua na tela; confira e salve "
                            "de novo."});
    Dialogs::takeShown();
    // The stale save stored nothing over the other station's name.
    QCOMPARE(banco(nomeGuardado), "Beatriz Lima");
    QCOMPARE(nome->text(), "Beatriz Chefe");
    // The second save runs against the name read back, so it goes through without a dialog.
    QTest::mouseClick(w<QPushButton>("btnSalvarUsuario"), Qt::LeftButton);
    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(banco(nomeGuardado), "Beatriz Chefe");

    // A role withdrawn there already: said, and the roles read again.
    QCOMPARE(outra
                 .withToken("DELETE",
                            "/rest/v1/user_roles?user_id=eq." + id + "&role=eq.Enfermeiro", token,
                            {}, linhaDeVolta)
                 .status,
             200);
    // The window still shows the role read before the other station deleted it.
    QCOMPARE(coluna(w<TMemoryTable>("jRoles"), "role"), QStringList{"Enfermeiro"});
    Dialogs::setNextAnswer(true);
    clicarCelula(w<QTableView>("dbgDetalhe"), 0, 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este tipo de acesso foi apagado em outra estação; nada foi gravado."});
    // The roles were read again: none are left, and all 7 are offered once more.
    QCOMPARE(w<TMemoryTable>("jRoles")->recordCount(), 0);
    QCOMPARE(w<QComboBox>("cbPerfil")->count(), 7);
}

VESMA_TEST_MAIN_NA_TELA(TestFrmUsers)

} // namespace tst_frmusers

#include "tst_frmusers.moc"
