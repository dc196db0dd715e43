/*
 * Builds the JSON body of a stock exit with CorpoDaSaida and compares it text for text. Venda
 * gives a sale exit, and the other rows change copies of it: one batch without an expiry date, and
 * one for a surgery's material. The struct is a data column, so the three rows share one check.
 */
#include "support/programadetestes.h"
#include "views/estoque/produtosaida.h"

#include <QTest>

// Registering the struct lets it be a column of test data.
Q_DECLARE_METATYPE(TNovaSaida)

namespace tst_produtosaida {

namespace {

TNovaSaida Venda() {
    TNovaSaida s;
    s.produtoId = 5;
    s.data = QDate(2026, 5, 4);
    s.descricao = "Lente \"A\"";
    // The batch's three values appear in the body as "produto_estoque_id" 40, "lote" "L-9" and
    // "data_validade".
    s.lote = {40, "L-9", QDate(2027, 3, 31)};
    s.quantidade = 2;
    // Prices are kept in cents and written in units with two places: 1000 becomes 10.00 and 1250
    // becomes 12.50.
    s.precoCustoCents = 1000;
    s.tipoDeSaida = "Venda";
    s.precoVendaCents = 1250;
    s.codigoBarras = "789";
    return s;
}

} // namespace

class TestProdutoSaida : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodies_data();
    void bodies();
};

// The exits window and the surgery's sheets send one struct; each body keeps the members,
// order and spelling the table has always received from it.
void TestProdutoSaida::bodies_data() {
    QTest::addColumn<TNovaSaida>("saida");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("the exits window's")
        << Venda()
        << QByteArray(R"({"produto_id" : 5,"data" : "2026-05-04","descricao" : "Lente \"A\"",)"
                      R"("lote" : "L-9","produto_estoque_id" : 40,"quantidade" : 2.00,)"
                      R"("preco_custo" : 10.00,"tipo_de_saida" : "Venda","preco_venda" : 12.50,)"
                      R"("data_validade" : "2027-03-31","codigo_barras" : "789"})");
    // For a sale, a missing expiry date drops the "data_validade" member altogether. The quantity
    // 1.5 goes as 1.50.
    TNovaSaida semValidade = Venda();
    semValidade.lote.validade = {};
    semValidade.quantidade = 1.5;
    QTest::newRow("a batch without expiry names none")
        << semValidade
        << QByteArray(R"({"produto_id" : 5,"data" : "2026-05-04","descricao" : "Lente \"A\"",)"
                      R"("lote" : "L-9","produto_estoque_id" : 40,"quantidade" : 1.50,)"
                      R"("preco_custo" : 10.00,"tipo_de_saida" : "Venda","preco_venda" : 12.50,)"
                      R"("codigo_barras" : "789"})");
    // A surgery id changes the body. The two surgery ids follow "produto_id", the quantity 3 is
    // written whole, "data_validade" goes as an explicit null, the kind becomes "Uso em cirurgia"
    // and "preco_venda" is left out.
    TNovaSaida daCirurgia = Venda();
    daCirurgia.cirurgiaId = 12;
    daCirurgia.cirurgiaProdutoId = 900;
    daCirurgia.quantidade = 3;
    daCirurgia.lote.validade = {};
    QTest::newRow("a surgery's material, whole packages")
        << daCirurgia
        << QByteArray(R"({"produto_id" : 5,"cirurgia_id" : 12,"cirurgia_produto_id" : 900,)"
                      R"("data" : "2026-05-04","descricao" : "Lente \"A\"","lote" : "L-9",)"
                      R"("produto_estoque_id" : 40,"quantidade" : 3,"preco_custo" : 10.00,)"
                      R"("data_validade" : null,"tipo_de_saida" : "Uso em cirurgia",)"
                      R"("codigo_barras" : "789"})");
}
void TestProdutoSaida::bodies() {
    QFETCH(TNovaSaida, saida);
    QFETCH(QByteArray, corpo);
    QCOMPARE(CorpoDaSaida(saida), corpo);
}

VESMA_TEST_GUILESS_MAIN(TestProdutoSaida)

} // namespace tst_produtosaida

#include "tst_produtosaida.moc"
