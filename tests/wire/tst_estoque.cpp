// The stock windows against a recording back end: the bytes of each request they send, and
// what a refused or empty reply leaves on screen.
#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/estoque/frmcadastrodeprodutos.h"
#include "views/estoque/frmfabricantes.h"
#include "views/estoque/frmfornecedores.h"
#include "views/estoque/frmprodutosentrada.h"
#include "views/estoque/frmprodutosestoque.h"
#include "views/estoque/frmprodutossaida.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_estoque {

namespace {

// A choice made in a list as the user makes it (the window reacts to the user's choices only).
void Escolher(QComboBox* lista, const QString& texto) {
    // findText gives -1 for a text the list does not hold, and QVERIFY2 then fails the test with
    // that text as its message. QVERIFY2 returns only from this helper, so the caller goes on, but
    // the test is already marked failed.
    const int i = lista->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    // setCurrentIndex does not raise activated, so the signal is emitted by hand right after. The
    // order matters: a slot reading currentText must already see the new item.
    lista->setCurrentIndex(i);
    Q_EMIT lista->activated(i);
}

// Writes one cell of a grid's model the way an edit in the list would, addressing the column by
// field name. A bool goes in as a check state, so Editar(..., "ativo", false) stores Qt::Unchecked
// under CheckStateRole. Any other value goes through the model's default edit role. A refused
// write fails the test.
void Editar(const QObject* janela, const char* grade, int linha, const QString& campo,
            const QVariant& valor) {
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, grade));
    const QModelIndex index = modelo->index(linha, modelo->columnOf(campo));
    if (valor.typeId() == QMetaType::Bool)
        QVERIFY(modelo->setData(index, valor.toBool() ? Qt::Checked : Qt::Unchecked,
                                Qt::CheckStateRole));
    else
        QVERIFY(modelo->setData(index, valor));
}

// Fires the action cell of a row, such as "salvar" or "apagar", through the model's triggerAction.
// A false result fails the test.
void Clicar(const QObject* janela, const char* grade, int linha, const QString& campo) {
    TMemoryTableModel* modelo = ModeloDaGrade(Controle<QTableView>(janela, grade));
    QVERIFY(modelo->triggerAction(modelo->index(linha, modelo->columnOf(campo))));
}

// One product row as the back end returns it. Its bar code and notes are longer than twenty
// characters, so a test can show they travel back whole. Its "versao" of 2 is what a save or
// delete must name in its filter.
const QByteArray Produto =
    R"J({"id":5,"descricao":"Lente","codigo_barras":"7890000000011-LONGO-DEMAIS-PARA-VINTE",)J"
    R"J("forma_farmaceutica":"unidade(s)","conteudo":1,"conteudo_apresentacao":"unidade(s)",)J"
    R"J("qdade_minima":2,"aviso_vencimento":60,"tipo_produto":"Material","med_controlado":false,)J"
    R"J("ativo":true,"observacoes":"Nota de mais de vinte caracteres, inteira","versao":2})J";

// Batch 31 of product 5, with a balance of 8 and version 4. The product is embedded under
// "produtos", as the select=*,produtos(*) reads return it.
const QByteArray Lote = R"J({"id":31,"produto_id":5,"lote":"L-1","estoque":8,"preco_medio":350,)J"
                        R"J("data_validade":"2027-01-31","versao":4,"produtos":)J" +
                        Produto + "}";

// Exit 40 of the same batch, at version 2 and with the product embedded. The exit window's list
// and the version tests read it.
const QByteArray Saida = R"J({"id":40,"data":"2026-05-04","lote":"L-1","preco_custo":350,)J"
                         R"J("quantidade":1,"tipo_de_saida":"Perda","preco_venda":10,)J"
                         R"J("versao":2,"produtos":)J" +
                         Produto + "}";

} // namespace

// Each private slot is a Qt Test case, and each _data slot feeds rows to the slot of the same name
// without the suffix. Every case opens its window against the recording fixture and queues answers
// in the order the window will ask. It then checks the requests by index, what the dialogs
// recorded, and what the boxes show.
class TestEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and every data row, so request indices start again at 0 and
    // no queued answer carries over.
    void init() { server = std::make_unique<WireFixture>(); }
    void cleanup() { server.reset(); }
    void productInsertAndSaveBodies();
    void productPagesAskForTheirRange();
    void exitBodiesWithAndWithoutExpiry_data();
    void exitBodiesWithAndWithoutExpiry();
    void exitRefreshesTheBatchBalance();
    void closingWithTypingAsks();
    void entryNamesTheManufacturerShown();
    void entrySearchEndsBeforeTheDayAfter();
    void refusedEntryKeepsTheBoxes();
    void entryDeletedElsewhereIsSaid_data();
    void entryDeletedElsewhereIsSaid();
    void entriesShowThePackagePrice();
    void balanceFiltersAreEncoded();
    void correctionBodyAndFailures_data();
    void correctionBodyAndFailures();
    void typedNegativesAreRefusedOnScreen_data();
    void typedNegativesAreRefusedOnScreen();
    void rowSavesNameTheVersionRead_data();
    void rowSavesNameTheVersionRead();
    void deleteByAnotherStationIsNoSuccess_data();
    void deleteByAnotherStationIsNoSuccess();
    void companiesWriteAtivoTheirWay_data();
    void companiesWriteAtivoTheirWay();
    void postalCodeLookup_data();
    void postalCodeLookup();

private:
    // Opens the product register or the exit window, each holding a single row read from the
    // fixture.
    std::unique_ptr<QDialog> abrirComUmaLinha(bool produto);

    // Recorded requests and queued answers for the current case, replaced in init and dropped in
    // cleanup.
    std::unique_ptr<WireFixture> server;
};

void TestEstoque::productInsertAndSaveBodies() {
    // Queued before the window exists because its constructor reads the list at once; request(0)
    // is that read.
    server->answer(200, "[" + Produto + "]");
    TfrmCadastroDeProdutos janela;
    QCOMPARE(server->request(0).target, "/rest/v1/produtos?select=*&order=descricao.asc,id");

    // The quotes in the description show the insert body escapes them as JSON: Fio \"10-0\".
    Controle<QLineEdit>(janela, "edtDescricao")->setText("Fio \"10-0\"");
    Controle<QLineEdit>(janela, "edtCodigoBarras")->setText("789");
    Escolher(Controle<QComboBox>(janela, "cbFormaFarmaceutica"), "caixa(s)");
    Controle<QDoubleSpinBox>(janela, "edtConteudo")->setValue(12.5);
    Escolher(Controle<QComboBox>(janela, "cbConteudoApresentacao"), "unidade(s)");
    Escolher(Controle<QComboBox>(janela, "cbTipoProduto"), "Material");
    Controle<QDoubleSpinBox>(janela, "edtQuantidadeMinima")->setValue(3);
    // One answer for the insert and one for the list the window reads again after it.
    server->answer(201, "[]");
    server->answer(200, "[" + Produto + "]");
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    // The content of 12.5 goes out with two decimals as 12.50. The expiry warning goes out as 0
    // because it was never set, and this insert body has no ativo or med_controlado key.
    QCOMPARE(server->request(1).body,
             R"J({"descricao" : "Fio \"10-0\"","codigo_barras" : "789","forma_farmaceutica" : )J"
             R"J("caixa(s)","conteudo" : 12.50,"conteudo_apresentacao" : "unidade(s)",)J"
             R"J("qdade_minima" : 3,"aviso_vencimento" : 0,"tipo_produto" : "Material"})J");
    // The list read after the insert asks for the first page of 25 rows: items 0 to 24.
    QCOMPARE(server->request(2).headers.value("range"), "0-24");
    // The entry boxes start again, the minimum at 0; the page-size box still shows the size the
    // list is read in.
    QVERIFY(Controle<QLineEdit>(janela, "edtDescricao")->text().isEmpty());
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtQuantidadeMinima")->value(), 0.0);
    QCOMPARE(Controle<QComboBox>(janela, "cbTotalPorPagina")->currentText(), "25");

    // The whole stored bar code and notes go back with a change of another column.
    Editar(&janela, "dbProdutos", 0, "conteudo", 2.5);
    Editar(&janela, "dbProdutos", 0, "ativo", false);
    server->answer(200, "[" + Produto + "]");
    Clicar(&janela, "dbProdutos", 0, "salvar");
    // With the version in the filter, a row changed at another station since the read would not
    // match the PATCH.
    QCOMPARE(server->request(3).target, "/rest/v1/produtos?id=eq.5&versao=eq.2");
    // In this save body conteudo and the booleans appear as quoted strings ("2.50", "false"),
    // while the insert above wrote conteudo as a bare number.
    QCOMPARE(server->request(3).body,
             R"J({"codigo_barras" : "7890000000011-LONGO-DEMAIS-PARA-VINTE","forma_farmaceutica" )J"
             R"J(: "unidade(s)","conteudo" : "2.50","conteudo_apresentacao" : "unidade(s)",)J"
             R"J("qdade_minima" : 2,"aviso_vencimento" : 60,"ativo" : "false","med_controlado" : )J"
             R"J("false","observacoes" : "Nota de mais de vinte caracteres, inteira",)J"
             R"J("tipo_produto" : "Material"})J");

    // A row without its unit is not sent, and goes back to what is stored.
    Editar(&janela, "dbProdutos", 0, "conteudo_apresentacao", QString());
    // The empty unit is caught before any request. The count stays at the four requests made so
    // far, and the table's value returns to the stored "unidade(s)".
    Clicar(&janela, "dbProdutos", 0, "salvar");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             {"Favor inserir o tipo de apresentação do produto."});
    QCOMPARE(server->requests.size(), 4);
    QCOMPARE(Controle<TMemoryTable>(janela, "mProdutos")->value(0, "conteudo_apresentacao"),
             QVariant("unidade(s)"));
}

void TestEstoque::productPagesAskForTheirRange() {
    // Builds ten rows, P0 to P9, which exactly fill a page of ten, so the window must offer a next
    // page.
    QByteArray cheia = "[";
    for (int i = 0; i < 10; ++i)
        cheia += (i ? "," : "") + QByteArray(R"J({"id":)J") + QByteArray::number(i) +
                 R"J(,"descricao":"P)J" + QByteArray::number(i) + "\"}";
    cheia += "]";
    // An empty first read leaves both paging buttons disabled.
    server->answer(200, "[]");
    TfrmCadastroDeProdutos janela;
    auto* proxima = Controle<QPushButton>(janela, "btnProdutosSaidaNext");
    auto* anterior = Controle<QPushButton>(janela, "btnProdutosSaidaPrev");
    QVERIFY(!proxima->isEnabled() && !anterior->isEnabled());
    server->answer(200, cheia);
    // Choosing a page size of 10 reads the list again with a range of 0-9 counted in items. A full
    // page enables "next", and the first page keeps "previous" disabled.
    Escolher(Controle<QComboBox>(janela, "cbTotalPorPagina"), "10");
    QCOMPARE(server->request(1).headers.value("range"), "0-9");
    QCOMPARE(server->request(1).headers.value("range-unit"), "items");
    QVERIFY(proxima->isEnabled() && !anterior->isEnabled());
    server->answer(200, "[]");
    // Page two of ten asks for 10*1 = 10 through 19. The label shows them one-based as 11-20. The
    // empty reply disables "next", and "previous" is now enabled.
    proxima->click();
    QCOMPARE(server->request(2).headers.value("range"), "10-19");
    QCOMPARE(Controle<QLabel>(janela, "lblPaginacao")->text(), "11-20");
    QVERIFY(!proxima->isEnabled() && anterior->isEnabled());
}

void TestEstoque::exitBodiesWithAndWithoutExpiry_data() {
    // validade replaces the batch's expiry in the reply. corpo is the part of the exit body that
    // expiry should produce.
    QTest::addColumn<QByteArray>("validade");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("with expiry") << QByteArray(R"J("2027-01-31")J")
                                 << QByteArray(R"J(,"data_validade" : "2027-01-31")J");
    // A null expiry leaves the data_validade key out of the body altogether, not sent as null.
    QTest::newRow("without") << QByteArray("null") << QByteArray();
}

void TestEstoque::exitBodiesWithAndWithoutExpiry() {
    QFETCH(QByteArray, validade);
    QFETCH(QByteArray, corpo);
    // Answers for the two opening reads: the product list first, then the exit list.
    server->answer(200, "[" + Produto + "]");
    server->answer(200, "[]");
    TfrmProdutosSaida janela;
    // Newest first, so that the first page holds today's exits.
    QCOMPARE(server->request(1).target,
             "/rest/v1/produtos_saida?select=*,produtos(*)&order=data.desc,id.desc");
    // A copy of the batch with its expiry set from the row.
    QByteArray lote = Lote;
    lote.replace(R"J("2027-01-31")J", validade);
    server->answer(200, "[" + lote + "]");
    // Choosing the product reads its batches (request 2), filtered by product_id 5.
    Escolher(Controle<QComboBox>(janela, "cbProdutos"), "Lente");
    QCOMPARE(server->request(2).target,
             "/rest/v1/produtos_estoque?select=*,produtos(*)&produto_id=eq.5&order=id");
    // Choosing the batch fills the balance box from its estoque and its unit: 8 and "unidade(s)"
    // give "8 unidade(s)".
    Escolher(Controle<QComboBox>(janela, "cbLotes"), "L-1");
    QCOMPARE(Controle<QLineEdit>(janela, "edtEstoque")->text(), "8 unidade(s)");
    // "Uso comum " is matched with its trailing space as the list holds it, and it is sent the
    // same way.
    Escolher(Controle<QComboBox>(janela, "cbTipoDeSaida"), "Uso comum ");
    Controle<QDoubleSpinBox>(janela, "edtQuantidade")->setValue(0.5);
    Controle<QDateEdit>(janela, "data")->setDate(QDate(2026, 5, 4));
    // Answers for the insert, the exit list read again, and the batch list read again.
    server->answer(201, "[]");
    server->answer(200, "[]");
    server->answer(200, "[" + lote + "]");
    // Half a package takes a whole one from the batch: asked first.
    Dialogs::setNextAnswer(true);
    // The question is answered yes through setNextAnswer, so the exit goes on to be sent.
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Você fracionou o(a) Lente. Para dar saída no estoque desse produto, 1 unidade(s) "
              "será selecionado. Deseja prosseguir?"});
    // 0.5 goes out as 0.50. Both cost and sale price are the batch's average price of 350 written
    // as 350.00, the expiry part follows, and the bar code comes last.
    QCOMPARE(server->request(3).body,
             R"J({"produto_id" : 5,"data" : "2026-05-04","descricao" : "Lente","lote" : "L-1",)J"
             R"J("produto_estoque_id" : 31,"quantidade" : 0.50,"preco_custo" : 350.00,)J"
             R"J("tipo_de_saida" : "Uso comum ","preco_venda" : 350.00)J" +
                 corpo + R"J(,"codigo_barras" : "7890000000011-LONGO-DEMAIS-PARA-VINTE"})J");
}

// After an exit the batch shows the balance the back end moved; the boxes keep their values.
void TestEstoque::exitRefreshesTheBatchBalance() {
    // Opening reads: products, then exits.
    server->answer(200, "[" + Produto + "]");
    server->answer(200, "[]");
    TfrmProdutosSaida janela;
    // Answer for the batch read when the product is chosen.
    server->answer(200, "[" + Lote + "]");
    Escolher(Controle<QComboBox>(janela, "cbProdutos"), "Lente");
    Escolher(Controle<QComboBox>(janela, "cbLotes"), "L-1");
    Escolher(Controle<QComboBox>(janela, "cbTipoDeSaida"), "Perda");
    Controle<QDoubleSpinBox>(janela, "edtQuantidade")->setValue(2);
    // Insert, exit list, then the batch read again with a balance moved from 8 to 6.
    server->answer(201, "[]");
    server->answer(200, "[]");
    QByteArray depois = Lote;
    server->answer(200, "[" + depois.replace(R"("estoque":8)", R"("estoque":6)") + "]");
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    // Six requests in all: products, exits, batches, the POST, exits again and batches again. The
    // last one is the batch read checked next.
    QCOMPARE(server->requests.size(), 6);
    QCOMPARE(server->request(5).target,
             "/rest/v1/produtos_estoque?select=*,produtos(*)&produto_id=eq.5&order=id");
    QCOMPARE(Controle<QLineEdit>(janela, "edtEstoque")->text(), "6 unidade(s)");
    QCOMPARE(Controle<QComboBox>(janela, "cbLotes")->currentText(), "L-1");
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtQuantidade")->value(), 2.0);
}

// "Fechar" with a product typed or chosen and not added asks; "Não" keeps the window and what
// was typed.
void TestEstoque::closingWithTypingAsks() {
    // The register reads its product list when it is built.
    server->answer(200, "[" + Produto + "]");
    TfrmCadastroDeProdutos cadastro;
    cadastro.show();
    // With nothing typed, "Fechar" closes without any question.
    Controle<QPushButton>(cadastro, "btnFechar")->click(); // nothing typed: closes
    QVERIFY(!cadastro.isVisible());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {});
    cadastro.show();
    // keyClicks types with real key events, as a user would.
    QTest::keyClicks(Controle<QLineEdit>(cadastro, "edtDescricao"), "Fio 10-0");
    // The next question is answered "Não", so the window must stay open with the typed text.
    Dialogs::setNextAnswer(false);
    Controle<QPushButton>(cadastro, "btnFechar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Os dados digitados não foram adicionados. Fechar mesmo assim?"});
    QVERIFY(cadastro.isVisible());
    QCOMPARE(Controle<QLineEdit>(cadastro, "edtDescricao")->text(), "Fio 10-0");
    // The shown texts are taken here, so the exit window below is checked for its own question
    // only.
    Dialogs::takeShown();

    server->answer(200, "[" + Produto + "]");
    server->answer(200, "[]");
    TfrmProdutosSaida saida;
    saida.show();
    server->answer(200, "[" + Lote + "]");
    // Only choosing a product, with nothing typed, is enough for the exit window to ask before
    // closing.
    Escolher(Controle<QComboBox>(saida, "cbProdutos"), "Lente");
    Dialogs::setNextAnswer(false);
    Controle<QPushButton>(saida, "btnFechar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Os dados digitados não foram adicionados. Fechar mesmo assim?"});
    QVERIFY(saida.isVisible());
    // "Sim" closes the window.
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(saida, "btnFechar")->click();
    QVERIFY(!saida.isVisible());
}

namespace {

// Queues the entry window's three opening reads: products, manufacturers and entries. It then
// builds the window on the heap. The manufacturers come as Beta (id 3) before Alfa (id 2), so a
// test can see which id goes with which name.
std::unique_ptr<TfrmProdutosEntrada> AbrirEntrada(WireFixture& server) {
    server.answer(200, "[" + Produto + "]");
    server.answer(200, R"J([{"id":3,"razao_social":"Beta"},{"id":2,"razao_social":"Alfa"}])J");
    server.answer(200, "[]");
    return std::make_unique<TfrmProdutosEntrada>();
}

} // namespace

// The manufacturer sent is the one the box shows: none when the box was emptied (0, which the
// back end stores as no manufacturer), never one the user did not choose.
void TestEstoque::entryNamesTheManufacturerShown() {
    auto janela = AbrirEntrada(*server);
    // Only active products of type Material are offered. Manufacturers come sorted by name, then
    // id, and entries newest first.
    QCOMPARE(server->request(0).target,
             "/rest/v1/produtos?select=*&tipo_produto=eq.Material&ativo=is.true&order=id");
    QCOMPARE(server->request(1).target, "/rest/v1/produtos_fabricantes?select=id,razao_social,"
                                        "ativo&ativo=is.true&order=razao_social.asc,id");
    QCOMPARE(server->request(2).target, "/rest/v1/produtos_entrada?select=*,produtos_fabricantes("
                                        "id,razao_social)&order=created_at.desc,id");
    // An entry counts at least one unit.
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtQuantidade")->value(), 1.0);
    // Fills every box, queues the insert and list answers, and clicks add. It returns the body of
    // the second-to-last request, the POST, because the list read follows it. On the first call
    // that is request 3, with request 4 being the read.
    const auto preencher = [&](const QString& fabricante) {
        Escolher(Controle<QComboBox>(janela, "cbProdutos"), "Lente");
        Escolher(Controle<QComboBox>(janela, "cbFabricantes"), fabricante);
        Controle<QDateEdit>(janela, "data")->setDate(QDate(2026, 5, 4));
        Controle<QLineEdit>(janela, "edtLote")->setText("L-9");
        Controle<QDoubleSpinBox>(janela, "edtQuantidade")->setValue(6);
        Controle<QDoubleSpinBox>(janela, "edtPrecoCompra")->setValue(2100);
        server->answer(201, "[]");
        server->answer(200, "[]");
        Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
        return server->request(server->requests.size() - 2).body;
    };
    // "Beta" gives fabricante_id 3 from the reply. Invoice fields that were not filled go as empty
    // strings, and the two unset dates go as null.
    QCOMPARE(preencher("Beta"),
             R"J({"produto_id" : 5,"fabricante_id" : 3,"data" : "2026-05-04","descricao" : )J"
             R"J("Lente","lote" : "L-9","quantidade" : 6,"preco_compra" : 2100.00,)J"
             R"J("forma_farmaceutica" : "unidade(s)","conteudo" : 1.00,"conteudo_apresentacao" )J"
             R"J(: "unidade(s)","nf_numero" : "","nf_serie" : "","data_fabricacao" : null,)J"
             R"J("data_validade" : null,"codigo_barras" : )J"
             R"J("7890000000011-LONGO-DEMAIS-PARA-VINTE"})J");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Produto inserido com sucesso!"});
    // The boxes were cleared: the manufacturer box is empty again, the quantity back at 1.
    QVERIFY(Controle<QComboBox>(janela, "cbFabricantes")->currentText().isEmpty());
    QCOMPARE(Controle<QDoubleSpinBox>(janela, "edtQuantidade")->value(), 1.0);
    // findText("") succeeds, so the list holds an empty item; choosing it sends fabricante_id 0.
    QVERIFY(preencher("").contains(R"J("fabricante_id" : 0,)J"));
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>(2, "Produto inserido com sucesso!"));
}

void TestEstoque::entrySearchEndsBeforeTheDayAfter() {
    auto janela = AbrirEntrada(*server);
    // The end date of 31 March becomes lt.2026-04-01, so every entry of the last day is included.
    Controle<QDateEdit>(janela, "dataInicioPesquisar")->setDate(QDate(2026, 3, 1));
    Controle<QDateEdit>(janela, "dataFimPesquisar")->setDate(QDate(2026, 3, 31));
    Escolher(Controle<QComboBox>(janela, "cbFabricantesPesquisar"), "Alfa");
    // In the lot filter the space is written as +, the slash as %2F and ç as its UTF-8 bytes,
    // %C3%A7.
    Controle<QLineEdit>(janela, "edtLotePesquisar")->setText("L 1/ç");
    server->answer(200, "[]");
    // "Button1" runs the search; its reply is request 3, after the three opening reads.
    Controle<QPushButton>(janela, "Button1")->click();
    // The manufacturer filter on the embedded table is paired with
    // produtos_fabricantes=not.is.null. In PostgREST that drops entries whose manufacturer does
    // not match, rather than returning them with a null manufacturer.
    QCOMPARE(server->request(3).target,
             "/rest/v1/produtos_entrada?select=*,produtos_fabricantes(id,razao_social)"
             "&data=gte.2026-03-01&data=lt.2026-04-01&lote=eq.L+1%2F%C3%A7"
             "&produtos_fabricantes.razao_social=eq.Alfa&produtos_fabricantes=not.is.null"
             "&order=created_at.desc,id");
}

void TestEstoque::refusedEntryKeepsTheBoxes() {
    auto janela = AbrirEntrada(*server);
    Escolher(Controle<QComboBox>(janela, "cbProdutos"), "Lente");
    Controle<QLineEdit>(janela, "edtLote")->setText("L-9");
    Controle<QDoubleSpinBox>(janela, "edtQuantidade")->setValue(6);
    Controle<QDoubleSpinBox>(janela, "edtPrecoCompra")->setValue(10);
    // 23503 is PostgreSQL's foreign-key violation code. The warning below words it as a missing
    // linked record and does not show the reply's message "x".
    server->answer(409, R"J({"code":"23503","message":"x"})J");
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    // The add is a POST asking for the stored row back through prefer: return=representation.
    QCOMPARE(server->request(3).method, "POST");
    QCOMPARE(server->request(3).headers.value("prefer"), "return=representation");
    // The refusal in words: the window's text, then the reason.
    QCOMPARE(
        ShownTexts(Dialogs::Kind::Warning),
        {"Não foi possível incluir a entrada.\nO registro a que ele se liga não existe mais."});
    // After the refusal the typed lot and the chosen product are still in their boxes.
    QCOMPARE(Controle<QLineEdit>(janela, "edtLote")->text(), "L-9");
    QCOMPARE(Controle<QComboBox>(janela, "cbProdutos")->currentText(), "Lente");
}

void TestEstoque::entryDeletedElsewhereIsSaid_data() {
    // The first reply answers the delete; any others answer the reads that follow it.
    QTest::addColumn<QList<QByteArray>>("respostas"); // the delete's, then any reads
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QList<QString>>("mensagens");
    const QString apagar = "DELETE /rest/v1/produtos_entrada?id=eq.1";
    // A reply holding the deleted row means the delete worked. It makes one request and shows no
    // message.
    QTest::newRow("deleted") << QList<QByteArray>{R"([{"id":1}])"} << QStringList{apagar}
                             << QList<QString>{};
    // The table keeps no version: the row asked back tells a deletion from one already made.
    QTest::newRow("deleted elsewhere already")
        << QList<QByteArray>{"[]", "[]", "[]"}
        << QStringList{apagar, "GET /rest/v1/produtos_entrada?select=*&id=eq.1",
                       "GET /rest/v1/produtos_entrada?select=*,produtos_fabricantes(id,"
                       "razao_social)&order=created_at.desc,id"}
        << QList<QString>{"Esta entrada foi apagada em outra estação; nada foi gravado."};
}

// Each row compares the exact requests after the click, method and target, with the messages
// shown.
void TestEstoque::entryDeletedElsewhereIsSaid() {
    QFETCH(QList<QByteArray>, respostas);
    QFETCH(QStringList, pedidos);
    QFETCH(QList<QString>, mensagens);
    auto janela = AbrirEntrada(*server);
    // The entry list is read once more so the grid holds entry 1 to delete.
    server->answer(200, R"J([{"id":1,"data":"2026-03-02","lote":"L-1","quantidade":10}])J");
    janela->Get_ProdutosEntrada();
    // Requests before this count belong to the setup; only those after it are compared.
    const qsizetype antes = server->requests.size();
    for (const QByteArray& resposta : respostas)
        server->answer(200, resposta);
    // The delete question is answered yes.
    Dialogs::setNextAnswer(true);
    Clicar(janela.get(), "gridProdutosEntrada", 0, "apagar");
    QStringList feitos;
    for (qsizetype i = antes; i < server->requests.size(); ++i)
        feitos << QString::fromUtf8(server->request(i).method + ' ' + server->request(i).target);
    QCOMPARE(feitos, pedidos);
    // Asking for the deleted row back is what lets an empty reply tell a delete made elsewhere
    // from one made here.
    QCOMPARE(server->request(antes).headers.value("prefer"), "return=representation");
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), mensagens);
    // In both rows the table ends empty: either the deleted row is gone, or the list read again
    // returned nothing.
    QVERIFY(Controle<TMemoryTable>(janela, "mProdutosEntrada")->isEmpty());
}

void TestEstoque::entriesShowThePackagePrice() {
    auto janela = AbrirEntrada(*server);
    // Two entries with the same quantity and price. The first has a content of 5 and an embedded
    // manufacturer; the second has a content of 0 and no manufacturer.
    server->answer(200, R"J([{"id":1,"data":"2026-03-02","quantidade":10,"preco_compra":150,)J"
                        R"J("conteudo":5,"produtos_fabricantes":{"id":2,"razao_social":"Alfa"}},)J"
                        R"J({"id":2,"data":"2026-03-01","quantidade":10,"preco_compra":150,)J"
                        R"J("conteudo":0,"produtos_fabricantes":null}])J");
    janela->Get_ProdutosEntrada();
    auto* grade = Controle<QTableView>(janela, "gridProdutosEntrada");
    TMemoryTableModel* modelo = ModeloDaGrade(grade);
    const int preco = modelo->columnOf("preco_conteudo");
    // The first row's package price is shown with a decimal comma as 15,00, and its manufacturer
    // name comes from the embedded object.
    QCOMPARE(modelo->index(0, preco).data().toString(), "15,00");
    QCOMPARE(modelo->index(0, modelo->columnOf("fabricante_razao_social")).data().toString(),
             "Alfa");
    // With a content of 0 the package price cell is left empty.
    QCOMPARE(modelo->index(1, preco).data().toString(), "");
}

void TestEstoque::balanceFiltersAreEncoded() {
    // The first product is renamed to an accented name, and the second becomes a Medicamento. This
    // gives one filter value needing percent-encoding and one type to filter by.
    server->answer(200, "[" + QByteArray(Produto).replace("Lente", "Colírio anestésico") + "," +
                            QByteArray(Produto).replace("Material", "Medicamento") + "]");
    server->answer(200, "[" + Lote + "]");
    TfrmProdutosEstoque janela;
    // The batch list is read when the window opens, after the products.
    QCOMPARE(server->request(1).target, "/rest/v1/produtos_estoque?select=*,produtos(*)&order=id");
    server->answer(200, "[]");
    // Choosing a type reads the batches again (request 2).
    Escolher(Controle<QComboBox>(janela, "cbTipoProdutos"), "Medicamento");
    server->answer(200, "[]");
    Escolher(Controle<QComboBox>(janela, "cbProdutos"), "Colírio anestésico");
    // Each filter on the embedded product is written with its own produtos=not.is.null. Accented
    // letters go as UTF-8 percent bytes and the space as +.
    QCOMPARE(server->request(3).target,
             "/rest/v1/produtos_estoque?select=*,produtos(*)"
             "&produtos.descricao=eq.Col%C3%ADrio+anest%C3%A9sico&produtos=not.is.null"
             "&produtos.tipo_produto=eq.Medicamento&produtos=not.is.null&order=id");
    server->answer(200, "[]");
    // Choosing the empty product drops its filter; the type filter stays.
    Escolher(Controle<QComboBox>(janela, "cbProdutos"), "");
    QCOMPARE(server->request(4).target, "/rest/v1/produtos_estoque?select=*,produtos(*)"
                                        "&produtos.tipo_produto=eq.Medicamento"
                                        "&produtos=not.is.null&order=id");
}

void TestEstoque::correctionBodyAndFailures_data() {
    // status and resposta answer the PATCH. rodape is the expected footer, pedidos the request
    // count to wait for, and aviso the expected warning, if any.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("rodape");
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<QString>("aviso");
    QTest::newRow("saved") << 200 << "[" + Lote + "]"
                           << "" << 3 << QString();
    // A reply without a message is worded by its status code, here 500.
    QTest::newRow("server error") << 500 << QByteArray("{}") << "Erro ao salvar" << 3
                                  << "Erro ao salvar\nO servidor respondeu com o código 500.";
    // 23514 is PostgreSQL's check-constraint code; the warning carries the reply's message after
    // the window's text.
    QTest::newRow("conflict") << 409
                              << QByteArray(R"({"code":"23514","message":"O estoque não pode )"
                                            R"(ficar abaixo de zero."})")
                              << "Erro ao salvar" << 3
                              << "Erro ao salvar\nO estoque não pode ficar abaixo de zero.";
    // The batch moved since it was read: nothing was written, the batch and then the list are
    // read again.
    QTest::newRow("moved meanwhile") << 200 << QByteArray("[]") << "" << 5 << QString();
}

void TestEstoque::correctionBodyAndFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, rodape);
    QFETCH(int, pedidos);
    QFETCH(QString, aviso);
    server->answer(200, "[" + Produto + "]");
    server->answer(200, "[" + Lote + "]");
    TfrmProdutosEstoque janela;
    // The balance is set to 8, the value already stored, and the lot gets quotes, to check the
    // JSON escaping of the body.
    Editar(&janela, "gridProdutosEstoque", 0, "estoque", 8);
    Editar(&janela, "gridProdutosEstoque", 0, "lote", "L-\"1\"");
    // The PATCH reply is followed by two batch reads, which only the "moved meanwhile" row goes on
    // to use.
    server->answer(status, resposta);
    server->answer(200, "[" + Lote + "]");
    server->answer(200, "[" + Lote + "]");
    Clicar(&janela, "gridProdutosEstoque", 0, "salvar");
    // Waits, because the reads after an empty reply may come later through the event loop.
    QTRY_COMPARE(server->requests.size(), pedidos);
    // The correction names batch 31 and the version 4 that was read.
    QCOMPARE(server->request(2).target, "/rest/v1/produtos_estoque?id=eq.31&versao=eq.4");
    QCOMPARE(server->request(2).body,
             R"J({"lote" : "L-\"1\"","preco_medio" : 350.00,"estoque" : 8})J");
    QCOMPARE(Controle<QLabel>(janela, "pnlRodape")->text(), rodape);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             aviso.isEmpty() ? QList<QString>{} : QList<QString>{aviso});
    // With 5 requests, the batch was read again by id (request 3) before the list, and one message
    // told the user about it.
    if (pedidos == 5) {
        QCOMPARE(server->request(3).target, "/rest/v1/produtos_estoque?select=*&id=eq.31");
        QCOMPARE(ShownTexts(Dialogs::Kind::Message).size(), 1);
        // What was typed is there again, waiting for another "Salvar".
        QCOMPARE(Controle<TMemoryTable>(janela, "mProdutosEstoque")->field("lote").asString(),
                 "L-\"1\"");
    }
}

void TestEstoque::typedNegativesAreRefusedOnScreen_data() {
    // janela picks the window: "estoque" for the balance window, "produtos" for the register,
    // "saida" for exits. texto is what gets typed into the cell.
    QTest::addColumn<QString>("janela");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("batch's balance") << "estoque"
                                     << "gridProdutosEstoque"
                                     << "estoque"
                                     << "-3";
    QTest::newRow("batch's average price") << "estoque"
                                           << "gridProdutosEstoque"
                                           << "preco_medio"
                                           << "-5,00";
    QTest::newRow("product's minimum") << "produtos"
                                       << "dbProdutos"
                                       << "qdade_minima"
                                       << "-1";
    QTest::newRow("exit's price") << "saida"
                                  << "gridProdutosSaida"
                                  << "preco_venda"
                                  << "-5";
}

// What counts or prices stock is never negative, as the back end has it: typed with keys into
// the list, it is refused on screen, the stored value stays, and "Salvar" sends nothing.
void TestEstoque::typedNegativesAreRefusedOnScreen() {
    QFETCH(QString, janela);
    QFETCH(QString, grade);
    QFETCH(QString, campo);
    QFETCH(QString, texto);
    // The balance window queues its own opening reads; the others come from abrirComUmaLinha,
    // where "saida" opens the exit window.
    std::unique_ptr<QDialog> frm;
    if (janela == "estoque") {
        server->answer(200, "[" + Produto + "]");
        server->answer(200, "[" + Lote + "]");
        frm = std::make_unique<TfrmProdutosEstoque>();
    } else {
        frm = abrirComUmaLinha(janela == "produtos");
    }
    // Typing into a cell needs a shown, exposed window, because the keys and clicks below are real
    // events on the view.
    frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm.get()));
    auto* grid = Controle<QTableView>(*frm, qPrintable(grade));
    const int coluna = ColunaDaGrade(grid, campo);
    // The cell's text before typing is kept to show it is unchanged after the refusal.
    const QString antes = grid->model()->index(0, coluna).data().toString();
    const qsizetype pedidos = server->requests.size();
    DigitarNaCelula(grid, 0, coluna, texto);
    // The refusal names what was typed, e.g. "Valor inválido: -3".
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {"Valor inválido: " + texto});
    QCOMPARE(grid->model()->index(0, coluna).data().toString(), antes);
    // Clicking the "salvar" cell must send nothing: the request count stays as it was before
    // typing.
    ClicarNaCelula(grid, 0, ColunaDaGrade(grid, "salvar"));
    QCOMPARE(server->requests.size(), pedidos);
    frm->hide();
}

// The product register and the exit window, each with its row acted on here or already
// changed (or deleted) at another station.
void TestEstoque::rowSavesNameTheVersionRead_data() {
    // produto picks the register or the exit window; outraEstacao makes the save's reply empty, as
    // when another station changed the row first.
    QTest::addColumn<bool>("produto");
    QTest::addColumn<bool>("outraEstacao");
    QTest::newRow("product") << true << false;
    QTest::newRow("product, other station") << true << true;
    QTest::newRow("exit") << false << false;
    QTest::newRow("exit, other station") << false << true;
}

// Opens the product register or the exit window over one row.
std::unique_ptr<QDialog> TestEstoque::abrirComUmaLinha(bool produto) {
    // The register reads only its products, while the exit window reads products and then exits.
    // The caller owns the returned window.
    if (produto) {
        server->answer(200, "[" + Produto + "]");
        return std::make_unique<TfrmCadastroDeProdutos>();
    }
    server->answer(200, "[" + Produto + "]");
    server->answer(200, "[" + Saida + "]");
    return std::make_unique<TfrmProdutosSaida>();
}

// A save names the version the list read, and the next one the version the save stored. A
// reply with no row wrote nothing: it is never taken for a save; the row shows as stored now,
// with what the user typed on it again, and the next save names the version read now.
void TestEstoque::rowSavesNameTheVersionRead() {
    QFETCH(bool, produto);
    QFETCH(bool, outraEstacao);
    // The reply with no row stands for a row changed at another station.
    const bool alterada = outraEstacao;
    const QByteArray linha = produto ? Produto : Saida;
    // A copy of the shown row with "versao":2 replaced, e.g. comVersao(3) is the row as this save
    // stored it.
    const auto comVersao = [&](int versao) {
        QByteArray outra = linha;
        return "[" + outra.replace(R"("versao":2)", "\"versao\":" + QByteArray::number(versao)) +
               "]";
    };
    const char* const grade = produto ? "dbProdutos" : "gridProdutosSaida";
    const char* const tabela = produto ? "mProdutos" : "mProdutosSaida";
    const QString campo = produto ? "qdade_minima" : "tipo_de_saida";
    // The user's change: a minimum of 9 for the product, or the exit type "Venda".
    const QVariant digitado = produto ? QVariant(9) : QVariant("Venda");
    const QString caminho =
        produto ? "/rest/v1/produtos?id=eq.5" : "/rest/v1/produtos_saida?id=eq.40";
    // The other station's change, in a column the user did not touch.
    QByteArray depois = linha;
    if (produto)
        depois.replace(R"("tipo_produto":"Material")", R"("tipo_produto":"Medicamento")");
    else
        depois.replace(R"("preco_venda":10)", R"("preco_venda":12)");
    depois = "[" + depois.replace(R"("versao":2)", R"("versao":5)") + "]";

    const std::unique_ptr<QDialog> janela = abrirComUmaLinha(produto);
    const int antes = int(server->requests.size());
    Editar(janela.get(), grade, 0, campo, digitado);
    // A changed row gets an empty reply to its PATCH; otherwise the reply is the stored row at
    // version 3.
    server->answer(200, alterada ? QByteArray("[]") : comVersao(3));
    // Two reads for the path after an empty reply: the row by id, then the list.
    server->answer(200, depois);
    server->answer(200, depois);
    Clicar(janela.get(), grade, 0, "salvar");
    // The save is a PATCH naming the version 2 that was read. The version is never written in the
    // body.
    QCOMPARE(server->request(antes).method, "PATCH");
    QCOMPARE(server->request(antes).target, caminho + "&versao=eq.2");
    QVERIFY(!server->request(antes).body.contains("versao"));
    auto* linhas = Controle<TMemoryTable>(*janela, tabela);
    if (alterada) {
        // After the empty reply come the row read by id, e.g. /rest/v1/produtos?select=*&id=eq.5,
        // and then the list read.
        QTRY_COMPARE(server->requests.size(), antes + 3);
        QCOMPARE(server->request(antes + 1).target,
                 caminho.section('?', 0, 0) + "?select=*&" + caminho.section('?', 1));
        QCOMPARE(server->request(antes + 2).method, "GET");
        QCOMPARE(ShownTexts(Dialogs::Kind::Message).size(), 1);
        QVERIFY(ShownTexts(Dialogs::Kind::Message).first().contains("em outra estação"));
        // The row shows the other station's column, with 12 written as 12.00, and the user's edit
        // put back on it.
        QCOMPARE(linhas->field(campo).asString(), digitado.toString());
        QCOMPARE(linhas->field(produto ? "tipo_produto" : "preco_venda").asString(),
                 produto ? "Medicamento" : "12.00");
    }
    // The second save's reply is the row at version 7.
    server->answer(200, comVersao(7));
    Editar(janela.get(), grade, 0, campo, digitado);
    Clicar(janela.get(), grade, 0, "salvar");
    // The second save names version 5 when it was read again after the other station's change, or
    // 3 when the first save stored it.
    QCOMPARE(server->request(server->requests.size() - 1).target,
             caminho + (alterada ? "&versao=eq.5" : "&versao=eq.3"));
}

void TestEstoque::deleteByAnotherStationIsNoSuccess_data() {
    // The same four rows: product or exit, each deleted here or already deleted at another
    // station.
    rowSavesNameTheVersionRead_data();
}

// A delete asks for the deleted row back: with none, another station deleted it first, and the
// list is read again instead of taking the click for a delete.
void TestEstoque::deleteByAnotherStationIsNoSuccess() {
    QFETCH(bool, produto);
    QFETCH(bool, outraEstacao);
    const bool jaApagada = outraEstacao;
    const QByteArray linha = produto ? Produto : Saida;
    const std::unique_ptr<QDialog> janela = abrirComUmaLinha(produto);
    auto* linhas = Controle<TMemoryTable>(*janela, produto ? "mProdutos" : "mProdutosSaida");
    const int antes = int(server->requests.size());
    // An already deleted row gives the delete an empty reply; otherwise the reply holds the row.
    server->answer(200, jaApagada ? QByteArray("[]") : "[" + linha + "]");
    server->answer(200, "[]");
    server->answer(200, "[]");
    Dialogs::setNextAnswer(true);
    Clicar(janela.get(), produto ? "dbProdutos" : "gridProdutosSaida", 0, "apagar");
    // The delete names the id with the version read, and asks for the row back with
    // return=representation.
    QCOMPARE(server->request(antes).method, "DELETE");
    QCOMPARE(server->request(antes).target, produto
                                                ? "/rest/v1/produtos?id=eq.5&versao=eq.2"
                                                : "/rest/v1/produtos_saida?id=eq.40&versao=eq.2");
    QCOMPARE(server->request(antes).headers.value("prefer"), "return=representation");
    // Either way the table ends empty: the row is removed, or the list read again returns nothing.
    QCOMPARE(linhas->recordCount(), 0);
    const QStringList avisos = ShownTexts(Dialogs::Kind::Message);
    // An empty reply starts two reads, and one message says the row was deleted at another
    // station.
    if (jaApagada) {
        QTRY_COMPARE(server->requests.size(), antes + 3);
        QCOMPARE(server->request(antes + 1).method, "GET");
        QCOMPARE(server->request(antes + 2).method, "GET");
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos.first().contains("apagad"));
        QVERIFY(avisos.first().contains("em outra estação"));
    } else {
        // A delete that returned its row makes no further request and shows nothing.
        QCOMPARE(server->requests.size(), antes + 1);
        QVERIFY(avisos.isEmpty());
    }
}

void TestEstoque::companiesWriteAtivoTheirWay_data() {
    QTest::addColumn<bool>("fabricantes");
    QTest::addColumn<QByteArray>("ativo");
    // Manufacturers write ativo as a JSON boolean, and suppliers as the quoted string "false".
    QTest::newRow("manufacturers") << true << QByteArray(R"J("ativo" : false})J");
    QTest::newRow("suppliers") << false << QByteArray(R"J("ativo" : "false"})J");
}

void TestEstoque::companiesWriteAtivoTheirWay() {
    QFETCH(bool, fabricantes);
    QFETCH(QByteArray, ativo);
    const QByteArray linha =
        R"J({"id":4,"razao_social":"Zeta","cnpj":"1","ativo":true,"versao":1})J";
    server->answer(200, "[" + linha + "]");
    // Both windows share this base, so the rest of the test runs the same for either one.
    std::unique_ptr<TCadastroDeEmpresas> janela;
    if (fabricantes)
        janela = std::make_unique<TfrmFabricantes>();
    else
        janela = std::make_unique<TfrmFornecedores>();
    janela->show();
    const QByteArray tabela = fabricantes ? "produtos_fabricantes" : "fornecedores";
    // Manufacturers are read in name order, suppliers in id order.
    QCOMPARE(server->request(0).target,
             fabricantes ? "/rest/v1/produtos_fabricantes?select=*&order=razao_social.asc,id"
                         : "/rest/v1/fornecedores?select=*&order=id");

    Controle<QLineEdit>(janela, "edtRazaoSocial")->setText("Nova");
    // The notes' line break is checked to travel as \n in the insert body.
    Controle<QPlainTextEdit>(janela, "mmObservacoes")->setPlainText("linha 1\nlinha 2");
    server->answer(201, "[]");
    server->answer(200, "[" + linha + "]");
    Controle<QPushButton>(janela, "btnAdicionar")->click();
    // Every box left untouched goes as an empty string.
    QCOMPARE(
        server->request(1).body,
        R"J({"razao_social" : "Nova","cnpj" : "","email" : "","telefone01" : "",)J"
        R"J("telefone02" : "","cep" : "","endereco" : "","observacoes" : "linha 1\nlinha 2"})J");
    // After the add the notes box still holds what was typed.
    QCOMPARE(Controle<QPlainTextEdit>(janela, "mmObservacoes")->toPlainText(), "linha 1\nlinha 2");

    const char* grade = fabricantes ? "gridFabricantes" : "gridFornecedores";
    Editar(janela.get(), grade, 0, "ativo", false);
    // The PATCH is refused with a message; request 3 follows the list read, the POST and the list
    // read again.
    server->answer(500, R"J({"message":"falhou"})J");
    Clicar(janela.get(), grade, 0, "salvar");
    QCOMPARE(server->request(3).target, "/rest/v1/" + tabela + "?id=eq.4&versao=eq.1");
    // The body ends with the stored empty notes and then ativo, written the way the table writes
    // it.
    QVERIFY(server->request(3).body.endsWith(",\"observacoes\" : \"\"," + ativo));
    QCOMPARE(Controle<QLabel>(janela, "pnlRodape")->text(), "Erro ao salvar alterações.");
    // A refusal is said in words, never as the reply's text.
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning), {"Erro ao salvar alterações.\nfalhou"});
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), {});
    Dialogs::takeShown();

    // A stored row says nothing.
    Editar(janela.get(), grade, 0, "ativo", false);
    // A PATCH reply holding the row counts as saved: the footer is emptied and no dialog is
    // recorded.
    server->answer(200, R"J([{"id":4,"ativo":false,"versao":2}])J");
    Clicar(janela.get(), grade, 0, "salvar");
    QCOMPARE(server->requests.size(), 5);
    QCOMPARE(Controle<QLabel>(janela, "pnlRodape")->text(), QString());
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestEstoque::postalCodeLookup_data() {
    // status is the lookup's reply code, and 0 means no request is expected. endereco is the
    // address box afterwards, and mensagem the message, if any.
    QTest::addColumn<QString>("cep");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<QString>("mensagem");
    const QByteArray todos = R"J({"logradouro":"Avenida Paulista","bairro":"Bela Vista",)J"
                             R"J("complemento":"lado par","localidade":"São Paulo","uf":"SP"})J";
    // All five parts are joined as street, district, complement and city, then " - " and the
    // state.
    QTest::newRow("all five") << "01310-100" << 200 << todos
                              << "Avenida Paulista, Bela Vista, lado par, São Paulo - SP"
                              << "";
    // A missing district and an empty complement still leave their places, giving "Rua A, , X -
    // MG".
    QTest::newRow("no district, empty complement")
        << "01310100" << 200
        << QByteArray(R"J({"logradouro":"Rua A","complemento":"","localidade":"X","uf":"MG"})J")
        << "Rua A, , X - MG"
        << "";
    // An "erro" reply, a failing service and a code without eight digits all leave the box at
    // "antes" and show the same message.
    QTest::newRow("unknown code") << "99999-999" << 200 << QByteArray(R"J({"erro":"true"})J")
                                  << "antes"
                                  << "CEP não localizado.";
    QTest::newRow("service failing") << "01310-100" << 500 << QByteArray() << "antes"
                                     << "CEP não localizado.";
    QTest::newRow("not eight digits") << "0131-010" << 0 << QByteArray() << "antes"
                                      << "CEP não localizado.";
}

void TestEstoque::postalCodeLookup() {
    QFETCH(QString, cep);
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    // The settings point cepUrl at the fixture's url, so the postal-code lookup reaches the
    // recording back end.
    const SettingsFolder pasta(("[Geral]\ncepUrl=" + server->url()).toUtf8());
    // The supplier list read when the window opens.
    server->answer(200, "[]");
    TfrmFornecedores janela;
    janela.show();
    Controle<QLineEdit>(janela, "edtCEP")->setText(cep);
    Controle<QLineEdit>(janela, "edtEndereco")->setText("antes");
    // An answer is queued only when a request is expected.
    if (status)
        server->answer(status, resposta);
    Controle<QPushButton>(janela, "SpeedButton1")->click();
    // A code that is not eight digits makes no request beyond the opening read.
    QCOMPARE(server->requests.size(), status ? 2 : 1);
    if (status) {
        QString digitos = cep;
        // The dash is dropped before the code goes into the path, e.g. 01310-100 becomes
        // /ws/01310100/json/.
        QCOMPARE(server->request(1).target, "/ws/" + digitos.remove('-').toUtf8() + "/json/");
        // The lookup carries no apikey header.
        QVERIFY(!server->request(1).headers.contains("apikey"));
    }
    QTEST(Controle<QLineEdit>(janela, "edtEndereco")->text(), "endereco");
    QFETCH(QString, mensagem);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             mensagem.isEmpty() ? QList<QString>{} : QList<QString>{mensagem});
}

VESMA_TEST_MAIN(TestEstoque)

} // namespace tst_estoque

#include "tst_estoque.moc"
