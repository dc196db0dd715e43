// The health-plan window against a recording back end and a local price-table file of its own:
// what each save sends, and what the local copy and the lists show afterwards.
#include "core/getcopiarplanosdesaude.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/bancolocal.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/tablecolumn.h"
#include "views/financeiro/frmplanodesaude.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>

namespace tst_frmplanodesaude {

namespace {

// Latest updated_at among the seeded procedures; the incremental read after a new procedure asks
// for changes from this instant on, and its query carries it without the offset.
const QString Newest = "2024-05-10T17:30:00-03:00";
// Stamp the back end returns for saved procedures, newer than Newest, so the local copy can be
// checked to have taken the reply's value.
const QString Later = "2024-05-11T09:00:00-03:00";

// Builds one procedure of table 7 as JSON; only id, description, order and stamp vary, with valor
// 95, fator 1 and versao 4 fixed, which later checks on the stored values and the PATCH filter
// rely on.
QByteArray procedimento(int id, const QString& descricao, const QString& ordem,
                        const QString& updatedAt) {
    // ordem goes in unquoted, so passing "null" yields JSON null rather than a string; the
    // three-argument arg fills %2 to %4 in one pass, so text in a description is not substituted
    // again.
    return QString(
               R"({"id":%1,"plano_de_saude_tabela_id":7,"descricao":"%2","ordem":%3,)"
               R"("codigo_tuss":"1010","tipo_procedimento":"Exame","valor":95,"fator":1,)"
               R"("quantidade":1,"faturar_guia":true,"ativo":true,"updated_at":"%4","versao":4})")
        .arg(id)
        .arg(descricao, ordem, updatedAt)
        .toUtf8();
}

// Clicks the action cell showing `acao` on the row whose `campo` is `valor`.
void Clicar(QTableView* grade, const QString& campo, const QString& valor, const QString& acao) {
    // A failing QVERIFY2 returns from this helper only; the calling test keeps running and its
    // next checks then report the real effect.
    QVERIFY2(ClicarNaAcao(grade, campo, valor, acao),
             qPrintable("no cell " + acao + " on " + valor));
}

// Writes straight into the grid's model, as an accepted edit would, without opening an editor; the
// grid must hold a TMemoryTableModel or the cast yields null.
void Editar(QTableView* grade, int linha, const QString& campo, const QVariant& valor) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    const QModelIndex index = modelo->index(linha, modelo->columnOf(campo));
    // Check-box columns take their value as a check state, so booleans go through CheckStateRole;
    // every other value goes through the default edit role.
    if (valor.typeId() == QMetaType::Bool)
        QVERIFY(modelo->setData(index, valor.toBool() ? Qt::Checked : Qt::Unchecked,
                                Qt::CheckStateRole));
    else
        QVERIFY(modelo->setData(index, valor));
}

// Method and full target, query string included, so one comparison checks the filters, the version
// guard and the sort order together.
QByteArray Alvo(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

// Each slot gets a fresh local store, recording server and window from init, and cleanup drops
// them, so no test sees another's writes or requests.
class TestFrmPlanoDeSaude : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pagesListTheLocalCopy();
    void planSave();
    void newTableAndTableRow();
    void refusedTableRowIsReadAgain();
    void footerSavesTheRowThenCloses();
    void newProcedureFromTheCatalogue();
    void procedureRow();
    void typedNumbersFollowTheProceduresTable();

private:
    // Children are found by object name, so renaming a widget in the window breaks these lookups.
    QTableView* grade(const char* nome) const { return Controle<QTableView>(janela, nome); }
    TMemoryTable* tabela(const char* nome) const { return Controle<TMemoryTable>(janela, nome); }
    QString cabecalho() const { return Controle<QLabel>(janela, "pnlHeader")->text(); }
    void click(const char* botao) const { Controle<QPushButton>(janela, botao)->click(); }
    // Drills from the plan list into table 7's procedures, the page several tests start from.
    void verProcedimentos();

    // The window is reset before the store in cleanup, so it never outlives the local database it
    // reads.
    std::unique_ptr<BancoLocal> banco;
    std::unique_ptr<TfrmPlanoDeSaude> janela;
};

// Seeds the local copy through the same copy functions the program uses, leaving plans 1 and 2,
// tables 7 and 8 and procedures 1 to 3 of table 7.
void TestFrmPlanoDeSaude::init() {
    banco = std::make_unique<BancoLocal>();
    RecordingServer& server = *banco->server;
    // Plan 1 arrives with versao 3, the value the edit test later sends as its version guard.
    server.answer(200, R"([{"id":1,"nome":"Vida Plena","ativo":true,"registro_ans":"412345",)"
                       R"("cep":"01310-100","endereco":"Av. Paulista","telefone":"3333",)"
                       R"("nome_contato":"Fernanda","versao":3},)"
                       R"({"id":2,"nome":"Particular","ativo":false,"versao":1}])");
    QVERIFY(Get_Copiar_PlanosDeSaude_ParaLocal());
    // Table 7 carries versao 5, which the first row save must name; table 8 belongs to plan 2 and
    // must never show under plan 1.
    server.answer(200, R"([{"id":7,"plano_de_saude_id":1,"descricao":"Tabela 2026","ativo":true,)"
                       R"("versao":5},{"id":8,"plano_de_saude_id":2,"descricao":"Valores",)"
                       R"("ativo":true,"versao":1}])");
    QVERIFY(Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal());
    // Orders 2, 1 and null, stamped so that only the third has the newest updated_at.
    server.answer(200, "[" + procedimento(1, "Tonometria", "2", "2024-05-09T08:00:00-03:00") + "," +
                           procedimento(2, "Consulta", "1", "2024-05-09T08:00:00-03:00") + "," +
                           procedimento(3, "Biometria", "null", Newest) + "]");
    // The procedures copy consumes a second reply, the summary built over ids 1 to 3, before it
    // succeeds.
    server.answer(200, BancoLocal::resumo({1, 2, 3}));
    QVERIFY(Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal());
    // Drops the seeding traffic so every test sees only what the window itself sends.
    server.requests.clear();
    // The clock is fixed before the window exists, so the start date a new table sends is
    // predictable.
    relogio::Fixar(QDateTime(QDate(2026, 12, 14), QTime(10, 0), fusohorario::Zona()));
    janela = std::make_unique<TfrmPlanoDeSaude>();
    janela->show();
}

void TestFrmPlanoDeSaude::cleanup() {
    janela.reset();
    banco.reset();
}

void TestFrmPlanoDeSaude::verProcedimentos() {
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena", "Ver tabelas");
    Clicar(grade("dbgTabelas"), "descricao", "Tabela 2026", "Ver procedimentos");
}

// All three pages must come from the local copy alone; the final check proves not one request went
// out.
void TestFrmPlanoDeSaude::pagesListTheLocalCopy() {
    QCOMPARE(janela->windowTitle(), "Planos de saúde");
    QCOMPARE(cabecalho(), "  Planos de saúde");
    QCOMPARE(Controle<QPushButton>(janela, "btnHeader")->text(), "Novo plano de saúde");
    // Every plan, the inactive one too, by name.
    QCOMPARE(Column(tabela("sqlPlanoDeSaude"), "nome"), (QStringList{"Particular", "Vida Plena"}));
    QCOMPARE(grade("dbgPlanosDeSaude")->editTriggers(), QAbstractItemView::NoEditTriggers);

    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena", "Ver tabelas");
    QCOMPARE(cabecalho(), "  Tabelas do Vida Plena");
    QCOMPARE(Controle<QPushButton>(janela, "btnHeader")->text(), "Ver planos de saúde");
    QCOMPARE(Column(tabela("sqlTabelas"), "descricao"), QStringList{"Tabela 2026"});
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade("dbgTabelas")->model());
    // Id and start date stay read-only in the tables grid even though the other cells are edited
    // in place.
    for (const char* somenteLeitura : {"id", "data_inicio"})
        QVERIFY(!(modelo->flags(modelo->index(0, modelo->columnOf(somenteLeitura))) &
                  Qt::ItemIsEditable));

    // With orders 1, 2 and null, the expected list is the order-1 row, the order-2 row, then the
    // unnumbered one.
    Clicar(grade("dbgTabelas"), "descricao", "Tabela 2026", "Ver procedimentos");
    QCOMPARE(cabecalho(), "  Procedimentos do plano de saúde: Vida Plena");
    QCOMPARE(Controle<QPushButton>(janela, "btnHeader")->text(), "Voltar");
    // Numbered ones first, in order, then the rest by name.
    QCOMPARE(Column(tabela("sqlProcedimentos"), "descricao"),
             (QStringList{"Consulta", "Tonometria", "Biometria"}));
    auto* descricao = Controle<QComboBox>(janela, "cbNovoDescricao");
    QCOMPARE(descricao->lineEdit()->placeholderText(), "Procurar, aperte ENTER");
    QVERIFY(descricao->lineEdit()->font().italic());

    // The header button walks back one page at a time, procedures to tables to plans.
    click("btnHeader");
    QCOMPARE(cabecalho(), "  Tabelas do Vida Plena");
    click("btnHeader");
    QCOMPARE(cabecalho(), "  Planos de saúde");
    QCOMPARE(banco->server->requests, {});
}

void TestFrmPlanoDeSaude::planSave() {
    RecordingServer& server = *banco->server;
    click("btnHeader");
    QCOMPARE(cabecalho(), "  Novo plano de saúde");
    click("btnSalvarPlanoDeSaude");
    // Names the plan the list was on.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Favor inserir o nome do plano de saúde Particular."});
    // The empty name is refused on screen before anything is sent.
    QCOMPARE(server.requests, {});

    // The quote in the name checks that the JSON body escapes it.
    Controle<QLineEdit>(janela, "edtNovoPlanoNome")->setText("Saúde \"Boa\"");
    Controle<QLineEdit>(janela, "edtTelefone")->setText("(11) 4000");
    // Two replies in turn: the inserted row the POST returns, then the full plan list read
    // afterwards.
    server.answer(201, R"([{"id":9,"nome":"Saúde \"Boa\"","ativo":true}])");
    server.answer(200, R"([{"id":1,"nome":"Vida Plena","ativo":true,"versao":3},)"
                       R"({"id":2,"nome":"Particular","ativo":false},)"
                       R"({"id":9,"nome":"Saúde \"Boa\"","ativo":true}])");
    click("btnSalvarPlanoDeSaude");
    // Exactly the insert and one full reread ordered by id, nothing more.
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(Alvo(server.request(0)), "POST /rest/v1/plano_de_saude");
    QCOMPARE(server.request(0).headers.value("prefer"), "return=representation");
    // ativo goes as the string "true" and untouched fields as empty strings, all in a fixed order.
    QCOMPARE(server.request(0).body,
             R"({ "nome" : "Saúde \"Boa\"","ativo" : "true","registro_ans" : "","cep" : "",)"
             R"("endereco" : "","telefone" : "(11) 4000","nome_contato" : ""})");
    QCOMPARE(Alvo(server.request(1)), "GET /rest/v1/plano_de_saude?order=id");
    // The new plan's (empty) tables under its own name.
    QCOMPARE(cabecalho(), "  Tabelas do Saúde \"Boa\"");
    QCOMPARE(tabela("sqlTabelas")->recordCount(), 0);
    // The reread has put the new plan, id 9, into the local copy.
    QCOMPARE(banco->linhas("select nome from plano_de_saude where id = 9"),
             QStringList{"Saúde \"Boa\""});

    // Editing shows the stored state; unticked, it goes as "false".
    server.requests.clear();
    // Back to the list before choosing a plan to edit.
    click("btnHeader");
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena", "Editar");
    QCOMPARE(cabecalho(), "  Editar plano de saúde: Vida Plena");
    auto* ativo = Controle<QCheckBox>(janela, "cbAtivo");
    QVERIFY(ativo->isChecked());
    ativo->setChecked(false);
    // The first reply answers the PATCH; the second serves the read that follows it.
    server.answer(200, R"([{"id":1,"nome":"Vida Plena","ativo":false,"versao":4}])");
    server.answer(200, R"([{"id":1,"nome":"Vida Plena","ativo":false,"versao":4}])");
    click("btnSalvarPlanoDeSaude");
    // The version the list read from the local copy.
    QCOMPARE(Alvo(server.request(0)), "PATCH /rest/v1/plano_de_saude?id=eq.1&versao=eq.3");
    QCOMPARE(server.request(0).headers.value("prefer"), "return=representation");
    QVERIFY(server.request(0).body.startsWith(R"({ "nome" : "Vida Plena","ativo" : "false",)"));
    QCOMPARE(cabecalho(), "  Tabelas do Vida Plena");
}

// Covers inserting a table and then saving an existing row edited in place in the grid.
void TestFrmPlanoDeSaude::newTableAndTableRow() {
    RecordingServer& server = *banco->server;
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena", "Ver tabelas");
    // An empty name is refused and the message names the plan being viewed.
    click("btnInserirNovaTabela");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Favor inserir o nome da tabela do plano de saúde Vida Plena."});
    QCOMPARE(server.requests, {});

    Controle<QLineEdit>(janela, "edtNovaTabela")->setText("Tabela \"2027\"");
    // The POST reply is empty despite return=representation; the window still rereads the list.
    server.answer(201, "");
    server.answer(200, R"([{"id":7,"plano_de_saude_id":1,"descricao":"Tabela 2026","versao":5},)"
                       R"({"id":8,"plano_de_saude_id":2,"descricao":"Valores"},)"
                       R"({"id":9,"plano_de_saude_id":1,"descricao":"Tabela \"2027\""}])");
    click("btnInserirNovaTabela");
    QCOMPARE(Alvo(server.request(0)), "POST /rest/v1/plano_de_saude_tabelas");
    QCOMPARE(server.request(0).headers.value("prefer"), "return=representation");
    // The plan id goes as a number, ativo as a string, and data_inicio is the fixed clock's day.
    QCOMPARE(server.request(0).body, R"({ "plano_de_saude_id" : 1,"descricao" : "Tabela \"2027\"",)"
                                     R"("ativo" : "true","data_inicio" : "2026-12-14"})");
    // The whole table is reread, yet only plan 1's rows are listed, so table 8 stays out.
    QCOMPARE(Alvo(server.request(1)), "GET /rest/v1/plano_de_saude_tabelas?order=id.asc");
    QCOMPARE(Column(tabela("sqlTabelas"), "descricao"),
             (QStringList{"Tabela 2026", "Tabela \"2027\""}));

    // A renamed row, saved by its cell: sent, written locally and listed again.
    server.requests.clear();
    // Edits in the model alone send nothing until the row's Salvar cell is clicked.
    Editar(grade("dbgTabelas"), 0, "descricao", "Tabela \"A\"");
    Editar(grade("dbgTabelas"), 0, "ativo", false);
    QCOMPARE(server.requests, {});
    server.answer(200, R"([{"id":7,"plano_de_saude_id":1,"descricao":"Tabela \"A\"",)"
                       R"("ativo":false,"versao":6}])");
    Clicar(grade("dbgTabelas"), "id", "7", "Salvar");
    QCOMPARE(server.requests.size(), 1);
    // The version guard is table 7's seeded versao 5.
    QCOMPARE(Alvo(server.request(0)), "PATCH /rest/v1/plano_de_saude_tabelas?id=eq.7&versao=eq.5");
    QCOMPARE(server.request(0).headers.value("prefer"), "return=representation");
    // The body carries ativo and descricao; the footer test shows ativo goes even when left
    // unchanged.
    QCOMPARE(server.request(0).body, R"({"ativo": "false","descricao": "Tabela \"A\""})");
    // linhas joins columns with "|"; the stored boolean reads back as 0 and the version as the
    // reply's 6.
    QCOMPARE(banco->linhas("select descricao, ativo, versao from plano_de_saude_tabelas "
                           "where id = 7"),
             QStringList{"Tabela \"A\"|0|6"});
    // The list is refreshed later, so the check polls.
    QTRY_COMPARE(Column(tabela("sqlTabelas"), "descricao"),
                 (QStringList{"Tabela \"A\"", "Tabela \"2027\""}));
    // "Salvar" on a row not edited sends nothing.
    Clicar(grade("dbgTabelas"), "id", "9", "Salvar");
    // The count is still the one PATCH from before.
    QCOMPARE(server.requests.size(), 1);
}

void TestFrmPlanoDeSaude::refusedTableRowIsReadAgain() {
    RecordingServer& server = *banco->server;
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena", "Ver tabelas");
    Editar(grade("dbgTabelas"), 0, "descricao", "Outra");
    // A refused token: the re-login ran, nothing was saved, and the list shows the copy.
    server.answer(401, R"({"message":"JWT expired"})");
    Clicar(grade("dbgTabelas"), "id", "7", "Salvar");
    // One request only: the PATCH is not repeated after the 401.
    QCOMPARE(server.requests.size(), 1);
    // The typed name is dropped and the row shows the local copy again.
    QTRY_COMPARE(Column(tabela("sqlTabelas"), "descricao"), QStringList{"Tabela 2026"});
    QCOMPARE(banco->linhas("select descricao from plano_de_saude_tabelas where id = 7"),
             QStringList{"Tabela 2026"});

    // Renamed at another station: said, the copy and the list take the stored row, the typed
    // name stays on it, and the next save names the new version.
    server.requests.clear();
    Editar(grade("dbgTabelas"), 0, "descricao", "Outra");
    // An empty PATCH reply means no row matched id and version; the window then reads the row by
    // id, and its reply decides between changed and deleted.
    server.answer(200, "[]");
    // The stored row comes back at versao 9, inactive and renamed, which is what the message must
    // report.
    server.answer(200, R"([{"id":7,"plano_de_saude_id":1,"descricao":"Tabela 2027",)"
                       R"("ativo":false,"versao":9}])");
    // Third reply: the full table reread that refreshes the local copy and the list.
    server.answer(200, R"([{"id":7,"plano_de_saude_id":1,"descricao":"Tabela 2027",)"
                       R"("ativo":false,"versao":9},{"id":8,"plano_de_saude_id":2,)"
                       R"("descricao":"Valores","ativo":true,"versao":1}])");
    Clicar(grade("dbgTabelas"), "id", "7", "Salvar");
    // The message lists the stored values, with false shown as "Não".
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Esta tabela foi alterada em outra estação. Gravado agora: Nome da tabela: Tabela "
              "2027; Ativo: Não. O que você digitou continua na tela; confira e salve de novo."});
    // Empties the record of shown dialogs so the next checks see only what comes after.
    Dialogs::takeShown();
    QTRY_COMPARE(server.requests.size(), 3);
    QCOMPARE(Alvo(server.request(1)), "GET /rest/v1/plano_de_saude_tabelas?select=*&id=eq.7");
    QCOMPARE(Alvo(server.request(2)), "GET /rest/v1/plano_de_saude_tabelas?order=id.asc");
    // The current row keeps the typed name over the stored one, while the other fields follow the
    // reread.
    QTRY_COMPARE(tabela("sqlTabelas")->field("descricao").asString(), "Outra");
    QCOMPARE(tabela("sqlTabelas")->field("id").asInteger(), 7);
    QVERIFY(!tabela("sqlTabelas")->field("ativo").asBoolean());
    // The local copy holds the stored name and the new version, not the typed name.
    QCOMPARE(banco->linhas("select descricao, versao from plano_de_saude_tabelas where id = 7"),
             QStringList{"Tabela 2027|9"});
    server.requests.clear();
    server.answer(200, R"([{"id":7,"plano_de_saude_id":1,"descricao":"Outra","ativo":false,)"
                       R"("versao":10}])");
    Clicar(grade("dbgTabelas"), "id", "7", "Salvar");
    // The retry names versao 9, learned from the reread, so it can succeed.
    QCOMPARE(Alvo(server.request(0)), "PATCH /rest/v1/plano_de_saude_tabelas?id=eq.7&versao=eq.9");
    QTRY_COMPARE(Column(tabela("sqlTabelas"), "descricao"), QStringList{"Outra"});

    // Deleted at another station: said, nothing written, and the row leaves the copy and the
    // list.
    server.requests.clear();
    Editar(grade("dbgTabelas"), 0, "descricao", "Mais uma");
    // Two empty replies, to the PATCH and then to the read by id, mean the row is gone.
    server.answer(200, "[]");
    server.answer(200, "[]");
    // The reread no longer has id 7; only plan 2's table remains, which plan 1's list filters out.
    server.answer(200, R"([{"id":8,"plano_de_saude_id":2,"descricao":"Valores","ativo":true}])");
    Clicar(grade("dbgTabelas"), "id", "7", "Salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Esta tabela foi apagada em outra estação; nada foi gravado."});
    // Plan 1 has no other table, so its list ends up empty.
    QTRY_COMPARE(tabela("sqlTabelas")->recordCount(), 0);
    QCOMPARE(banco->linhas("select count(*) from plano_de_saude_tabelas where id = 7"),
             QStringList{"0"});
}

// The footer button saves the pending row edit, then hides the window.
void TestFrmPlanoDeSaude::footerSavesTheRowThenCloses() {
    RecordingServer& server = *banco->server;
    Clicar(grade("dbgPlanosDeSaude"), "nome", "Vida Plena", "Ver tabelas");
    Editar(grade("dbgTabelas"), 0, "descricao", "Tabela 2026 B");
    server.answer(200, R"([{"id":7,"descricao":"Tabela 2026 B","ativo":true}])");
    click("btnSalvar");
    QCOMPARE(server.requests.size(), 1);
    // ativo is sent although only the description was typed.
    QCOMPARE(server.request(0).body, R"({"ativo": "true","descricao": "Tabela 2026 B"})");
    QVERIFY(!janela->isVisible());

    // Typing not yet saved: asked first, and "No" keeps the window.
    janela->show();
    click("btnHeader");
    QTest::keyClicks(Controle<QLineEdit>(janela, "edtNovoPlanoNome"), "Plano novo");
    // The next question is answered "No".
    Dialogs::setNextAnswer(false);
    // Escape tries to close the window, which first asks because the form has typing.
    QTest::keyClick(janela.get(), Qt::Key_Escape);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Os dados digitados não foram salvos. Fechar mesmo assim?"});
    QVERIFY(janela->isVisible());

    // Leaving the form for the list drops its typing the same way: asked first.
    Dialogs::takeShown();
    Dialogs::setNextAnswer(false);
    click("btnHeader");
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Os dados digitados não foram salvos. Fechar mesmo assim?"});
    // After "No" the form stays, still holding its typing.
    QCOMPARE(Controle<QLineEdit>(janela, "edtNovoPlanoNome")->text(), "Plano novo");
}

// Covers the catalogue search in the description combo box and inserting the chosen procedure.
void TestFrmPlanoDeSaude::newProcedureFromTheCatalogue() {
    RecordingServer& server = *banco->server;
    verProcedimentos();
    auto* descricao = Controle<QComboBox>(janela, "cbNovoDescricao");
    // Three characters only open the list.
    // Keys go to the combo box, the focus widget; its line edit is only the focus proxy.
    QTest::keyClicks(descricao, "tra");
    QTest::keyClick(descricao, Qt::Key_Return);
    // Three characters and Enter send no search.
    QCOMPARE(server.requests, {});
    // The popup is closed so the next keys reach the combo box again.
    descricao->hidePopup();

    // The text becomes "trab ção"; each word is searched on its own as a substring.
    QTest::keyClicks(descricao, "b ");
    descricao->lineEdit()->insert("ção");
    server.answer(200, R"([{"id":31,"descricao":"Trabeculectomia a laser","codigo_tuss":"303",)"
                       R"("tipo_procedimento":"Procedimento","porte":"6B"},)"
                       R"({"id":30,"descricao":"Trabeculectomia","codigo_tuss":"30310083",)"
                       R"("tipo_procedimento":"Cirurgia","porte":"7C"}])");
    QTest::keyClick(descricao, Qt::Key_Return);
    descricao->hidePopup();
    // Each word is wrapped in asterisks, the braces and the non-ASCII word go percent-encoded, and
    // results sort by description descending, then id.
    QCOMPARE(Alvo(server.request(0)),
             "GET /rest/v1/procedimentos?descricao=ilike(any)."
             "%7B*trab*,*%C3%A7%C3%A3o*%7D&select=*&order=descricao.desc,id");
    // Both matches are listed, yet the typed text stays in the edit field.
    QCOMPARE(descricao->count(), 2);
    QCOMPARE(descricao->itemText(0), "Trabeculectomia a laser");
    QCOMPARE(descricao->currentText(), "trab ção");

    // Picking an entry fills its TUSS code and size from the search result.
    EscolherNaLista(descricao, "Trabeculectomia");
    QCOMPARE(Controle<QLineEdit>(janela, "edtNovoCodigoTuss")->text(), "30310083");
    QCOMPARE(Controle<QLineEdit>(janela, "edtNovoPorte")->text(), "7C");
    Controle<QDoubleSpinBox>(janela, "edtNovoFator")->setValue(1.5);
    Controle<QDoubleSpinBox>(janela, "edtNovoValor")->setValue(150);
    Controle<QDoubleSpinBox>(janela, "edtNovoQuantidade")->setValue(1);
    // The factor shows two decimals.
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtNovoFator")->text(), "1.50");

    server.requests.clear();
    const QByteArray salvo =
        R"([{"id":40,"plano_de_saude_tabela_id":7,"descricao":"Trabeculectomia","ordem":null,)"
        R"("tipo_procedimento":"Cirurgia","valor":150,"faturar_guia":true,"ativo":true,)"
        R"("updated_at":")" +
        Later.toUtf8() + R"("}])";
    // The 201 answers the POST; the two reads after it are answered by path, since their order is
    // not fixed.
    server.answer(201, salvo);
    server.answerPath("plano_de_saude_procedimentos", 200, salvo);
    server.answerPath("plano_de_saude_procedimentos_resumo", 200,
                      R"([{"plano_de_saude_tabela_id":7,"count":4,"updated_at":")" +
                          Later.toUtf8() + R"("}])");
    click("btnNovoProcedimento");
    // The insert plus the two reads, and no full reread of the procedures.
    QCOMPARE(server.requests.size(), 3);
    QCOMPARE(Alvo(server.request(0)), "POST /rest/v1/plano_de_saude_procedimentos");
    QCOMPARE(server.request(0).headers.value("prefer"), "return=representation");
    // ordem and numero_auxiliares go as 0 when not typed, valor with two decimals while fator
    // stays 1.5, and the chosen entry's kind is included.
    QCOMPARE(server.request(0).body,
             R"({"plano_de_saude_tabela_id": 7,"ativo": "true","descricao": "Trabeculectomia",)"
             R"("codigo_tuss": "30310083","fator": 1.5,"numero_auxiliares": 0,"ordem": 0,)"
             R"("porte_anestesico": "","quantidade": 1,"tipo_procedimento": "Cirurgia",)"
             R"("valor": 150.00,"co": 0,"porte": "7C","faturar_guia": "true"})");
    // Other stations' changes since the newest local one, and the summary with them.
    QByteArrayList leituras{Alvo(server.request(1)), Alvo(server.request(2))};
    // Sorted because the two reads may arrive in either order.
    std::sort(leituras.begin(), leituras.end());
    QCOMPARE(
        leituras,
        QByteArrayList({"GET /rest/v1/plano_de_saude_procedimentos?updated_at=gte.2024-05-10T17:"
                        "30:00&order=id",
                        "GET /rest/v1/plano_de_saude_procedimentos_resumo?order=plano_de_saude_"
                        "tabela_id"}));
    // The new row has no order number, so it joins the unnumbered ones, after the existing one by
    // name.
    QCOMPARE(Column(tabela("sqlProcedimentos"), "descricao"),
             (QStringList{"Consulta", "Tonometria", "Biometria", "Trabeculectomia"}));
    // The description and TUSS code are cleared for the next entry, but porte keeps its value.
    QCOMPARE(descricao->currentText(), "");
    QCOMPARE(Controle<QLineEdit>(janela, "edtNovoCodigoTuss")->text(), "");
    QCOMPARE(Controle<QLineEdit>(janela, "edtNovoPorte")->text(), "7C");

    // Typed by hand: no catalogue entry has that name, so no kind, whatever the last search.
    server.requests.clear();
    // The text matches no catalogue entry, so no kind from the earlier search is sent.
    descricao->setEditText("Trabeculectomia modificada");
    // A 409 with the back end's message, which must reach the warning.
    server.answer(409, R"({"code":"23505","message":"Este procedimento já está na tabela."})");
    click("btnNovoProcedimento");
    QVERIFY2(!server.request(0).body.contains("tipo_procedimento"), server.request(0).body);
    // After the refused insert nothing is read.
    QCOMPARE(server.requests.size(), 1);
    // The warning puts the back end's message on a second line after the window's own text.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             {"Não foi possível salvar o procedimento.\nEste procedimento já está na tabela."});

    // An empty description is refused on screen, before any request.
    descricao->setEditText("");
    click("btnNovoProcedimento");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Favor inserir a descrição do procedimento."});
}

// The procedures' cells read what is typed by their table's rules, as the back end holds them: a
// negative factor or cost and a value past the column are refused on screen, the stored values
// stay and nothing is sent.
void TestFrmPlanoDeSaude::typedNumbersFollowTheProceduresTable() {
    RecordingServer& server = *banco->server;
    verProcedimentos();
    QTableView* procedimentos = grade("dbgProcedimentos");
    // Typed through the cell editors, as a user would, unlike Editar.
    DigitarNaCelula(procedimentos, 0, ColunaDaGrade(procedimentos, "fator"), "-1");
    DigitarNaCelula(procedimentos, 0, ColunaDaGrade(procedimentos, "custo"), "-5");
    DigitarNaCelula(procedimentos, 0, ColunaDaGrade(procedimentos, "valor"), "99999999999");
    // One message per refused cell, in the order typed.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             (QList<QString>{"Valor inválido: -1", "Valor inválido: -5",
                             "Valor fora do limite: 99999999999"}));
    const TMemoryTable* linhas = tabela("sqlProcedimentos");
    // The seeded values stay: fator 1, custo 0 and valor 95.
    QCOMPARE(linhas->value(0, "fator").toDouble(), 1.0);
    QCOMPARE(linhas->value(0, "custo").toDouble(), 0.0);
    QCOMPARE(linhas->value(0, "valor").toDouble(), 95.0);
    // Nothing changed, so Salvar sends nothing.
    Clicar(procedimentos, "id", "2", "Salvar");
    QCOMPARE(server.requests, {});
}

void TestFrmPlanoDeSaude::procedureRow() {
    RecordingServer& server = *banco->server;
    verProcedimentos();
    QTableView* procedimentos = grade("dbgProcedimentos");
    // No kind: said, nothing sent, the stored row shown again.
    Editar(procedimentos, 0, "tipo_procedimento", "");
    Clicar(procedimentos, "id", "2", "Salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Obrigatório o preenchimento do tipo de procedimento."});
    QCOMPARE(server.requests, {});
    // The row shows the stored kind again.
    QCOMPARE(tabela("sqlProcedimentos")->value(0, "tipo_procedimento").toString(), "Exame");

    // Order 0 here is later sent as null, which moves the row among the unnumbered ones.
    Editar(procedimentos, 0, "fator", 0.3);
    Editar(procedimentos, 0, "ordem", 0);
    Editar(procedimentos, 0, "codigo_tuss", "A\"B");
    // The saved row as the back end returns it: order null, fator 0.3 and the newer stamp.
    const QByteArray salvo = QString("[" + procedimento(2, "Consulta", "null", Later) + "]")
                                 .replace("\"fator\":1", "\"fator\":0.3")
                                 .toUtf8();
    // Three replies in turn: the PATCH, the incremental read and the summary.
    server.answer(200, salvo);
    server.answer(200, salvo);
    server.answer(200, R"([{"plano_de_saude_tabela_id":7,"count":3,"updated_at":")" +
                           Later.toUtf8() + R"("}])");
    Clicar(procedimentos, "id", "2", "Salvar");
    // The guard is versao 4, fixed by procedimento.
    QCOMPARE(Alvo(server.request(0)),
             "PATCH /rest/v1/plano_de_saude_procedimentos?id=eq.2&versao=eq.4");
    QCOMPARE(server.request(0).headers.value("prefer"), "return=representation");
    // Money and quantity go with two decimals, order 0 and an empty co as null, and the quote in
    // the code is escaped.
    QCOMPARE(server.request(0).body,
             R"({"ativo": "true","descricao": "Consulta","codigo_tuss": "A\"B","custo": 0.00,)"
             R"("fator": 0.30,"numero_auxiliares": 0,"ordem": null,"porte_anestesico": "",)"
             R"("quantidade": 1.00,"tipo_procedimento": "Exame","valor": 95.00,"co": null,)"
             R"("porte": "","faturar_guia": "true","repasse_fixo": 0.00})");
    // The save plus the incremental read and the summary.
    QCOMPARE(server.requests.size(), 3);
    // The local copy took the reply: fator 0.3, order NULL and the newer stamp.
    QCOMPARE(banco->linhas("select fator, ordem, updated_at from plano_de_saude_procedimentos "
                           "where id = 2"),
             QStringList{"0.3|NULL|" + Later});
    // Now without an order number: after the numbered one.
    QTRY_COMPARE(Column(tabela("sqlProcedimentos"), "descricao"),
                 (QStringList{"Tonometria", "Biometria", "Consulta"}));
}

VESMA_TEST_MAIN(TestFrmPlanoDeSaude)

} // namespace tst_frmplanodesaude

#include "tst_frmplanodesaude.moc"
