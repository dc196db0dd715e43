// What the consumption window sends: the material as typed in the unit of the content, and its
// exit in whole packages at the batch's average price, the list read again after the exit.
#include "platform/dialogs.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/cirurgia/frmprodutosconsumo.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_frmprodutosconsumo {

// Tests of the surgery consumption window against a recording server: opening it reads the
// surgery's products and the product list, and choosing a product reads its batches and shows
// their stock and content. Adding sends the typed amount in the content's unit as a product row,
// then an exit in whole packages at the batch's average price, then reads the batches and the
// surgery's products again. Each reply is queued before the action that sends its request. Closing
// asks only when a chosen product was not added.
class TestFrmProdutosConsumo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void materialESaida();

private:
    std::unique_ptr<WireFixture> server;
};

void TestFrmProdutosConsumo::init() {
    server = std::make_unique<WireFixture>();
}

void TestFrmProdutosConsumo::cleanup() {
    server.reset();
}

void TestFrmProdutosConsumo::materialESaida() {
    server->answer(200, "[]");
    // The opening reads take these two replies: the surgery's products at index base, answered
    // with no rows, then the product list that fills cbProdutos.
    server->answer(200, R"([{"id":5,"descricao":"Colírio","conteudo_apresentacao":"ml"}])");
    const qsizetype base = server->requests.size();
    TfrmProdutosConsumo janela;
    janela.MostrarDados("Irene Gomes", {12, "Facoemulsificação", "14/12/2026"});
    janela.show();
    QCOMPARE(server->request(base).target, "/rest/v1/cirurgia_produtos?select=*,"
                                           "cirurgias(id,horario)&cirurgia_id=eq.12"
                                           "&cirurgias=not.is.null&order=id");
    // Reply to the batch read made by choosing Colírio: batch L-1 with 4 bottles of 15 ml at an
    // average price of 20.
    server->answer(200, R"([{"id":40,"produto_id":5,"lote":"L-1","estoque":4,"preco_medio":20,)"
                        R"("data_validade":"2027-03-31","produtos":{"id":5,"descricao":"Colírio",)"
                        R"("forma_farmaceutica":"Frasco","conteudo":15,)"
                        R"("conteudo_apresentacao":"ml"}}])");
    EscolherNaLista(Controle<QComboBox>(janela, "cbProdutos"), "Colírio");
    QCOMPARE(Controle<QLineEdit>(janela, "edtEspecificacoesProduto")->text(),
             "4 Frasco no estoque, 15 ml");
    // The quantity is typed in ml, the content's unit.
    Controle<QDoubleSpinBox>(janela, "edtQuantidade")->setValue(16);
    // Replies to the four requests of one add, in order: the product row (id 900), the exit, the
    // batch read and the surgery's product list.
    server->answer(201, R"([{"id":900}])");
    server->answer(201, R"([{"id":70}])");
    // The batches read again after the exit: two bottles fewer.
    server->answer(200, R"([{"id":40,"produto_id":5,"lote":"L-1","estoque":2,"preco_medio":20,)"
                        R"("data_validade":"2027-03-31","produtos":{"id":5,"descricao":"Colírio",)"
                        R"("forma_farmaceutica":"Frasco","conteudo":15,)"
                        R"("conteudo_apresentacao":"ml"}}])");
    server->answer(200, "[]");
    const qsizetype antes = server->requests.size();
    Controle<QPushButton>(janela, "btnAdicionarProcedimentos")->click();
    QCOMPARE(server->requests.size() - antes, 4);
    // The product row keeps the typed 16.00 ml and takes preco_custo 20.00 from the batch's
    // preco_medio.
    QCOMPARE(server->request(antes).body,
             R"({"produto_id" : 5,"descricao" : "Colírio","cirurgia_id" : 12,)"
             R"("produto_estoque_id" : 40,"lote" : "L-1","conteudo_apresentacao" : "ml",)"
             R"("numero_serie" : "","quantidade" : 16.00,"preco_custo" : 20.00,)"
             R"("data_validade" : "2027-03-31","incluido_pacote" : "false",)"
             R"("produto_pago" : "false"})");
    // 16 ml of 15 ml bottles: two bottles.
    QCOMPARE(server->request(antes + 1).body,
             R"({"produto_id" : 5,"cirurgia_id" : 12,"cirurgia_produto_id" : 900,)"
             R"("data" : "2026-12-14","descricao" : "Colírio","lote" : "L-1",)"
             R"("produto_estoque_id" : 40,"quantidade" : 2,"preco_custo" : 20.00,)"
             R"("data_validade" : "2027-03-31","tipo_de_saida" : "Uso em cirurgia",)"
             R"("codigo_barras" : ""})");
    QVERIFY(server->request(antes + 2).target.startsWith("/rest/v1/produtos_estoque?"));
    // After the batches are read again, L-1 stays chosen and the text shows the new stock of 2.
    QCOMPARE(Controle<QComboBox>(janela, "cbLotes")->currentText(), "L-1");
    QCOMPARE(Controle<QLineEdit>(janela, "edtEspecificacoesProduto")->text(),
             "2 Frasco no estoque, 15 ml");
    QVERIFY(server->request(antes + 3).target.startsWith("/rest/v1/cirurgia_produtos?"));

    // Added: "Fechar" asks nothing. A product chosen again and not added: asked, "Não" keeps.
    Controle<QPushButton>(janela, "btnSalvar")->click();
    QVERIFY(!janela.isVisible());
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), {});
    janela.show();
    server->answer(200, "[]");
    EscolherNaLista(Controle<QComboBox>(janela, "cbProdutos"), "Colírio");
    // Escape with a product chosen but not added asks the question; answering no keeps the window
    // open.
    Dialogs::setNextAnswer(false);
    QTest::keyClick(&janela, Qt::Key_Escape);
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             {"Os dados digitados não foram adicionados. Fechar mesmo assim?"});
    QVERIFY(janela.isVisible());
}

VESMA_TEST_MAIN(TestFrmProdutosConsumo)

} // namespace tst_frmprodutosconsumo

#include "tst_frmprodutosconsumo.moc"
