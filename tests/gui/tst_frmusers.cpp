// User administration against the demo clinic, as its Admin and as its receptionist.
#include "core/frmusers.h"
#include "core/resourcelessloginform.h"
#include "core/runstate.h"
#include "core/signin.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/demobackend.h"
#include "support/logindriver.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUuid>
#include <memory>

namespace {

const QString SemCredenciais =
    "Desculpe, você não possui as credenciais de acesso necessárias para visualizar este "
    "recurso. \r\nPor favor, entre em contato com o administrador do sistema para obter "
    "permissões adequadas.";

QStringList coluna(const TMemoryTable* table, const char* field) {
    QStringList values;
    for (int row = 0; row < table->recordCount(); ++row)
        values << table->value(row, field).toString();
    return values;
}

void clicarCelula(QTableView* grid, int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, column)).center());
}

} // namespace

class TestFrmUsers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void listsEveryUserWithTheirRoles();
    void adminGrantsAndWithdraws();
    void adminRenamesAndDeactivates();
    void adminSignsUpANewUser();
    void adminSendsTheRecoveryMail();
    void receptionIsRefused();

private:
    void entrarComo(const QString& login);
    void selecionar(const QString& username);
    QString banco(const QString& sql) const { return demo->scalar(sql); }

    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<TfrmUsers> window;
};

void TestFrmUsers::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    ResetRunState();
    folder = std::make_unique<SettingsFolder>(SettingsFolder::geral(demo->url(), demo->anonKey()));
    Dialogs::setTestMode(true);
}

void TestFrmUsers::init() {
    entrarComo("admin");
}

void TestFrmUsers::cleanup() {
    window.reset();
    Dialogs::takeShown();
}

void TestFrmUsers::cleanupTestCase() {
    ResetRunState();
    Dialogs::setTestMode(false);
    folder.reset();
    demo.reset();
}

void TestFrmUsers::entrarComo(const QString& login) {
    OnNextLoginDialog([login](TResourcelessLoginForm* dialog) {
        PressLogin(dialog, login + "@clinica.local", DemoBackend::senha());
    });
    QVERIFY(LoginIsCorrectDlg());
    CarregarRespostaDoLoginNasVariaveis();
    window = std::make_unique<TfrmUsers>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestFrmUsers::selecionar(const QString& username) {
    const int row = int(coluna(window->jUsuarios, "username").indexOf(username));
    QVERIFY2(row >= 0, qPrintable(username));
    clicarCelula(window->dbgUsuarios, row, 0);
    QCOMPARE(window->edtUsuarioSelecionado->text(), username);
}

void TestFrmUsers::listsEveryUserWithTheirRoles() {
    QCOMPARE(window->windowTitle(), "Usuários");
    QCOMPARE(window->pnlHeader->text(), "  Usuários");
    QCOMPARE(window->btnHeader->text(), "Novo usuário");
    QCOMPARE(coluna(window->jUsuarios, "username"),
             (QStringList{"Administrador", "Beatriz Enfermeira", "Carla Recepção", "Dra Ana Souza",
                          "Novo Colaborador"}));
    QCOMPARE(coluna(window->jUsuarios, "ativo"),
             (QStringList{"true", "false", "true", "true", "true"}));
    const QAbstractItemModel* grid = window->dbgUsuarios->model();
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), "Nome do usuário");
    QCOMPARE(grid->headerData(1, Qt::Horizontal).toString(), "Email");
    QCOMPARE(grid->headerData(2, Qt::Horizontal).toString(), "Ativo");
    QCOMPARE(grid->data(grid->index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

    // The first row is selected when the list opens.
    QCOMPARE(window->edtUsuarioSelecionado->text(), "Administrador");
    QVERIFY(window->cbAtivo->isChecked());
    QCOMPARE(coluna(window->jRoles, "role"), QStringList{"Admin"});
    QCOMPARE(window->dbgDetalhe->model()->data(window->dbgDetalhe->model()->index(0, 1)), "Apagar");
    QCOMPARE(window->cbPerfil->count(), 6);

    // An inactive user is listed with the roles it keeps.
    selecionar("Beatriz Enfermeira");
    QVERIFY(!window->cbAtivo->isChecked());
    QCOMPARE(coluna(window->jRoles, "role"), QStringList{"Enfermeiro"});
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestFrmUsers::adminGrantsAndWithdraws() {
    selecionar("Novo Colaborador");
    QCOMPARE(window->jRoles->recordCount(), 0);
    QCOMPARE(window->cbPerfil->count(), 7);
    window->cbPerfil->setCurrentText("Médico");
    QTest::mouseClick(window->btnInserirPerfil, Qt::LeftButton);
    QCOMPARE(coluna(window->jRoles, "role"), QStringList{"Médico"});
    QCOMPARE(window->cbPerfil->count(), 6);
    QCOMPARE(window->cbPerfil->currentIndex(), -1);
    const QString roles = "select string_agg(role, ',') from user_roles r join users u "
                          "on u.id = r.user_id where u.email = 'novo@clinica.local'";
    QCOMPARE(banco(roles), "Médico");

    Dialogs::setNextAnswer(true);
    clicarCelula(window->dbgDetalhe, 0, 1);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Você tem certeza que deseja apagar tipo de acesso Médico do usuário "
                            "Novo Colaborador"});
    QCOMPARE(window->jRoles->recordCount(), 0);
    QCOMPARE(window->cbPerfil->count(), 7);
    QCOMPARE(banco(roles), "");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{});
}

void TestFrmUsers::adminRenamesAndDeactivates() {
    selecionar("Dra Ana Souza");
    const QString id = window->jUsuarios->field("id").asString();
    window->edtUsuarioSelecionado->setText("Dra \"Ana\" Souza");
    window->cbAtivo->setChecked(false);
    QTest::mouseClick(window->btnSalvarUsuario, Qt::LeftButton);
    QCOMPARE(banco("select username || '|' || ativo from users where email = "
                   "'medico@clinica.local'"),
             "Dra \"Ana\" Souza|false");
    // The list was read again and the same user is selected.
    QCOMPARE(window->jUsuarios->field("id").asString(), id);
    QCOMPARE(window->edtUsuarioSelecionado->text(), "Dra \"Ana\" Souza");
    QVERIFY(!window->cbAtivo->isChecked());
    QCOMPARE(coluna(window->jRoles, "role"), QStringList{"Médico"});

    window->edtUsuarioSelecionado->setText("Dra Ana Souza");
    window->cbAtivo->setChecked(true);
    QTest::mouseClick(window->btnSalvarUsuario, Qt::LeftButton);
    QCOMPARE(banco("select ativo from users where email = 'medico@clinica.local'"), "t");
    QVERIFY(Dialogs::shown().isEmpty());
}

void TestFrmUsers::adminSignsUpANewUser() {
    const QString email =
        "novo." + QUuid::createUuid().toString(QUuid::Id128).left(8) + "@clinica.local";
    QTest::mouseClick(window->btnHeader, Qt::LeftButton);
    QCOMPARE(window->pgControl->currentWidget(), window->tabNovoUsuario);
    window->edtNovoUsuarioNome->setText("Zélia Nova");
    window->edtNovoUsuarioemail->setText(email);
    QTest::keyClicks(window->edtNovoUsuarioPassword1, "Senha-nova1");
    QTest::keyClicks(window->edtNovoUsuarioPassword2, "Senha-nova1");
    QTest::mouseClick(window->btnNovoUsuario, Qt::LeftButton);

    QVERIFY(Dialogs::shown().isEmpty());
    QCOMPARE(window->pgControl->currentWidget(), window->tabListaUsuarios);
    QVERIFY(coluna(window->jUsuarios, "username").contains("Zélia Nova"));
    QCOMPARE(banco("select count(*) from user_roles r join users u on u.id = r.user_id "
                   "where u.email = '" +
                   email + "'"),
             "0");
}

void TestFrmUsers::adminSendsTheRecoveryMail() {
    selecionar("Carla Recepção");
    QTest::mouseClick(window->btnEnviarEmail, Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{"Email enviado com sucesso."});
}

void TestFrmUsers::receptionIsRefused() {
    window.reset();
    entrarComo("recepcao");
    selecionar("Novo Colaborador");
    window->cbPerfil->setCurrentText("Admin");
    QTest::mouseClick(window->btnInserirPerfil, Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), QList<QString>{SemCredenciais});
    QCOMPARE(window->jRoles->recordCount(), 0);
    QCOMPARE(window->cbPerfil->currentText(), "Admin");

    // A rename is refused the same way, not shown as done.
    window->edtUsuarioSelecionado->setText("Outro nome");
    QTest::mouseClick(window->btnSalvarUsuario, Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), (QList<QString>{SemCredenciais, SemCredenciais}));
    QCOMPARE(window->edtUsuarioSelecionado->text(), "Outro nome");
    QCOMPARE(banco("select username from users where email = 'novo@clinica.local'"),
             "Novo Colaborador");
    QCOMPARE(banco("select count(*) from user_roles r join users u on u.id = r.user_id "
                   "where u.email = 'novo@clinica.local'"),
             "0");
}

QTEST_MAIN(TestFrmUsers)
#include "tst_frmusers.moc"
