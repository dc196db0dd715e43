// Packages taken from stock for a quantity used, and what an addition stores and takes.
#include "support/programadetestes.h"
#include "views/cirurgia/materialdacirurgia.h"

#include <QTest>

// Registers the edit struct as a meta-type so it can be a QTest data column in edicoes_data.
Q_DECLARE_METATYPE(TEdicaoDoMaterial)

namespace tst_materialdacirurgia {

class TestMaterialDaCirurgia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pacotes_data();
    void pacotes();
    void adicao_data();
    void adicao();
    void estoqueDescricao();
    void corpoSemLote();
    void edicoes_data();
    void edicoes();
};

// The expected package count is the quantity divided by the content per package, rounded up, and 0
// when either the quantity or the content is zero or the quantity is negative.
void TestMaterialDaCirurgia::pacotes_data() {
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<double>("conteudo");
    QTest::addColumn<int>("pacotes");
    QTest::newRow("nothing used") << 0.0 << 2.0 << 0;
    QTest::newRow("negative") << -1.0 << 2.0 << 0;
    QTest::newRow("no content") << 2.0 << 0.0 << 0;
    QTest::newRow("one whole package") << 2.0 << 2.0 << 1;
    QTest::newRow("less than one") << 0.5 << 2.0 << 1;
    QTest::newRow("two whole") << 4.0 << 2.0 << 2;
    QTest::newRow("a part of the third") << 4.5 << 2.0 << 3;
    // 0.9/0.3 is whole in decimal but need not be exact as a double, and still must give 3, not 4.
    // 1.0/0.3, about 3.33, gives 4.
    QTest::newRow("decimal quotient that is whole") << 0.9 << 0.3 << 3;
    QTest::newRow("decimal quotient not whole") << 1.0 << 0.3 << 4;
}

void TestMaterialDaCirurgia::pacotes() {
    QFETCH(double, quantidade);
    QFETCH(double, conteudo);
    QFETCH(int, pacotes);
    QCOMPARE(CalcularQuantidadeParaBaixa(quantidade, conteudo), pacotes);
}

void TestMaterialDaCirurgia::adicao_data() {
    // A product of 2 ml a package at 10.00 each.
    QTest::addColumn<qint64>("estoque");
    QTest::addColumn<double>("inteiros");
    QTest::addColumn<double>("fracao");
    QTest::addColumn<double>("quantidade");
    QTest::addColumn<qint64>("custo");
    QTest::addColumn<qint64>("precoCusto");
    QTest::addColumn<int>("pacotes");
    QTest::addColumn<bool>("fracionado");
    // Three whole packages give quantity 3×2 = 6, cost 3×1000 = 3000 cents and 3 packages taken.
    // Three ml as a fraction give quantity 3, cost 3/2×1000 = 1500 cents and ceil(3/2) = 2
    // packages, and the addition is marked as fractioned. When both boxes hold a value, the
    // fraction is used.
    QTest::newRow("3 packages") << qint64(5) << 3.0 << 0.0 << 6.0 << qint64(3000) << qint64(1000)
                                << 3 << false;
    QTest::newRow("3 ml") << qint64(5) << 0.0 << 3.0 << 3.0 << qint64(1500) << qint64(1000) << 2
                          << true;
    QTest::newRow("both boxes: the fraction")
        << qint64(5) << 3.0 << 3.0 << 3.0 << qint64(1500) << qint64(1000) << 2 << true;
    // With no stock the cost price is 0, while the cost in the surgery is still 1000 cents for one
    // package.
    QTest::newRow("batch without stock")
        << qint64(0) << 1.0 << 0.0 << 2.0 << qint64(1000) << qint64(0) << 1 << false;
}

// The call passes a content of 2.0 per package and a price of 1000 cents, then the row's stock and
// the two typed amounts. QTEST compares each field with its named column.
void TestMaterialDaCirurgia::adicao() {
    QFETCH(qint64, estoque);
    QFETCH(double, inteiros);
    QFETCH(double, fracao);
    const TAdicaoDeMaterial a = CalcularAdicao(2.0, 1000, estoque, inteiros, fracao);
    QTEST(a.quantidade, "quantidade");
    QTEST(a.custoNaCirurgiaCents, "custo");
    QTEST(a.precoCustoCents, "precoCusto");
    QTEST(a.pacotesParaBaixa, "pacotes");
    QTEST(a.fracionado, "fracionado");
}

// Zero or negative stock reads "Em falta". Otherwise the body is the count and the unit name
// joined by a space.
void TestMaterialDaCirurgia::estoqueDescricao() {
    QCOMPARE(EstoqueDescricao(0, "Frasco"), "Em falta");
    QCOMPARE(EstoqueDescricao(-2, "Frasco"), "Em falta");
    QCOMPARE(EstoqueDescricao(4, "Frasco"), "4 Frasco");
}

void TestMaterialDaCirurgia::corpoSemLote() {
    // Without a batch the material names none, and no question or exit follows it.
    TNovoMaterial m;
    m.produtoId = 5;
    m.descricao = "Gaze";
    m.cirurgiaId = 12;
    // A validity date is set on the batch, yet the expected body names neither a batch nor a date.
    m.lote.validade = QDate(2027, 1, 1);
    m.conteudoApresentacao = "unidade";
    m.quantidade = 2;
    m.custoNaCirurgiaCents = 0;
    // Numbers are written with two decimals. incluido_pacote and produto_pago appear as the
    // strings "false", not as JSON booleans.
    QCOMPARE(CorpoDoMaterial(m),
             QByteArray(R"({"produto_id" : 5,"descricao" : "Gaze","cirurgia_id" : 12,)"
                        R"("conteudo_apresentacao" : "unidade","numero_serie" : "",)"
                        R"("quantidade" : 2.00,"preco_custo" : 0.00,"custo_na_cirurgia" : 0.00,)"
                        R"("incluido_pacote" : "false","produto_pago" : "false"})"));
}

// Each window's change of a material sends the members it sets, in one order.
void TestMaterialDaCirurgia::edicoes_data() {
    // Only the members a row sets appear, in a fixed order. Strings are trimmed and their quotes
    // escaped, cents are written with two decimals (1234 gives 12.34), and booleans here are JSON
    // booleans.
    QTest::addColumn<TEdicaoDoMaterial>("edicao");
    QTest::addColumn<QByteArray>("corpo");
    QTest::newRow("room sheet")
        << TEdicaoDoMaterial{.quantidade = 1.5,
                             .incluidoPacote = true,
                             .numeroSerie = " NS \"1\" ",
                             .custoNaCirurgiaCents = 1234}
        << QByteArray(R"({"quantidade" : 1.50,"incluido_pacote" : true,"numero_serie" : )"
                      R"("NS \"1\"","custo_na_cirurgia" : 12.34})");
    QTest::newRow("consumption") << TEdicaoDoMaterial{.incluidoPacote = false, .numeroSerie = "X"}
                                 << QByteArray(
                                        R"({"incluido_pacote" : false,"numero_serie" : "X"})");
    // An invalid QDate that is set explicitly is still sent, written as null.
    QTest::newRow("batch of the exit")
        << TEdicaoDoMaterial{.lote = "L-1", .dataValidade = QDate(), .produtoEstoqueId = 40}
        << QByteArray(R"({"lote" : "L-1","data_validade" : null,"produto_estoque_id" : 40})");
    // Both the batch text and the date are sent, the text trimmed and the date in ISO form.
    QTest::newRow("batch typed") << TEdicaoDoMaterial{.lote = " L-2 ",
                                                      .dataValidade = QDate(2027, 1, 31)}
                                 << QByteArray(
                                        R"({"lote" : "L-2","data_validade" : "2027-01-31"})");
}

void TestMaterialDaCirurgia::edicoes() {
    QFETCH(TEdicaoDoMaterial, edicao);
    QFETCH(QByteArray, corpo);
    QCOMPARE(CorpoDaEdicaoDoMaterial(edicao), corpo);
}

VESMA_TEST_GUILESS_MAIN(TestMaterialDaCirurgia)

} // namespace tst_materialdacirurgia

#include "tst_materialdacirurgia.moc"
