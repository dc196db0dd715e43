// The health-plan window against the demo clinic, on a local price-table file the opening
// routines copied into the test's own folder: a plan, a table and a procedure created and
// edited as the finance staff does, and a local file that refuses writes.
#include "core/createlocaldatabase.h"
#include "core/dm.h"
#include "core/getcopiarplanosdesaude.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/bancolocal.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "support/tablecolumn.h"
#include "views/financeiro/frmplanodesaude.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>
#include <memory>

namespace tst_frmplanodesaude {

namespace {

// Clicks the action cell named acao on the row whose campo equals valor; the failure names both
// the action and the row value.
void Clicar(QTableView* grade, const QString& campo, const QString& valor, const QString& acao) {
    QVERIFY2(ClicarNaAcao(grade, campo, valor, acao),
             qPrintable("no cell " + acao + " on " + valor));
}

// Edits one cell through the model's setData, as typing in the grid would; the row is the first
// whose campoDaLinha reads valorDaLinha as text, and the test fails when no row matches.
void Editar(QTableView* grade, const QString& campoDaLinha, const QString& valorDaLinha,
            const QString& campo, const QVariant& valor) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    TMemoryTable* tabela = modelo->table();
    for (int r = 0; r < tabela->recordCount(); ++r)
        if (tabela->value(r, campoDaLinha).toString() == valorDaLinha) {
            // columnOf turns the field name into the model column.
            QVERIFY(modelo->setData(modelo->index(r, modelo->columnOf(campo)), valor));
            return;
        }
    QFAIL("no such row");
}

} // namespace

class TestFrmPlanoDeSaudeGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void newPlanAndItsTables();
    void catalogueProcedureAddedAndEdited();
    void readOnlyLocalFileWarnsAndListsTheCopy();

private:
    // Reads the local SQLite copy in the fixture's folder, one string per result row, to compare
    // it with the server.
    QStringList local(const QString& sql) const {
        return LinhasDoArquivo(QDir(fixture->pasta()).filePath("localDB.db3"), sql);
    }
    QTableView* grade(const char* nome) const { return Controle<QTableView>(janela, nome); }
    TMemoryTable* tabela(const char* nome) const { return Controle<TMemoryTable>(janela, nome); }
    void click(const char* botao) const { Controle<QPushButton>(janela, botao)->click(); }

    // The server the window writes to; the fixture is built on it and is destroyed first in
    // cleanupTestCase.
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TfrmPlanoDeSaude> janela;
};

void TestFrmPlanoDeSaudeGui::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "admin");
    QVERIFY(fixture->entrar());
    fixture->criarDM();
    // The local file is created and filled with plans, tables and procedures before any window
    // opens; the window's lists show what this copy holds.
    QVERIFY(CreateLocalDataBase());
    QVERIFY(Get_Copiar_PlanosDeSaude_ParaLocal());
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
}

void TestFrmPlanoDeSaudeGui::cleanupTestCase() {
    fixture.reset();
    demo.reset();
}

void TestFrmPlanoDeSaudeGui::init() {
    janela = std::make_unique<TfrmPlanoDeSaude>();
    janela->show();
}

void TestFrmPlanoDeSaudeGui::cleanup() {
    janela.reset();
    // Every notice a test raised must have been read by the end of it.
    QCOMPARE(UnreadNotices(), {});
}

void TestFrmPlanoDeSaudeGui::newPlanAndItsTables() {
    QCOMPARE(Column(tabela("sqlPlanoDeSaude"), "nome"),
             (QStringList{"Particular", "Vida Plena Saúde"}));
    click("btnHeader");
    Controle<QLineEdit>(janela, "edtNovoPlanoNome")->setText("Olhar Bem");
    Controle<QLineEdit>(janela, "edtRegistroANS")->setText("998877");
    click("btnSalvarPlanoDeSaude");
    // The concatenation checks in one value that the ANS registry was stored and the new plan is
    // active.
    QCOMPARE(demo->scalar("select registro_ans || ativo from plano_de_saude where nome = "
                          "'Olhar Bem'"),
             "998877true");
    QCOMPARE(Controle<QLabel>(janela, "pnlHeader")->text(), "  Tabelas do Olhar Bem");
    QCOMPARE(tabela("sqlTabelas")->recordCount(), 0);

    Controle<QLineEdit>(janela, "edtNovaTabela")->setText("Tabela Olhar");
    click("btnInserirNovaTabela");
    QCOMPARE(Column(tabela("sqlTabelas"), "descricao"), QStringList{"Tabela Olhar"});
    // A new table starts on the current date.
    QCOMPARE(demo->scalar("select data_inicio = current_date from plano_de_saude_tabelas "
                          "where descricao = 'Tabela Olhar'"),
             "t");

    const QString tabelaOlhar = tabela("sqlTabelas")->value(0, "id").toString();
    Editar(grade("dbgTabelas"), "id", tabelaOlhar, "descricao", "Tabela Olhar 2");
    Clicar(grade("dbgTabelas"), "id", tabelaOlhar, "Salvar");
    // QTRY_ waits for the list to reload after the save.
    QTRY_COMPARE(Column(tabela("sqlTabelas"), "descricao"), QStringList{"Tabela Olhar 2"});
    // The rename must reach both the local copy and the server.
    QCOMPARE(local("select count(*) from plano_de_saude_tabelas where descricao = "
                   "'Tabela Olhar 2'"),
             QStringList{"1"});
    QCOMPARE(demo->scalar("select count(*) from plano_de_saude_tabelas where descricao = "
                          "'Tabela Olhar 2'"),
             "1");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
}

void TestFrmPlanoDeSaudeGui::catalogueProcedureAddedAndEdited() {
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena Saúde", "Ver tabelas");
    Clicar(grade("dbgTabelas"), "descricao", "Tabela 2026", "Ver procedimentos");
    const int antes = tabela("sqlProcedimentos")->recordCount();
    auto* descricao = Controle<QComboBox>(janela, "cbNovoDescricao");
    // Keys go to the combo box, the focus widget; its line edit is only the focus proxy.
    QTest::keyClicks(descricao, "trabecul");
    QTest::keyClick(descricao, Qt::Key_Return);
    descricao->hidePopup();
    QCOMPARE(descricao->count(), 1);
    EscolherNaLista(descricao, "Trabeculectomia");
    // Picking a catalogue procedure fills its TUSS code.
    QCOMPARE(Controle<QLineEdit>(janela, "edtNovoCodigoTuss")->text(), "30310083");
    Controle<QDoubleSpinBox>(janela, "edtNovoValor")->setValue(1800);
    Controle<QDoubleSpinBox>(janela, "edtNovoQuantidade")->setValue(1);
    click("btnNovoProcedimento");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {});
    const QString id = demo->scalar("select id from plano_de_saude_procedimentos where "
                                    "descricao = 'Trabeculectomia'");
    QVERIFY(!id.isEmpty());
    QCOMPARE(demo->scalar("select tipo_procedimento || ' ' || valor from "
                          "plano_de_saude_procedimentos where id = " +
                          id),
             "Cirurgia 1800.00");
    QCOMPARE(tabela("sqlProcedimentos")->recordCount(), antes + 1);
    QCOMPARE(local("select valor from plano_de_saude_procedimentos where id = " + id),
             QStringList{"1800"});

    // 1750.5 reads "1750.50" on the server and "1750.5" in the local copy.
    Editar(grade("dbgProcedimentos"), "id", id, "valor", 1750.5);
    Clicar(grade("dbgProcedimentos"), "id", id, "Salvar");
    QCOMPARE(demo->scalar("select valor from plano_de_saude_procedimentos where id = " + id),
             "1750.50");
    QCOMPARE(local("select valor from plano_de_saude_procedimentos where id = " + id),
             QStringList{"1750.5"});
    // locate moves the current record to the saved row, which field then reads.
    QTRY_VERIFY(tabela("sqlProcedimentos")->locate("id", id.toLongLong()));
    QCOMPARE(tabela("sqlProcedimentos")->field("valor").asFloat(), 1750.5);
}

void TestFrmPlanoDeSaudeGui::readOnlyLocalFileWarnsAndListsTheCopy() {
    // The tests run as root, whom a file's mode does not stop: the file is opened read-only
    // instead, which SQLite refuses to write to in the same way.
    QSqlDatabase banco = dm::DM->SQLite3Conn.database();
    // Connect options take effect only when the connection opens, so it is closed first.
    banco.close();
    banco.setConnectOptions("QSQLITE_OPEN_READONLY");
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Particular", "Ver tabelas");
    QVERIFY(tabela("sqlTabelas")->locate("descricao", "Valores da clínica"));
    const QString valores = tabela("sqlTabelas")->field("id").asString();
    Editar(grade("dbgTabelas"), "id", valores, "descricao", "Valores novos");
    Clicar(grade("dbgTabelas"), "id", valores, "Salvar");
    const QStringList avisos = ShownTexts(Dialogs::Kind::Warning);
    // Writable options are restored before any assertion, so a failing check still leaves the
    // connection writable for later tests.
    banco.close();
    banco.setConnectOptions();
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].startsWith("Salvo no servidor, mas a cópia local não foi atualizada: ") &&
                 avisos[0].endsWith(". Use Configurações > Atualizar banco de dados local."),
             qPrintable(avisos[0]));
    QCOMPARE(demo->scalar("select count(*) from plano_de_saude_tabelas where descricao = "
                          "'Valores novos'"),
             "1");
    // The list shows what the copy holds.
    QTRY_COMPARE(Column(tabela("sqlTabelas"), "descricao"), QStringList{"Valores da clínica"});
}

VESMA_TEST_MAIN(TestFrmPlanoDeSaudeGui)

} // namespace tst_frmplanodesaude

#include "tst_frmplanodesaude.moc"
