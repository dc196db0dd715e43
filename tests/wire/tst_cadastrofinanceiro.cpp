// The five finance registers against a recording back end: the bodies they send, when a grid
// row is saved, and what a refused save or deletion leaves on screen.
#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/descritordocadastro.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/financeiro/cadastrofinanceiro.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_cadastrofinanceiro {

namespace {

using Janela = std::unique_ptr<TCadastroFinanceiro>;

// One register's fixture: `linha` is the stored row, sent wrapped in brackets as the reply to the
// list GET, and `digitado` fills entry controls by name, a QLineEdit if the window has one of that
// name and otherwise a QDoubleSpinBox.
struct Registro {
    // One stored row as the GET returns it.
    QByteArray linha;
    // Entry controls and what the user types in them.
    QList<std::pair<const char*, QVariant>> digitado;
};

// A description holding a double quote and a backslash, so the expected bodies prove both are
// escaped in the JSON sent ("Pi\"x\\").
const QString Aspas = QStringLiteral("Pi\"x\\");

// Built once on first call and keyed by table name. Every stored row has id 7 and versao 4, which
// is why `bodies` expects the PATCH filter "?id=eq.7&versao=eq.4". The stored payment type has
// taxa01_percentual 0 while 1.5 is typed, so the POST carries 1.50 and the later PATCH of the
// stored row carries 0.00.
const QMap<QString, Registro>& Registros() {
    static const QMap<QString, Registro> registros{
        {"tipo_pagamento",
         {R"({"id":7,"descricao":"Pix","impostos_percentual":6,"taxa01_percentual":0,)"
          R"("taxa02_valor":0.5,"taxa03_valor":0,"pode_dividir":false,"ativo":true,"versao":4})",
          {{"edtDescricao", Aspas},
           {"edtImpostosPercentual", 6.0},
           {"edtTaxa01Percentual", 1.5},
           {"edtTaxa02Valor", 0.5}}}},
        {"contas_recebimento",
         {R"({"id":7,"descricao":"Pix","banco":"001","agencia":"1234","numero":"5-6",)"
          R"("tipo":"Poupança","ativo":true,"versao":4})",
          {{"edtDescricao", Aspas},
           {"edtBanco", "341"},
           {"edtAgencia", "0987"},
           {"edtNumero", "12345-6"}}}},
        {"extrato_local_da_despesa",
         {R"({"id":7,"descricao":"Pix","ativo":true,"versao":4})", {{"edtDescricao", Aspas}}}},
        {"extrato_plano_de_contas",
         {R"({"id":7,"descricao":"Pix","ativo":true,"versao":4})", {{"edtDescricao", Aspas}}}},
        {"tipo_cirurgia_taxas",
         {R"({"id":7,"descricao":"Pix","valor":1200.5,"ativo":true,"versao":4})",
          {{"edtDescricao", Aspas}, {"edtValor", 1200.5}}}},
    };
    return registros;
}

// The register's in-memory table, found through the control name its descriptor gives.
TMemoryTable* Tabela(const TCadastroFinanceiro* janela) {
    return Controle<TMemoryTable>(janela, DescritorDoCadastro(janela).tabelaMem);
}

QTableView* Grade(const TCadastroFinanceiro* janela) {
    return Controle<QTableView>(janela, DescritorDoCadastro(janela).grade);
}

// Position of a field's column in the grid's model, so edits target a field rather than a fixed
// column number.
int Coluna(const TCadastroFinanceiro* janela, const QString& campo) {
    return ModeloDaGrade(Grade(janela))->columnOf(campo);
}

// Clicks the action cell of `row` ("Salvar", "Apagar") as the user does.
void Clicar(const TCadastroFinanceiro* janela, int row, const QString& acao) {
    // Scans every column of the row for the first cell whose displayed text equals the action name
    // and triggers that cell; a row with no such cell fails the test.
    TMemoryTableModel* modelo = ModeloDaGrade(Grade(janela));
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->index(row, c).data().toString() == acao) {
            modelo->triggerAction(modelo->index(row, c));
            return;
        }
    QFAIL("no such action cell");
}

void Editar(const TCadastroFinanceiro* janela, int row, const QString& campo,
            const QVariant& valor) {
    TMemoryTableModel* modelo = ModeloDaGrade(Grade(janela));
    // A bool is written as a check state in Qt::CheckStateRole, any other value through the
    // default edit role; a refused setData fails the test.
    const QModelIndex index = modelo->index(row, Coluna(janela, campo));
    if (valor.typeId() == QMetaType::Bool)
        QVERIFY(modelo->setData(index, valor.toBool() ? Qt::Checked : Qt::Unchecked,
                                Qt::CheckStateRole));
    else
        QVERIFY(modelo->setData(index, valor));
}

// Descriptions in the memory table's record order, so callers check both the sort and which rows
// remain.
QStringList Descricoes(const TCadastroFinanceiro* janela) {
    QStringList lista;
    for (int r = 0; r < Tabela(janela)->recordCount(); ++r)
        lista << Tabela(janela)->value(r, "descricao").toString();
    return lista;
}

} // namespace

// Each test gets a fresh WireFixture from init(), which cleanup() releases, so queued replies and
// recorded requests never carry over between tests.
class TestCadastroFinanceiro : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void bodies_data();
    void bodies();
    void loadSortsByBytesAndOnlyA200Loads();
    void addChecksInOrderAndKeepsTheFlag();
    void postingSendsEachEditOnce();
    void refusedSaveShowsTheFooterAndTheStoredValue_data();
    void refusedSaveShowsTheFooterAndTheStoredValue();
    void savedElsewhere_data();
    void savedElsewhere();
    void deletion_data();
    void deletion();
    void escapeAndCloseBox();

private:
    // Queues the list reply before the window exists, because the window loads on first show and
    // takes that reply; request 0 of each `abrir` is that load.
    Janela abrir(const QString& tabela, const QByteArray& linhas);
    std::unique_ptr<WireFixture> server;
};

void TestCadastroFinanceiro::init() {
    server = std::make_unique<WireFixture>();
}

void TestCadastroFinanceiro::cleanup() {
    server.reset();
}

Janela TestCadastroFinanceiro::abrir(const QString& tabela, const QByteArray& linhas) {
    server->answer(200, linhas);
    Janela janela = NovoCadastroFinanceiro(CadastroDaTabela(tabela));
    janela->show();
    return janela;
}

void TestCadastroFinanceiro::bodies_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QByteArray>("post");
    QTest::addColumn<QByteArray>("patch");
    QTest::newRow("payment types")
        << "tipo_pagamento"
        << QByteArray(R"({"descricao" : "Pi\"x\\","impostos_percentual" : 6.00,)"
                      R"("taxa01_percentual" : 1.50,"taxa02_valor" : 0.50,"taxa03_valor" : 0.00,)"
                      R"("pode_dividir" : true})")
        << QByteArray(R"({"descricao" : "Pi\"x\\","impostos_percentual" : 6.00,)"
                      R"("taxa01_percentual" : 0.00,"taxa02_valor" : 0.50,"taxa03_valor" : 0.00,)"
                      R"("pode_dividir" : false,"ativo" : "false"})");
    QTest::newRow("bank accounts")
        << "contas_recebimento"
        << QByteArray(R"({"descricao" : "Pi\"x\\","banco" : "341","agencia" : "0987",)"
                      R"("numero" : "12345-6","tipo" : "Conta corrente"})")
        << QByteArray(R"({"descricao" : "Pi\"x\\","banco" : "001","agencia" : "1234",)"
                      R"("numero" : "5-6","tipo" : "Poupança","ativo" : "false"})");
    QTest::newRow("expense places")
        << "extrato_local_da_despesa" << QByteArray(R"({"descricao" : "Pi\"x\\"})")
        << QByteArray(R"({"descricao" : "Pi\"x\\","ativo" : "false"})");
    QTest::newRow("chart of accounts")
        << "extrato_plano_de_contas" << QByteArray(R"({"descricao" : "Pi\"x\\"})")
        << QByteArray(R"({"descricao" : "Pi\"x\\","ativo" : "false"})");
    QTest::newRow("surgery types")
        << "tipo_cirurgia_taxas" << QByteArray(R"({"descricao" : "Pi\"x\\","valor" : 1200.50})")
        << QByteArray(R"({"descricao" : "Pi\"x\\","valor" : 1200.50,"ativo" : "false"})");
}

void TestCadastroFinanceiro::bodies() {
    QFETCH(QString, tabela);
    QFETCH(QByteArray, post);
    QFETCH(QByteArray, patch);
    const Registro& registro = Registros().value(tabela);
    Janela janela = abrir(tabela, "[" + registro.linha + "]");
    QCOMPARE(server->request(0).target, "/rest/v1/" + tabela.toUtf8() + "?select=*&order=id");

    // Fills each named control the way `Registro` describes.
    for (const auto& [nome, valor] : registro.digitado) {
        if (auto* caixa = janela->findChild<QLineEdit*>(nome))
            caixa->setText(valor.toString());
        else
            Controle<QDoubleSpinBox>(janela.get(), nome)->setValue(valor.toDouble());
    }
    // Two replies queued in order: 201 for the POST, then 200 for the list read again after it, so
    // adding yields exactly three requests.
    server->answer(201, "[]");
    server->answer(200, "[" + registro.linha + "]");
    Controle<QPushButton>(janela.get(), DescritorDoCadastro(janela.get()).botaoAdicionar)->click();
    QCOMPARE(server->requests.size(), 3);
    const RecordingServer::Request inclusao = server->request(1);
    QCOMPARE(inclusao.method, "POST");
    QCOMPARE(inclusao.target, "/rest/v1/" + tabela.toUtf8());
    QCOMPARE(inclusao.headers.value("prefer"), "return=representation");
    QCOMPARE(inclusao.body, post);
    // The entry boxes are emptied for the next row.
    QVERIFY(Controle<QLineEdit>(janela.get(), "edtDescricao")->text().isEmpty());

    // Row 0 is the single row the reload returned.
    Editar(janela.get(), 0, "descricao", Aspas);
    Editar(janela.get(), 0, "ativo", false);
    // Only the PATCH reply is queued: a successful grid save does not read the list again, leaving
    // four requests in all.
    server->answer(200, "[" + registro.linha + "]");
    Clicar(janela.get(), 0, "Salvar");
    QCOMPARE(server->requests.size(), 4);
    const RecordingServer::Request alteracao = server->request(3);
    QCOMPARE(alteracao.method, "PATCH");
    // Only the row as it was loaded: a row another station saved since is left alone.
    QCOMPARE(alteracao.target, "/rest/v1/" + tabela.toUtf8() + "?id=eq.7&versao=eq.4");
    QCOMPARE(alteracao.headers.value("prefer"), "return=representation");
    QCOMPARE(alteracao.body, patch);
    // A save that succeeds records no dialog.
    QVERIFY(Dialogs::takeShown().isEmpty());
}

// Rows arrive in id order 1 to 4 but are shown sorted by comparing bytes: uppercase letters come
// before lowercase, and "Á", whose UTF-8 bytes lie above all ASCII, comes last, giving Beta, Zeta,
// abc, Ábaco rather than dictionary order.
void TestCadastroFinanceiro::loadSortsByBytesAndOnlyA200Loads() {
    Janela janela = abrir("extrato_plano_de_contas",
                          R"([{"id":1,"descricao":"abc"},{"id":2,"descricao":"Ábaco"},)"
                          R"({"id":3,"descricao":"Zeta"},{"id":4,"descricao":"Beta"}])");
    QCOMPARE(Descricoes(janela.get()), QStringList({"Beta", "Zeta", "abc", "Ábaco"}));

    // Shown again: loaded once, when first shown.
    janela->hide();
    janela->show();
    QCOMPARE(server->requests.size(), 1);

    // A 500 on an explicit Get() leaves the rows already shown; the empty 200 that follows does
    // replace them, showing that only a 200 reloads.
    server->answer(500, R"({"message":"x"})");
    janela->Get();
    QCOMPARE(Descricoes(janela.get()), QStringList({"Beta", "Zeta", "abc", "Ábaco"}));
    server->answer(200, "[]");
    janela->Get();
    QVERIFY(Descricoes(janela.get()).isEmpty());
}

// The bank account has a description but no bank number: adding shows the bank-number message and
// sends nothing, since the only request is still the load.
void TestCadastroFinanceiro::addChecksInOrderAndKeepsTheFlag() {
    Janela janela = abrir("contas_recebimento", "[]");
    Controle<QLineEdit>(janela.get(), "edtDescricao")->setText("Conta");
    Controle<QPushButton>(janela.get(), "btnAdicionar1")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Favor inserir o número do banco."});
    QCOMPARE(server->requests.size(), 1);
    // Clears the recorded dialogs so the next ShownTexts sees only what follows.
    Dialogs::takeShown();

    // A second window, opened while the first is still shown, queues and takes its own load reply.
    Janela tipos = abrir("tipo_pagamento", "[]");
    // The "pode dividir" box starts ticked, which is why the payment-type POST sends pode_dividir
    // true.
    auto* parcelar = Controle<QCheckBox>(tipos.get(), "cbPodeDividir");
    QVERIFY(parcelar->isChecked());
    Controle<QLineEdit>(tipos.get(), "edtDescricao")->setText("Pix");
    // A 500 on the POST gives a warning naming the status, and the typed description stays so the
    // user can retry.
    server->answer(500, "{}");
    Controle<QPushButton>(tipos.get(), "btnAdicionarProcedimentos")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             {"Erro ao adicionar tipo de pagamento.\nO servidor respondeu com o código 500."});
    QCOMPARE(Controle<QLineEdit>(tipos.get(), "edtDescricao")->text(), "Pix");
    Dialogs::takeShown();

    // Once adding succeeds, the description box is emptied but the checkbox keeps its state for
    // the next entry.
    server->answer(201, "[]");
    server->answer(200, "[]");
    Controle<QPushButton>(tipos.get(), "btnAdicionarProcedimentos")->click();
    QVERIFY(Controle<QLineEdit>(tipos.get(), "edtDescricao")->text().isEmpty());
    QVERIFY(parcelar->isChecked());
}

// Grid edits wait until the current row changes: two cells of row 0 become one PATCH carrying both
// fields. The reply holds a row, so the save counts as done, unlike the empty reply in
// `savedElsewhere`.
void TestCadastroFinanceiro::postingSendsEachEditOnce() {
    Janela janela = abrir("extrato_local_da_despesa",
                          R"([{"id":1,"descricao":"Clínica","ativo":true,"versao":0},)"
                          R"({"id":2,"descricao":"Loja","ativo":true,"versao":3}])");
    auto* grade = Grade(janela.get());

    // Two cells of one row, then another row: one PATCH.
    Editar(janela.get(), 0, "descricao", "Clínica nova");
    Editar(janela.get(), 0, "ativo", false);
    QCOMPARE(server->requests.size(), 1);
    server->answer(200, R"([{"id":1}])");
    grade->setCurrentIndex(grade->model()->index(1, 0));
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(server->request(1).body, R"({"descricao" : "Clínica nova","ativo" : "false"})");

    // "Salvar" on a row nobody edited sends nothing.
    Clicar(janela.get(), 1, "Salvar");
    QCOMPARE(server->requests.size(), 2);

    // An emptied description is refused as it is typed: its message, nothing sent, the stored
    // name stays.
    DigitarNaCelula(grade, 1, Coluna(janela.get(), "descricao"), "");
    Clicar(janela.get(), 1, "Salvar");
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Favor inserir o nome do local onde a despesa."});
    QCOMPARE(Tabela(janela.get())->value(1, "descricao").toString(), "Loja");

    // "Fechar" saves the row being edited, then closes.
    Editar(janela.get(), 1, "descricao", "Loja 2");
    server->answer(200, R"([{"id":2}])");
    Controle<QPushButton>(janela.get(), "btnFechar")->click();
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(server->request(2).target, "/rest/v1/extrato_local_da_despesa?id=eq.2&versao=eq.3");
    QVERIFY(!janela->isVisible());
}

// For 401 and 403 no warning is expected; for 409 the server's message follows "Erro ao salvar";
// the 500 with an empty body falls back to naming the status code.
void TestCadastroFinanceiro::refusedSaveShowsTheFooterAndTheStoredValue_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("aviso"); // none: the login dialog was the answer
    QTest::newRow("400, a value out of range")
        << 400 << QByteArray(R"({"code":"22003","message":"numeric field overflow"})")
        << "Erro ao salvar\nValor fora do limite.";
    QTest::newRow("401, the token expired")
        << 401 << QByteArray(R"({"message":"JWT expired"})") << QString();
    QTest::newRow("403, the auth service refuses the token")
        << 403 << QByteArray(R"({"code":403,"error_code":"bad_jwt","msg":"invalid JWT"})")
        << QString();
    QTest::newRow("500") << 500 << QByteArray()
                         << "Erro ao salvar\nO servidor respondeu com o código 500.";
    QTest::newRow("a name another type has")
        << 409
        << QByteArray(R"({"code":"PT409","message":"Não é possível inserir o dado porque ele já )"
                      R"(existe no sistema."})")
        << "Erro ao salvar\nNão é possível inserir o dado porque ele já existe no sistema.";
}

void TestCadastroFinanceiro::refusedSaveShowsTheFooterAndTheStoredValue() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, aviso);
    Janela janela = abrir("tipo_cirurgia_taxas",
                          R"([{"id":3,"descricao":"Pterígio","valor":650,"ativo":true}])");
    Editar(janela.get(), 0, "descricao", "Pterígio duplo");
    server->answer(status, resposta);
    Clicar(janela.get(), 0, "Salvar");
    // Load and PATCH only: a refused save does not read the list again.
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             aviso.isEmpty() ? QList<QString>{} : QList<QString>{aviso});
    Dialogs::takeShown();
    // The footer keeps the error text, and the table goes back to the stored "Pterígio" instead of
    // the typed "Pterígio duplo".
    QCOMPARE(Controle<QLabel>(janela.get(), "pnlRodape")->text(), "Erro ao salvar");
    QCOMPARE(Tabela(janela.get())->value(0, "descricao").toString(), "Pterígio");
    // "Fechar" then has nothing left to save and closes.
    Controle<QPushButton>(janela.get(), "btnFechar")->click();
    QCOMPARE(server->requests.size(), 2);
    QVERIFY(!janela->isVisible());
}

// A save that changed no row: the row is read to tell a change from a deletion elsewhere, said,
// and the list read again; the typed description waits on a row still there.
void TestCadastroFinanceiro::savedElsewhere_data() {
    QTest::addColumn<QByteArray>("agora"); // the row as read after the empty reply
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("depois"); // the row's description after; none: no row
    // The message gives the value now stored, 700 written as "700,00" with a decimal comma and two
    // places; the typed description survives on the reloaded row.
    QTest::newRow("changed elsewhere")
        << QByteArray(R"([{"id":3,"descricao":"Pterígio","valor":700,"ativo":true,"versao":6}])")
        << "Este tipo de cirurgia foi alterado em outra estação. Gravado agora: Valor: 700,00. O "
           "que você digitou continua na tela; confira e salve de novo."
        << "Pterígio duplo";
    QTest::newRow("deleted elsewhere")
        << QByteArray("[]")
        << "Este tipo de cirurgia foi apagado em outra estação; nada foi gravado." << QString();
}

void TestCadastroFinanceiro::savedElsewhere() {
    QFETCH(QByteArray, agora);
    QFETCH(QString, mensagem);
    QFETCH(QString, depois);
    Janela janela =
        abrir("tipo_cirurgia_taxas",
              R"([{"id":3,"descricao":"Pterígio","valor":650,"ativo":true,"versao":5}])");
    Editar(janela.get(), 0, "descricao", "Pterígio duplo");
    // Three replies in order: an empty array for the PATCH (no row matched id 3 with versao 5),
    // the row as read by id, and the list read again.
    server->answer(200, "[]");
    server->answer(200, agora);
    server->answer(200, agora);
    Clicar(janela.get(), 0, "Salvar");
    QCOMPARE(server->request(1).target, "/rest/v1/tipo_cirurgia_taxas?id=eq.3&versao=eq.5");
    QCOMPARE(server->request(2).method, "GET");
    // Read by id alone, without versao, so an empty reply means the row is gone and one row means
    // it was changed.
    QCOMPARE(server->request(2).target, "/rest/v1/tipo_cirurgia_taxas?select=*&id=eq.3");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {mensagem});
    Dialogs::takeShown();
    // The list is read again after the message, so QTRY_COMPARE runs the event loop until the
    // fourth request arrives or the wait times out.
    QTRY_COMPARE(server->requests.size(), 4);
    QCOMPARE(server->request(3).target, "/rest/v1/tipo_cirurgia_taxas?select=*&order=id");
    TMemoryTable* linhas = Tabela(janela.get());
    QTRY_COMPARE(linhas->recordCount(), depois.isEmpty() ? 0 : 1);
    if (!depois.isEmpty())
        QTRY_COMPARE(linhas->field("descricao").asString(), depois);
}

void TestCadastroFinanceiro::deletion_data() {
    // `sim` answers the confirmation; status 0 means nothing is sent, so no reply is queued.
    QTest::addColumn<bool>("sim");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QStringList>("restam");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("deleted") << true << 200 << QByteArray(R"([{"id":1}])")
                             << QStringList{"Pterígio"} << QString();
    // Refused: said, and the list read again.
    QTest::newRow("type with room fees")
        << true << 409 << QByteArray(R"({"code":"23503"})")
        << QStringList{"Facoemulsificação", "Pterígio"}
        << "Não foi possível apagar.\nHá dados associados a este registro. Veja se existe a "
           "opção para inativá-lo.";
    QTest::newRow("answered No") << false << 0 << QByteArray()
                                 << QStringList{"Facoemulsificação", "Pterígio"} << QString();
}

// Loaded as ids 3 then 1, but the byte sort puts "Facoemulsificação" ('F') before "Pterígio"
// ('P'), so grid row 0 is id 1 and the DELETE targets id=eq.1&versao=eq.2.
void TestCadastroFinanceiro::deletion() {
    QFETCH(bool, sim);
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QStringList, restam);
    QFETCH(QString, aviso);
    const QByteArray linhas =
        R"([{"id":3,"descricao":"Pterígio","valor":650,"ativo":true,"versao":0},)"
        R"({"id":1,"descricao":"Facoemulsificação","valor":1200,"ativo":true,"versao":2}])";
    Janela janela = abrir("tipo_cirurgia_taxas", linhas);
    Dialogs::setNextAnswer(sim);
    // A delete reply and a list reply, queued only when the user confirms; the list reply is used
    // only if the deletion is refused.
    if (status) {
        server->answer(status, resposta);
        server->answer(200, linhas);
    }
    Clicar(janela.get(), 0, "Apagar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {"Apagar o tipo de cirurgia Facoemulsificação"});
    // Requests: answering No sends only the load (1); a deletion adds the DELETE and drops the row
    // without reading again (2); a refusal adds the reload that restores both rows (3).
    QCOMPARE(server->requests.size(), !status ? 1 : aviso.isEmpty() ? 2 : 3);
    if (status) {
        const RecordingServer::Request apagar = server->request(1);
        QCOMPARE(apagar.method, "DELETE");
        QCOMPARE(apagar.target, "/rest/v1/tipo_cirurgia_taxas?id=eq.1&versao=eq.2");
        QCOMPARE(apagar.headers.value("prefer"), "return=representation");
    }
    QCOMPARE(Descricoes(janela.get()), restam);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             aviso.isEmpty() ? QList<QString>{} : QList<QString>{aviso});
}

// The window has no title-bar close button, and Escape does not close it.
void TestCadastroFinanceiro::escapeAndCloseBox() {
    Janela janela = abrir("extrato_plano_de_contas", "[]");
    QVERIFY(!(janela->windowFlags() & Qt::WindowCloseButtonHint));
    QTest::keyClick(janela.get(), Qt::Key_Escape);
    QVERIFY(janela->isVisible());

    // Typed and not added: "Fechar" asks before dropping it.
    Controle<QLineEdit>(janela.get(), "edtDescricao")->setText("Aluguel");
    // With text typed and not added, "Fechar" asks first; answering No keeps the window open.
    Dialogs::setNextAnswer(false);
    Controle<QPushButton>(janela.get(), "btnFechar")->click();
    QVERIFY(janela->isVisible());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question).size(), 1);
}

VESMA_TEST_MAIN(TestCadastroFinanceiro)

} // namespace tst_cadastrofinanceiro

#include "tst_cadastrofinanceiro.moc"
