// Quantities, prices and values that count or price things are refused below zero from any
// client (a stock entry or exit below one unit), and nothing is stored; the same body with an
// allowed value is stored. A batch's balance is never typed below zero, though exits may still
// take it there.
#include "support/pgsession.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

class TestSchemaNaoNegativos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valores_data();
    void valores();
    void saldoDoLote();

private:
    PgSession db;
    std::unique_ptr<RestCaller> quem;
    QHash<QString, QString> ids;
};

void TestSchemaNaoNegativos::initTestCase() {
    quem = std::make_unique<RestCaller>(QStringList{"Financeiro", "Centro cirúrgico"});
    QVERIFY(!quem->token().isEmpty());
    ids["tag"] = "Negativo " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    ids["produto"] = Rows::Produto(db).descricao(ids["tag"]).ativo(false).insert();
    ids["lote"] = Rows::ProdutoEstoque(db, ids["produto"]).lote("L1").estoque(10).insert();
    ids["cirurgia"] = Rows::Cirurgia(db).pacienteNome(ids["tag"]).insert();
    ids["tipo"] = db.scalar("insert into tipo_cirurgia_taxas (descricao, ativo) values ($1, "
                            "false) returning id",
                            {ids["tag"]});
}

void TestSchemaNaoNegativos::valores_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("corpo"); // {v}: the value tried
    QTest::addColumn<QString>("recusado");
    QTest::addColumn<QString>("aceito");
    QTest::addColumn<QString>("gravadas"); // the test's rows of the table
    const QString entrada = R"({"produto_id":{produto},"descricao":"{tag}","lote":"E",%1})";
    const QString entradas = "select count(*) from produtos_entrada where descricao = '{tag}'";
    QTest::newRow("entry, quantity below zero")
        << "produtos_entrada" << entrada.arg(R"("quantidade":{v})") << "-1"
        << "1" << entradas;
    QTest::newRow("entry, no quantity")
        << "produtos_entrada" << entrada.arg(R"("quantidade":{v})") << "0"
        << "2" << entradas;
    QTest::newRow("entry, price") << "produtos_entrada"
                                  << entrada.arg(R"("quantidade":1,"preco_compra":{v})") << "-5"
                                  << "5" << entradas;
    const QString saida =
        R"({"produto_id":{produto},"produto_estoque_id":{lote},"descricao":"{tag}",%1})";
    const QString saidas = "select count(*) from produtos_saida where descricao = '{tag}'";
    QTest::newRow("exit, quantity below zero")
        << "produtos_saida" << saida.arg(R"("quantidade":{v})") << "-2"
        << "2" << saidas;
    QTest::newRow("exit, no quantity")
        << "produtos_saida" << saida.arg(R"("quantidade":{v})") << "0"
        << "1" << saidas;
    QTest::newRow("exit, sale price")
        << "produtos_saida" << saida.arg(R"("quantidade":1,"preco_venda":{v})") << "-1"
        << "0" << saidas;
    const QString material =
        R"({"cirurgia_id":{cirurgia},"produto_id":{produto},"descricao":"{tag}",%1})";
    const QString materiais = "select count(*) from cirurgia_produtos where descricao = '{tag}'";
    for (const char* coluna : {"quantidade", "valor_venda", "quantidade_gasta", "preco_custo",
                               "custo_na_cirurgia", "valor_por_unidade"})
        QTest::addRow("surgery material, %s", coluna)
            << "cirurgia_produtos" << material.arg(QString(R"("%1":{v})").arg(coluna)) << "-1"
            << "0" << materiais;
    QTest::newRow("standard material of a surgery type, quantity")
        << "tipo_cirurgia_produtos"
        << R"({"produto_id":{produto},"tipo_cirurgia_taxas_id":{tipo},"quantidade":{v}})"
        << "-1"
        << "1"
        << "select count(*) from tipo_cirurgia_produtos where tipo_cirurgia_taxas_id = {tipo}";
    const QString procedimento = R"({"cirurgia_id":{cirurgia},"descricao":"{tag}",%1})";
    const QString procedimentos =
        "select count(*) from cirurgia_autorizacoes where descricao = '{tag}'";
    for (const char* coluna : {"quantidade", "quantidade_autorizada", "valor"})
        QTest::addRow("authorised procedure, %s", coluna)
            << "cirurgia_autorizacoes" << procedimento.arg(QString(R"("%1":{v})").arg(coluna))
            << "-1"
            << "0" << procedimentos;
    for (const char* coluna : {"custo", "quantidade", "valor", "co", "repasse_fixo"})
        QTest::addRow("price-table procedure, %s", coluna)
            << "plano_de_saude_procedimentos"
            << QString(R"({"descricao":"{tag}","ativo":false,"%1":{v}})").arg(coluna) << "-0.01"
            << "0"
            << "select count(*) from plano_de_saude_procedimentos where descricao = '{tag}'";
    QTest::newRow("room fee") << "cirurgia_taxas"
                              << R"({"cirurgia_id":{cirurgia},"descricao":"{tag}","valor":{v}})"
                              << "-300"
                              << "0"
                              << "select count(*) from cirurgia_taxas where descricao = '{tag}'";
    QTest::newRow("room fee type")
        << "tipo_cirurgia_taxas"
        << R"({"descricao":"{tag} tipo","ativo":false,"valor":{v}})"
        << "-1"
        << "1"
        << "select count(*) from tipo_cirurgia_taxas where descricao = '{tag} tipo' and valor = 1";
    QTest::newRow("payout")
        << "cirurgia_repasse"
        << R"({"cirurgia_id":{cirurgia},"user_id":"{usuario}","observacoes":"{tag}","valor":{v}})"
        << "-50"
        << "50"
        << "select count(*) from cirurgia_repasse where observacoes = '{tag}'";
    QTest::newRow("product, least quantity")
        << "produtos"
        << R"({"descricao":"{tag}","ativo":false,"qdade_minima":{v}})"
        << "-1"
        << "0"
        << "select count(*) from produtos where descricao = '{tag}' and qdade_minima = 0";
    QTest::newRow("batch, average price")
        << "produtos_estoque"
        << R"({"produto_id":{produto},"lote":"M","preco_medio":{v}})"
        << "-1"
        << "1"
        << "select count(*) from produtos_estoque where produto_id = {produto} "
           "and lote = 'M'";
    QTest::newRow("batch, balance")
        << "produtos_estoque"
        << R"({"produto_id":{produto},"lote":"S","estoque":{v}})"
        << "-1"
        << "0"
        << "select count(*) from produtos_estoque where produto_id = {produto} "
           "and lote = 'S'";
}

void TestSchemaNaoNegativos::valores() {
    QFETCH(QString, tabela);
    QFETCH(QString, corpo);
    QFETCH(QString, recusado);
    QFETCH(QString, aceito);
    QFETCH(QString, gravadas);
    QHash<QString, QString> valores = ids;
    valores["usuario"] = quem->id();
    const QString contagem = fillIn(gravadas, valores);
    const QString antes = db.scalar(contagem);
    valores["v"] = recusado;
    auto resposta = quem->call("POST", tabela, fillIn(corpo, valores));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(errorBodyProblem(resposta.body, "PT409"), QString());
    QCOMPARE(db.scalar(contagem), antes);
    valores["v"] = aceito;
    resposta = quem->call("POST", tabela, fillIn(corpo, valores));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar(contagem).toInt(), antes.toInt() + 1);
}

// Exits take the batch below zero (never refused for want of stock); a correction may keep that
// balance while changing the expiry, but no correction types a negative one.
void TestSchemaNaoNegativos::saldoDoLote() {
    const QString lote = Rows::ProdutoEstoque(db, ids["produto"]).lote("N").estoque(1).insert();
    const QString caminho = "produtos_estoque?id=eq." + lote;
    const auto saldo = [&] {
        return db.scalar("select estoque from produtos_estoque where id = $1", {lote});
    };
    auto resposta = quem->call("PATCH", caminho, R"({"estoque":-1})");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(saldo(), QString("1"));
    resposta = quem->call("POST", "produtos_saida",
                          QString(R"({"produto_id":%1,"produto_estoque_id":%2,"quantidade":3})")
                              .arg(ids["produto"], lote));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    QCOMPARE(saldo(), QString("-2"));
    resposta = quem->call("PATCH", caminho, R"({"estoque":-2,"data_validade":"2032-01-31"})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    resposta = quem->call("PATCH", caminho, R"({"estoque":-5})");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    resposta = quem->call("PATCH", caminho, R"({"estoque":4})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    QCOMPARE(saldo(), QString("4"));
}

QTEST_GUILESS_MAIN(TestSchemaNaoNegativos)
#include "tst_schema_naonegativos.moc"
