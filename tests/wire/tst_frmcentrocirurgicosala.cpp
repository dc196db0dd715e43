// What the surgical-room sheet sends: the material and its stock exit (from an addition and
// from the batch chooser), the batch recorded without exit, an edited material, the exit
// cancelled, the product search, the room fees changed and deleted, and the operative record
// created once and changed after.
#include "core/dm.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/cirurgia/frmcentrocirurgicosala.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmcentrocirurgicosala {

// Each slot is one QtTest case. init builds the DM data the window reads, and abrir opens the
// window on surgery 12.
class TestFrmCentroCirurgicoSala : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pesquisa_data();
    void pesquisa();
    void adicaoComSaida_data();
    void adicaoComSaida();
    void saidaRecusadaFechaOPainel();
    void fecharComOPainelAbertoPergunta();
    void conteudoAusenteNaoEnviaNada();
    void escolhaDoLote();
    void edicaoEnviaOCusto();
    void cancelarBaixaPelaSaida();
    void dadosOperatorios();
    void carregaFalhouNaoCriaOutraLinha();
    void taxasDeSala();

private:
    // By default there are no materials and no fees. The two arguments are the replies to the
    // window's opening reads.
    std::unique_ptr<TfrmCentroCirurgicoSala> abrir(const QByteArray& materiais = "[]",
                                                   const QByteArray& taxas = "[]");
    void pesquisar(TfrmCentroCirurgicoSala* janela);
    // pedidos and pedido count from base, so the reads made while opening or searching drop out.
    // Cases move base up just before the action they check.
    qsizetype pedidos() const { return server->requests.size() - base; }
    RecordingServer::Request pedido(qsizetype k) const { return server->request(base + k); }

    std::unique_ptr<WireFixture> server;
    // base is an index into the requests recorded since init.
    qsizetype base = 0;
};

namespace {

// One product of 2 ml a package with one batch of 5 at 10.00.
const QByteArray Pesquisa =
    R"([{"id":5,"descricao":"Colírio","forma_farmaceutica":"Frasco","conteudo":2,)"
    R"("conteudo_apresentacao":"ml","produtos_estoque":[{"id":40,"lote":"L-1","estoque":5,)"
    R"("preco_medio":10,"data_validade":"2027-03-31"}]}])";
// The expected material POST for 3 packages: quantidade 6.00 ml (3 × 2 ml) and cost 30.00 (6 / 2 ×
// 10.00). adicaoComSaida replaces these two numbers for its other row.
const QByteArray CorpoDoMaterial =
    R"({"produto_id" : 5,"descricao" : "Colírio","cirurgia_id" : 12,"produto_estoque_id" : 40,)"
    R"("lote" : "L-1","conteudo_apresentacao" : "ml","numero_serie" : "NS \"1\"",)"
    R"("quantidade" : 6.00,"preco_custo" : 10.00,"custo_na_cirurgia" : 30.00,)"
    R"("data_validade" : "2027-03-31","incluido_pacote" : "false","produto_pago" : "false"})";
// A stored material without exit, of the product above.
const QByteArray Material =
    R"([{"id":900,"cirurgia_id":12,"produto_id":5,"descricao":"Colírio","quantidade":3,)"
    R"("conteudo_apresentacao":"ml","preco_custo":10,"custo_na_cirurgia":15,)"
    R"("incluido_pacote":false,"versao":4,"produtos":{"id":5,"forma_farmaceutica":"Frasco",)"
    R"("conteudo":2},"produtos_saida":null}])";
// The batch reply has a null expiry, so data_validade goes out as null in the PATCH and in the
// exit.
const QByteArray Lotes =
    R"([{"id":40,"produto_id":5,"lote":"L-1","estoque":5,"preco_medio":10,"data_validade":null,)"
    R"("produtos":{"id":5,"descricao":"Colírio","forma_farmaceutica":"Frasco","conteudo":2,)"
    R"("conteudo_apresentacao":"ml","ativo":true,"tipo_produto":"Medicamento"}}])";

// Linha joins method and target, matching the expected strings.
QByteArray Linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

void TestFrmCentroCirurgicoSala::init() {
    server = std::make_unique<WireFixture>();
    server->criarDM();
    // A surgery type and one doctor are loaded into the DM datasets before any window opens.
    dm::DM->CarregarTipoCirurgiaTaxasNoDataSet(
        R"([{"id":3,"descricao":"Facoemulsificação","valor":1200,"ativo":true}])");
    dm::DM->CarregarLista_DeMedicosNoDataSet(
        R"([{"id":1,"role":"Médico","user_id":{"id":"u-b","username":"Dr. Bruno",)"
        R"("conselho_profissional":"CRM 123"}}])");
}

void TestFrmCentroCirurgicoSala::cleanup() {
    server.reset();
}

std::unique_ptr<TfrmCentroCirurgicoSala>
TestFrmCentroCirurgicoSala::abrir(const QByteArray& materiais, const QByteArray& taxas) {
    TCirurgia cirurgia;
    cirurgia.id = 12;
    // The surgery's date is the source of the "2026-12-14" sent as the exit date.
    cirurgia.data = QDateTime::fromString("2026-12-14T10:30:00-03:00", Qt::ISODate);
    cirurgia.paciente = "Irene Gomes";
    cirurgia.cirurgia = "Facoemulsificação";
    cirurgia.profissional = "Dr. Bruno";
    // The window takes its surgery from this global, so it must be set before the constructor.
    frmcentrocirurgicosala::Cirurgia = cirurgia;
    // The replies are queued in the order the window reads on opening: fees first, then materials.
    server->answer(200, taxas);
    server->answer(200, materiais);
    base = server->requests.size();
    auto janela = std::make_unique<TfrmCentroCirurgicoSala>();
    janela->show();
    // base is taken again after show, so only requests sent after opening count.
    base = server->requests.size();
    return janela;
}

void TestFrmCentroCirurgicoSala::pesquisar(TfrmCentroCirurgicoSala* janela) {
    // Pesquisa is queued for the search the button sends.
    server->answer(200, Pesquisa);
    Controle<QLineEdit>(janela, "edtPesquisarProtudos")->setText("colírio");
    Controle<QPushButton>(janela, "btnPesquisar")->click();
}

void TestFrmCentroCirurgicoSala::pesquisa_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QByteArray>("lista");
    // lista is the encoded ilike(any) list: each word is wrapped in quotes and asterisks, and
    // non-ASCII letters are percent-encoded.
    QTest::newRow("one word") << "colírio" << QByteArray("%22*col%C3%ADrio*%22");
    QTest::newRow("two words") << "fio nylon" << QByteArray("%22*fio*%22,%22*nylon*%22");
    // Only the first two words are searched, and the double space between them is ignored.
    QTest::newRow("three words: the first two")
        << "fio  nylon 10-0" << QByteArray("%22*fio*%22,%22*nylon*%22");
    QTest::newRow("quote escaped inside its quotes")
        << "est\"éril" << QByteArray("%22*est%5C%22%C3%A9ril*%22");
}

void TestFrmCentroCirurgicoSala::pesquisa() {
    QFETCH(QString, texto);
    QFETCH(QByteArray, lista);
    auto janela = abrir();
    server->answer(200, "[]");
    Controle<QLineEdit>(janela, "edtPesquisarProtudos")->setText(texto);
    Controle<QPushButton>(janela, "btnPesquisar")->click();
    QCOMPARE(pedidos(), 1);
    // %7B and %7D are the encoded braces around the list.
    QCOMPARE(Linha(pedido(0)),
             "GET /rest/v1/produtos?select=id,descricao,forma_farmaceutica,conteudo,"
             "conteudo_apresentacao,produtos_estoque(id,lote,estoque,preco_medio,data_validade)"
             "&ativo=is.true&descricao=ilike(any).%7B" +
                 lista + "%7D&order=id");
}

void TestFrmCentroCirurgicoSala::adicaoComSaida_data() {
    QTest::addColumn<double>("inteiros");
    QTest::addColumn<double>("fracao");
    QTest::addColumn<QByteArray>("quantidade");
    QTest::addColumn<QByteArray>("custo");
    QTest::addColumn<int>("pacotes");
    QTest::addColumn<QStringList>("perguntas");
    // Three whole packages give 6.00 ml at 30.00 and an exit of 3 packages.
    QTest::newRow("3 packages") << 3.0 << 0.0 << QByteArray("6.00") << QByteArray("30.00") << 3
                                << QStringList{"Confirmar saída no estoque de Colírio?"};
    // 3 ml gives a cost of 15.00 (3 / 2 × 10.00). The exit rounds 1.5 packages up to 2, and the
    // fractioning question comes first.
    QTest::newRow("3 ml") << 0.0 << 3.0 << QByteArray("3.00") << QByteArray("15.00") << 2
                          << QStringList{"Confirmar saída no estoque de Colírio?",
                                         "Você fracionou o(a) Colírio. Para dar saída no estoque "
                                         "desse produto, 2 Frasco será selecionado. Deseja "
                                         "prosseguir?"};
}

void TestFrmCentroCirurgicoSala::adicaoComSaida() {
    QFETCH(double, inteiros);
    QFETCH(double, fracao);
    QFETCH(QByteArray, quantidade);
    QFETCH(QByteArray, custo);
    QFETCH(int, pacotes);
    QFETCH(QStringList, perguntas);
    auto janela = abrir();
    pesquisar(janela.get());
    // Clicking column 4 of the search result opens the panel for adding the material.
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridListaProdutos"), 0, 4));
    Controle<QLineEdit>(janela, "edtPanelInserirCirurgiaProdutosNumeroSerie")->setText("NS \"1\"");
    Controle<QDoubleSpinBox>(janela, "edtPanelInserirCirurgiaProdutosQuantidadeInteiro")
        ->setValue(inteiros);
    Controle<QDoubleSpinBox>(janela, "edtPanelInserirCirurgiaProdutosQuantidadeFracionado")
        ->setValue(fracao);
    // One Yes is queued for each question expected.
    for (int i = 0; i < perguntas.size(); ++i)
        Dialogs::setNextAnswer(true);
    // The replies, in order: the material POST returns id 900, then the exit POST, then the list
    // reload.
    server->answer(201, R"([{"id":900,"quantidade":)" + quantidade + "}]");
    server->answer(201, R"([{"id":70}])");
    server->answer(200, "[]");
    base = server->requests.size();
    Controle<QPushButton>(janela, "btnConfirmar")->click();

    QCOMPARE(ShownTexts(Dialogs::Kind::Question), perguntas);
    QCOMPARE(pedidos(), 3);
    QByteArray material = CorpoDoMaterial;
    material.replace("6.00", quantidade).replace("30.00", custo);
    QCOMPARE(Linha(pedido(0)), "POST /rest/v1/cirurgia_produtos");
    QCOMPARE(pedido(0).body, material);
    QCOMPARE(pedido(0).headers.value("prefer"), "return=representation");
    QCOMPARE(Linha(pedido(1)), "POST /rest/v1/produtos_saida");
    // The exit links the material by the id 900 from its reply. Its quantidade is in packages and
    // its price is per package.
    QCOMPARE(pedido(1).body, R"({"produto_id" : 5,"cirurgia_id" : 12,"cirurgia_produto_id" : 900,)"
                             R"("data" : "2026-12-14","descricao" : "Colírio","lote" : "L-1",)"
                             R"("produto_estoque_id" : 40,"quantidade" : )" +
                                 QByteArray::number(pacotes) +
                                 R"(,"preco_custo" : 10.00,"data_validade" : "2027-03-31",)"
                                 R"("tipo_de_saida" : "Uso em cirurgia","codigo_barras" : ""})");
    QVERIFY(pedido(2).target.startsWith("/rest/v1/cirurgia_produtos?select="));
    // After the add, the panel closes and the search results are cleared.
    QVERIFY(!Controle<QWidget>(janela, "pnlInserirCirurgiaProdutos")->isVisible());
    QVERIFY(Controle<TMemoryTable>(janela, "mProdutos")->isEmpty());
}

void TestFrmCentroCirurgicoSala::saidaRecusadaFechaOPainel() {
    auto janela = abrir();
    pesquisar(janela.get());
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridListaProdutos"), 0, 4));
    Controle<QDoubleSpinBox>(janela, "edtPanelInserirCirurgiaProdutosQuantidadeInteiro")
        ->setValue(1);
    Dialogs::setNextAnswer(true);
    // The material is stored, the exit is refused with 409, and the list is read again with the
    // material and no exit.
    server->answer(201, R"([{"id":900,"quantidade":2}])");
    server->answer(409, R"({"code":"23505","message":"duplicate key","details":null,"hint":null})");
    server->answer(200, Material);
    base = server->requests.size();
    auto* confirmar = Controle<QPushButton>(janela, "btnConfirmar");
    confirmar->click();
    // The second click finds the panel closed and sends nothing, so the count stays at three.
    confirmar->click();

    QCOMPARE(pedidos(), 3);
    QCOMPARE(Linha(pedido(2)).left(40), "GET /rest/v1/cirurgia_produtos?select=*,");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
    QVERIFY(!Controle<QWidget>(janela, "pnlInserirCirurgiaProdutos")->isVisible());
    // The reloaded material has no exit, so its action cell offers "Dar baixa" again.
    QCOMPARE(Controle<TMemoryTable>(janela, "mCirurgiaProdutos")
                 ->field("produto_saida_finalizada")
                 .asString(),
             "Dar baixa");
}

// A material being inserted (its panel open) is not dropped by Esc or the close box unseen.
void TestFrmCentroCirurgicoSala::fecharComOPainelAbertoPergunta() {
    auto janela = abrir();
    pesquisar(janela.get());
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridListaProdutos"), 0, 4));
    base = server->requests.size();
    // The queued No keeps the window and its open panel, and nothing is sent.
    Dialogs::setNextAnswer(false);
    QTest::keyClick(janela.get(), Qt::Key_Escape);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Os dados digitados não foram adicionados. Fechar mesmo assim?"});
    QVERIFY(janela->isVisible());
    QVERIFY(Controle<QWidget>(janela, "pnlInserirCirurgiaProdutos")->isVisible());
    QCOMPARE(pedidos(), 0);
}

void TestFrmCentroCirurgicoSala::conteudoAusenteNaoEnviaNada() {
    auto janela = abrir();
    // With the package content null, Confirmar sends nothing and shows a message.
    server->answer(200, QByteArray(Pesquisa).replace("\"conteudo\":2", "\"conteudo\":null"));
    Controle<QLineEdit>(janela, "edtPesquisarProtudos")->setText("colírio");
    Controle<QPushButton>(janela, "btnPesquisar")->click();
    QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridListaProdutos"), 0, 4));
    Controle<QDoubleSpinBox>(janela, "edtPanelInserirCirurgiaProdutosQuantidadeInteiro")
        ->setValue(1);
    base = server->requests.size();
    Controle<QPushButton>(janela, "btnConfirmar")->click();
    QCOMPARE(pedidos(), 0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QStringList{"O conteúdo da apresentação deste produto não está cadastrado."});
}

void TestFrmCentroCirurgicoSala::escolhaDoLote() {
    // Yes: the batch recorded on the material, then the exit from it; No: the batch recorded
    // on the material only. A missing expiry goes as null.
    for (const bool sim : {true, false}) {
        auto janela = abrir(Material);
        server->answer(200, Lotes);
        // Clicking column 10 of a material without exit reads the batches and opens the batch
        // chooser.
        QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridCirurgiaProdutos"), 0, 10));
        QVERIFY(Controle<QWidget>(janela, "pnlEscolherLote")->isVisible());
        Dialogs::setNextAnswer(sim);
        if (sim)
            server->answer(200, R"([{"id":900}])");
        // With Yes, the replies are the material PATCH, then the exit POST, then the reload. With
        // No, they are the PATCH and the reload.
        server->answer(sim ? 201 : 200, R"([{"id":71}])");
        server->answer(200, "[]");
        base = server->requests.size();
        QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridEscolherLote"), 0, 9));
        QCOMPARE(ShownTexts(Dialogs::Kind::Question),
                 QStringList{"Confirmar a baixa no estoque de 2 Frasco de Colírio?"});
        QCOMPARE(pedidos(), sim ? 3 : 2);
        if (sim) {
            // The PATCH names the version the list read, 4.
            QCOMPARE(Linha(pedido(0)), "PATCH /rest/v1/cirurgia_produtos?id=eq.900&versao=eq.4");
            QCOMPARE(pedido(0).body,
                     R"({"lote" : "L-1","data_validade" : null,"produto_estoque_id" : 40})");
            QCOMPARE(Linha(pedido(1)), "POST /rest/v1/produtos_saida");
            QCOMPARE(pedido(1).body,
                     R"({"produto_id" : 5,"cirurgia_id" : 12,"cirurgia_produto_id" : 900,)"
                     R"("data" : "2026-12-14","descricao" : "Colírio","lote" : "L-1",)"
                     R"("produto_estoque_id" : 40,"quantidade" : 2,"preco_custo" : 10.00,)"
                     R"("data_validade" : null,"tipo_de_saida" : "Uso em cirurgia",)"
                     R"("codigo_barras" : ""})");
        } else {
            QCOMPARE(Linha(pedido(0)), "PATCH /rest/v1/cirurgia_produtos?id=eq.900&versao=eq.4");
            // No records the batch and expiry only, without produto_estoque_id and without an
            // exit.
            QCOMPARE(pedido(0).body, R"({"lote" : "L-1","data_validade" : null})");
        }
        QVERIFY(!Controle<QWidget>(janela, "pnlEscolherLote")->isVisible());
        Dialogs::takeShown();
    }
}

void TestFrmCentroCirurgicoSala::edicaoEnviaOCusto() {
    auto janela = abrir(Material);
    auto* materiais = Controle<TMemoryTable>(janela, "mCirurgiaProdutos");
    // Changing the quantity in the table and posting it sends the PATCH itself.
    materiais->field("quantidade").setValue(3.5);
    server->answer(200, R"([{"id":900}])");
    base = server->requests.size();
    QVERIFY(materiais->post());
    QCOMPARE(Linha(pedido(0)), "PATCH /rest/v1/cirurgia_produtos?id=eq.900&versao=eq.4");
    // 3.5 ml of 2 ml packages at 10.00.
    QCOMPARE(pedido(0).body, R"({"quantidade" : 3.50,"incluido_pacote" : false,)"
                             R"("numero_serie" : "","custo_na_cirurgia" : 17.50})");
    // The cost is kept in the table too: 17.50 is 1750 cents.
    QCOMPARE(materiais->field("custo_na_cirurgia").asCents(), 1750);
}

// "Cancelar baixa" deletes the material's exit by its id, with the version the list read; an
// exit already cancelled at another desk is said, and the list shows what is stored.
void TestFrmCentroCirurgicoSala::cancelarBaixaPelaSaida() {
    // The material now has exit 70 at version 2.
    const QByteArray comSaida = QByteArray(Material).replace(
        R"("produtos_saida":null)", R"("produtos_saida":{"id":70,"cirurgia_produto_id":900,)"
                                    R"("lote":"L-1","versao":2})");
    for (const bool jaCancelada : {false, true}) {
        auto janela = abrir(comSaida);
        Dialogs::setNextAnswer(true);
        server->answer(200, jaCancelada ? "[]" : R"([{"id":70}])");
        // When the exit is already gone, one more empty reply comes before the reload, which
        // becomes request 2.
        if (jaCancelada)
            server->answer(200, "[]");
        server->answer(200, Material);
        base = server->requests.size();
        QVERIFY(ClicarNaCelula(Controle<QTableView>(janela, "gridCirurgiaProdutos"), 0, 10));
        QCOMPARE(ShownTexts(Dialogs::Kind::Question),
                 QStringList{"Deseja cancelar a saída do produto Colírio?"});
        QCOMPARE(Linha(pedido(0)), "DELETE /rest/v1/produtos_saida?id=eq.70&versao=eq.2");
        QCOMPARE(pedido(0).headers.value("prefer"), "return=representation");
        QCOMPARE(ShownTexts(Dialogs::Kind::Message),
                 jaCancelada
                     ? QStringList{"Esta saída foi apagada em outra estação; nada foi gravado."}
                     : QStringList{});
        QCOMPARE(Linha(pedido(jaCancelada ? 2 : 1)),
                 "GET /rest/v1/cirurgia_produtos?select=*,produtos(id,forma_farmaceutica,"
                 "conteudo),produtos_saida(id,cirurgia_produto_id,lote,versao)&cirurgia_id=eq.12&"
                 "order=id");
        // After the reload the material has no exit, so its cell reads "Dar baixa".
        QCOMPARE(Controle<TMemoryTable>(janela, "mCirurgiaProdutos")
                     ->field("produto_saida_finalizada")
                     .asString(),
                 "Dar baixa");
        Dialogs::takeShown();
    }
}

void TestFrmCentroCirurgicoSala::dadosOperatorios() {
    auto janela = abrir();
    server->answer(200, "[]");
    // Tab 2 reads the operative record, and an empty reply leaves nothing to update.
    Controle<QTabWidget>(janela, "pageControl")->setCurrentIndex(2);
    QCOMPARE(Linha(server->request(base)),
             "GET /rest/v1/cirurgia_dados?select=*&cirurgia_id=eq.12&order=id");
    auto* texto = Controle<QPlainTextEdit>(janela, "mmDescricaoCirurgica");
    // The quote and the newline are escaped in the body, while <b> goes out as typed.
    texto->setPlainText("Linha \"1\" <b>\nLinha 2");
    // The replies: the POST returns id 33 and a read gives version 2, then the later PATCH and its
    // read.
    server->answer(201, R"([{"id":33}])");
    server->answer(
        200,
        R"([{"id":33,"cirurgia_id":12,"descricao_cirurgica":"Linha \"1\" <b>\nLinha 2","op_complicacao":false,"versao":2}])");
    server->answer(200, R"([{"id":33}])");
    server->answer(
        200, R"([{"id":33,"cirurgia_id":12,"descricao_cirurgica":"x","op_complicacao":false}])");
    base = server->requests.size();
    auto* salvar = Controle<QPushButton>(janela, "btnOperatorioSalvar");
    salvar->click();
    QCOMPARE(pedidos(), 2);
    QCOMPARE(Linha(pedido(0)), "POST /rest/v1/cirurgia_dados");
    QCOMPARE(pedido(0).body,
             R"({"cirurgia_id" : 12,"descricao_cirurgica" : "Linha \"1\" <b>\nLinha 2",)"
             R"("op_complicacao" : false})");
    // Saved again with nothing changed, nothing goes: another station's text is not written
    // over with the one read.
    salvar->click();
    QCOMPARE(pedidos(), 2);
    texto->setPlainText("x");
    salvar->click();
    // Changed text sends two requests, the PATCH and a read after it.
    QCOMPARE(pedidos(), 4);
    // Only the row as read after the insert.
    QCOMPARE(Linha(pedido(2)), "PATCH /rest/v1/cirurgia_dados?id=eq.33&versao=eq.2");
    QCOMPARE(pedido(2).headers.value("prefer"), "return=representation");
}

void TestFrmCentroCirurgicoSala::carregaFalhouNaoCriaOutraLinha() {
    auto janela = abrir();
    // The record's read fails with 500, so the window does not know whether a row exists.
    server->answer(500, "{}");
    Controle<QTabWidget>(janela, "pageControl")->setCurrentIndex(2);
    ShownTexts(Dialogs::Kind::Warning);
    Controle<QPlainTextEdit>(janela, "mmDescricaoCirurgica")->setPlainText("Texto");
    server->answer(200, R"([{"id":33,"versao":5}])");
    server->answer(200, R"([{"id":33}])");
    server->answer(200, R"([{"id":33,"descricao_cirurgica":"Texto"}])");
    base = server->requests.size();
    Controle<QPushButton>(janela, "btnOperatorioSalvar")->click();
    // Before saving, the window reads id and version. It finds row 33 at version 5 and patches it,
    // instead of posting a second row.
    QCOMPARE(pedidos(), 3);
    QCOMPARE(Linha(pedido(0)),
             "GET /rest/v1/cirurgia_dados?select=id,versao&cirurgia_id=eq.12&order=id");
    QCOMPARE(Linha(pedido(1)), "PATCH /rest/v1/cirurgia_dados?id=eq.33&versao=eq.5");
    QCOMPARE(pedido(1).body,
             R"({"cirurgia_id" : 12,"descricao_cirurgica" : "Texto","op_complicacao" : false})");
}

void TestFrmCentroCirurgicoSala::taxasDeSala() {
    // An unpaid fee and a paid one, listed by description.
    auto janela =
        abrir("[]", R"([{"id":8,"descricao":"Taxa B","valor":200,"taxa_paga":true},)"
                    R"({"id":7,"descricao":"Taxa A","valor":300,"taxa_paga":false,"versao":2}])");
    auto* grade = Controle<QTableView>(janela, "gridTaxaSala");
    QAbstractItemModel* modelo = grade->model();
    // Columns 2 and 3 of an unpaid fee hold its action texts.
    QCOMPARE(modelo->index(0, 2).data().toString(), "Salvar");
    QCOMPARE(modelo->index(0, 3).data().toString(), "Apagar");
    // The paid fee has no action cells and takes no typing: a click on them does nothing.
    QCOMPARE(modelo->index(1, 2).data().toString(), QString());
    QVERIFY(!(modelo->flags(modelo->index(1, 1)) & Qt::ItemIsEditable));
    QVERIFY(!ClicarNaCelula(grade, 1, 3));
    QCOMPARE(pedidos(), 0);

    // A typed value is sent by "Salvar" alone.
    QVERIFY(modelo->flags(modelo->index(0, 1)) & Qt::ItemIsEditable);
    // "350,00" is read with a decimal comma and sent as 350.00. Typing alone sends nothing.
    QVERIFY(modelo->setData(modelo->index(0, 1), "350,00"));
    QCOMPARE(pedidos(), 0);
    server->answer(200, R"([{"id":7,"versao":3}])");
    QVERIFY(ClicarNaCelula(grade, 0, 2));
    // The save names the version the list read, 2.
    QCOMPARE(Linha(pedido(0)), "PATCH /rest/v1/cirurgia_taxas?id=eq.7&versao=eq.2");
    QCOMPARE(pedido(0).body, R"({"valor" : 350.00})");

    // "Apagar" asks first, then deletes with the version the save gave; the row leaves the list.
    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":7}])");
    QVERIFY(ClicarNaCelula(grade, 0, 3));
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QStringList{"Apagar a taxa de sala Taxa A"});
    // The delete names version 3, the one the save's reply gave.
    QCOMPARE(Linha(pedido(1)), "DELETE /rest/v1/cirurgia_taxas?id=eq.7&versao=eq.3");
    QCOMPARE(pedidos(), 2);
    // The deleted fee leaves the model, and one row remains.
    QCOMPARE(modelo->rowCount(), 1);
}

VESMA_TEST_MAIN(TestFrmCentroCirurgicoSala)

} // namespace tst_frmcentrocirurgicosala

#include "tst_frmcentrocirurgicosala.moc"
