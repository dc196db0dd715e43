// Quantities, prices and values that count or price things are refused below zero from any
// client (a stock entry or exit below one unit), percentages beyond 0 to 100, "NaN" and the
// infinities in any number, and nothing is stored; the same body with an allowed value is
// stored. The refusals speak the desk's words. A value beyond its column is refused as out of
// range, a blank name as blank. A batch's balance is never typed below zero, though exits may
// still take it there.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_schema_naonegativos {

class TestSchemaNaoNegativos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void valores_data();
    void valores();
    void saldoDoLote();
    void recusasEmPalavras_data();
    void recusasEmPalavras();
    void foraDoLimite();
    void nomesEmBranco_data();
    void nomesEmBranco();

private:
    PgSession db;
    // Every HTTP call in these tests goes through this one caller, built with both role names;
    // initTestCase fails at once if no token came back.
    std::unique_ptr<RestCaller> quem;
    // Holds tag, produto, lote, cirurgia and tipo. Each test copies it, adds its own keys and
    // passes the copy to fillIn to fill the {name} placeholders in bodies and count queries.
    QHash<QString, QString> ids;
};

void TestSchemaNaoNegativos::initTestCase() {
    quem = std::make_unique<RestCaller>(QStringList{"Financeiro", "Centro cirúrgico"});
    QVERIFY(!quem->token().isEmpty());
    // The tag goes into descricao or observacoes of every row these tests post, and the count
    // queries filter on it. Without a fresh tag, rows left by earlier runs would be counted too.
    ids["tag"] = "Negativo " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    ids["produto"] = Rows::Produto(db).descricao(ids["tag"]).ativo(false).insert();
    ids["lote"] = Rows::ProdutoEstoque(db, ids["produto"]).lote("L1").estoque(10).insert();
    ids["cirurgia"] = Rows::Cirurgia(db).pacienteNome(ids["tag"]).insert();
    // The surgery type is inserted directly in SQL, and its id is used later by the
    // standard-material row.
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
    // %1 takes the member under test, and {v} inside it is filled later with the refused value and
    // then the accepted one.
    const QString entrada = R"({"produto_id":{produto},"descricao":"{tag}","lote":"E",%1})";
    const QString entradas = "select count(*) from produtos_entrada where descricao = '{tag}'";
    QTest::newRow("entry, quantity below zero")
        << "produtos_entrada" << entrada.arg(R"("quantidade":{v})") << "-1"
        << "1" << entradas;
    // Zero is refused for an entry's quantity, so 2 is the value tried for acceptance.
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
    // Here the accepted value is 0. For a price only values below zero are refused, whereas entry
    // and exit quantities refuse zero as well.
    QTest::newRow("exit, sale price")
        << "produtos_saida" << saida.arg(R"("quantidade":1,"preco_venda":{v})") << "-1"
        << "0" << saidas;
    const QString material =
        R"({"cirurgia_id":{cirurgia},"produto_id":{produto},"descricao":"{tag}",%1})";
    const QString materiais = "select count(*) from cirurgia_produtos where descricao = '{tag}'";
    // addRow formats each row's name, giving one row per column. Each row tries -1 and accepts 0.
    for (const char* coluna : {"quantidade", "valor_venda", "quantidade_gasta", "preco_custo",
                               "custo_na_cirurgia", "valor_por_unidade"})
        QTest::addRow("surgery material, %s", coluna)
            << "cirurgia_produtos" << material.arg(QString(R"("%1":{v})").arg(coluna)) << "-1"
            << "0" << materiais;
    // This body has no descricao, so its rows are counted by the surgery type's id instead of by
    // the tag.
    QTest::newRow("standard material of a surgery type, quantity")
        << "tipo_cirurgia_produtos"
        << R"({"produto_id":{produto},"tipo_cirurgia_taxas_id":{tipo},"quantidade":{v}})"
        << "-1"
        << "1"
        << "select count(*) from tipo_cirurgia_produtos where tipo_cirurgia_taxas_id = {tipo}";
    const QString procedimento = R"({"cirurgia_id":{cirurgia},"descricao":"{tag}",%1})";
    const QString procedimentos =
        "select count(*) from cirurgia_autorizacoes where descricao = '{tag}'";
    for (const char* coluna : {"quantidade", "quantidade_autorizada", "valor", "fator"})
        QTest::addRow("authorised procedure, %s", coluna)
            << "cirurgia_autorizacoes" << procedimento.arg(QString(R"("%1":{v})").arg(coluna))
            << "-1"
            << "0" << procedimentos;
    // -0.01 is the smallest negative at two decimals; it is still refused.
    for (const char* coluna : {"custo", "quantidade", "valor", "co", "repasse_fixo", "fator"})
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
    // The '{tag} tipo' name keeps the row that initTestCase inserted out of the count. The valor =
    // 1 filter makes the count prove that the stored row holds the accepted value.
    QTest::newRow("room fee type")
        << "tipo_cirurgia_taxas"
        << R"({"descricao":"{tag} tipo","ativo":false,"valor":{v}})"
        << "-1"
        << "1"
        << "select count(*) from tipo_cirurgia_taxas where descricao = '{tag} tipo' and valor = 1";
    // {usuario} is not in ids; valores() fills it with the caller's own id before filling the
    // body.
    QTest::newRow("payout")
        << "cirurgia_repasse"
        << R"({"cirurgia_id":{cirurgia},"user_id":"{usuario}","observacoes":"{tag}","valor":{v}})"
        << "-50"
        << "50"
        << "select count(*) from cirurgia_repasse where observacoes = '{tag}'";
    // A payment's value keeps its sign (a reversal), but is a number.
    const QString pagamento = R"({"cirurgia_id":{cirurgia},"observacoes":"{tag}",%1})";
    const QString pagamentos =
        "select count(*) from cirurgia_pagamento where observacoes = '{tag}'";
    // NaN is sent as the JSON string "NaN", since JSON has no NaN literal. The accepted -5 shows
    // that a payment's value may be negative.
    QTest::newRow("payment, NaN") << "cirurgia_pagamento" << pagamento.arg(R"("valor":{v})")
                                  << R"("NaN")"
                                  << "-5" << pagamentos;
    QTest::newRow("payment, deduction")
        << "cirurgia_pagamento" << pagamento.arg(R"("valor":100,"deducao":{v})") << "-5"
        << "5" << pagamentos;
    // 150 is refused and 100 passes, so the upper end of the range is allowed.
    QTest::newRow("payment, tax above 100")
        << "cirurgia_pagamento" << pagamento.arg(R"("valor":100,"imposto_percentual":{v})") << "150"
        << "100" << pagamentos;
    // 2.5 is accepted, so the percentage need not be whole.
    QTest::newRow("payment, first rate below zero")
        << "cirurgia_pagamento" << pagamento.arg(R"("valor":100,"taxa01_percentual":{v})") << "-1"
        << "2.5" << pagamentos;
    QTest::newRow("payment, second fee")
        << "cirurgia_pagamento" << pagamento.arg(R"("valor":100,"taxa02_valor":{v})") << "-1"
        << "1" << pagamentos;
    QTest::newRow("payout, NaN")
        << "cirurgia_repasse"
        << R"({"cirurgia_id":{cirurgia},"user_id":"{usuario}","observacoes":"{tag}","valor":{v}})"
        << R"("NaN")"
        << "50"
        << "select count(*) from cirurgia_repasse where observacoes = '{tag}'";
    // Columns of a fixed size refuse an infinity themselves (out of range, below); a plain
    // number column takes one but for the guard.
    const QString referencia = R"({"descricao":"{tag}",%1})";
    const QString referencias = "select count(*) from procedimentos where descricao = '{tag}'";
    QTest::newRow("procedure, Infinity")
        << "procedimentos" << referencia.arg(R"("valor":{v})") << R"("Infinity")"
        << "10" << referencias;
    QTest::newRow("procedure, -Infinity factor")
        << "procedimentos" << referencia.arg(R"("fator":{v})") << R"("-Infinity")"
        << "1" << referencias;
    QTest::newRow("procedure, NaN cost")
        << "procedimentos" << referencia.arg(R"("custo":{v})") << R"("NaN")"
        << "1" << referencias;
    QTest::newRow("payment type, tax above 100")
        << "tipo_pagamento"
        << R"({"descricao":"{tag} imposto","ativo":false,"impostos_percentual":{v}})"
        << "150"
        << "100"
        << "select count(*) from tipo_pagamento where descricao = '{tag} imposto'";
    QTest::newRow("payment type, third fee")
        << "tipo_pagamento"
        << R"({"descricao":"{tag} taxa","ativo":false,"taxa03_valor":{v}})"
        << "-1"
        << "0"
        << "select count(*) from tipo_pagamento where descricao = '{tag} taxa'";
    QTest::newRow("refund") << "reembolsos"
                            << R"({"descricao":"{tag}","valor":{v}})"
                            << "-5"
                            << "5"
                            << "select count(*) from reembolsos where descricao = '{tag}'";
    // The qdade_minima = 0 filter counts only a row that holds the accepted value.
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
    // A balance typed directly below zero is refused, and 0 is accepted.
    QTest::newRow("batch, balance")
        << "produtos_estoque"
        << R"({"produto_id":{produto},"lote":"S","estoque":{v}})"
        << "-1"
        << "0"
        << "select count(*) from produtos_estoque where produto_id = {produto} "
           "and lote = 'S'";
}

// The flow for each row: count the test's rows, post the refused value and expect 409 with PT409
// and an unchanged count, then post the accepted value and expect 201 with exactly one more row.
void TestSchemaNaoNegativos::valores() {
    QFETCH(QString, tabela);
    QFETCH(QString, corpo);
    QFETCH(QString, recusado);
    QFETCH(QString, aceito);
    QFETCH(QString, gravadas);
    // The test works on a copy, so "usuario" and "v" never reach the ids shared by the other
    // tests.
    QHash<QString, QString> valores = ids;
    valores["usuario"] = quem->id();
    // The count query is filled once, before {v} is set; the gravadas queries have no {v}
    // placeholder.
    const QString contagem = fillIn(gravadas, valores);
    const QString antes = db.scalar(contagem);
    valores["v"] = recusado;
    auto resposta = quem->call("POST", tabela, fillIn(corpo, valores));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    // errorBodyProblem checks the body against the code PT409, and an empty string is expected
    // back.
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
    // A batch of its own, named N and holding 1 unit, so this test's exits do not move the L1
    // balance used by the other rows.
    const QString lote = Rows::ProdutoEstoque(db, ids["produto"]).lote("N").estoque(1).insert();
    const QString caminho = "produtos_estoque?id=eq." + lote;
    const auto saldo = [&] {
        return db.scalar("select estoque from produtos_estoque where id = $1", {lote});
    };
    auto resposta = quem->call("PATCH", caminho, R"({"estoque":-1})");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(saldo(), QString("1"));
    // Taking 3 from a balance of 1 passes and leaves -2 (1 − 3).
    resposta = quem->call("POST", "produtos_saida",
                          QString(R"({"produto_id":%1,"produto_estoque_id":%2,"quantidade":3})")
                              .arg(ids["produto"], lote));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    QCOMPARE(saldo(), QString("-2"));
    // Sending the current -2 together with a new expiry passes. 204 is expected because no Prefer
    // header is sent.
    resposta = quem->call("PATCH", caminho, R"({"estoque":-2,"data_validade":"2032-01-31"})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    // A correction to -5, a new negative balance, is refused, while the move back to 4 below
    // passes.
    resposta = quem->call("PATCH", caminho, R"({"estoque":-5})");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    resposta = quem->call("PATCH", caminho, R"({"estoque":4})");
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    QCOMPARE(saldo(), QString("4"));
}

// The expected texts are the exact messages returned with the 409, one for each kind of refusal.
void TestSchemaNaoNegativos::recusasEmPalavras_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("motivo");
    const QString pagamento = R"({"cirurgia_id":{cirurgia},"valor":100,%1})";
    QTest::newRow("below zero") << "cirurgia_pagamento" << pagamento.arg(R"("deducao":-5)")
                                << "Dedução: o valor não pode ser negativo.";
    QTest::newRow("a percentage") << "cirurgia_pagamento"
                                  << pagamento.arg(R"("imposto_percentual":150)")
                                  << "Imposto (%): o valor deve estar entre 0 e 100.";
    QTest::newRow("no quantity") << "produtos_entrada"
                                 << R"({"produto_id":{produto},"lote":"E","quantidade":0})"
                                 << "Quantidade: o valor deve ser maior que zero.";
    // NaN gets a general message that names no field, unlike the range refusals above.
    QTest::newRow("not a number") << "cirurgia_pagamento"
                                  << pagamento.arg(R"("taxa03_valor":"NaN")") << "Valor inválido.";
}

void TestSchemaNaoNegativos::recusasEmPalavras() {
    QFETCH(QString, tabela);
    QFETCH(QString, corpo);
    QFETCH(QString, motivo);
    const auto resposta = quem->call("POST", tabela, fillIn(corpo, ids));
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(jsonOf(resposta.body)["message"].toString(), motivo);
}

// A value beyond numeric(12,2), an infinity included, is the database's own refusal (400,
// 22003): nothing is stored, and the largest value the column holds is.
void TestSchemaNaoNegativos::foraDoLimite() {
    const QString corpo = R"({"cirurgia_id":%1,"observacoes":"%2 limite","valor":%3})";
    const QString contagem = "select count(*) from cirurgia_pagamento where observacoes = $1";
    const QString marca = ids["tag"] + " limite";
    // numeric(12,2) holds at most 9999999999.99, which has 10 integer digits. Both finite values
    // here need 11 digits, and the infinities are out of range too.
    for (const char* valor : {"99999999999", "10000000000.00", R"("Infinity")", R"("-Infinity")"}) {
        const auto resposta =
            quem->call("POST", "cirurgia_pagamento", corpo.arg(ids["cirurgia"], ids["tag"], valor));
        // 400 with 22003, not the guards' 409 and PT409: these values are refused by the column
        // type itself.
        QVERIFY2(resposta.status == 400, qPrintable(valor + (" " + describe(resposta))));
        QCOMPARE(errorBodyProblem(resposta.body, "22003"), QString());
    }
    QCOMPARE(db.scalar(contagem, {marca}), QString("0"));
    // The largest value the column holds, posted with the same marker, must be stored as exactly
    // one row.
    const auto resposta = quem->call("POST", "cirurgia_pagamento",
                                     corpo.arg(ids["cirurgia"], ids["tag"], "9999999999.99"));
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar(contagem, {marca}), QString("1"));
}

void TestSchemaNaoNegativos::nomesEmBranco_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("membro"); // the name as sent
    // The tables on which a blank descricao is tried, each with an empty string and with blanks.
    const char* tabelas[] = {"tipo_pagamento",           "contas_recebimento",
                             "extrato_local_da_despesa", "extrato_plano_de_contas",
                             "tipo_cirurgia_taxas",      "produtos"};
    for (const char* tabela : tabelas) {
        QTest::addRow("%s, empty", tabela) << tabela << R"("")";
        // Inside the raw string, \t is a JSON escape, so the server receives a real tab among the
        // spaces.
        QTest::addRow("%s, blanks", tabela) << tabela << R"("  \t ")";
    }
    // Only produtos is also tried with a null name.
    QTest::newRow("products, no name") << "produtos"
                                       << "null";
}

// A blank name is refused on a new row and on a rename; nothing is stored either way.
void TestSchemaNaoNegativos::nomesEmBranco() {
    QFETCH(QString, tabela);
    QFETCH(QString, membro);
    const QString marca = "Em branco " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // In C++, E' \\t' becomes E' \t' in SQL, so btrim strips spaces and tabs. coalesce then counts
    // null names as blank too, so this counts every row with a blank or missing name.
    const QString contagem =
        "select count(*) from " + tabela + " where coalesce(btrim(descricao, E' \\t'), '') = ''";
    const QString antes = db.scalar(contagem);
    auto resposta = quem->call("POST", tabela, R"({"ativo":false,"descricao":)" + membro + "}");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(jsonOf(resposta.body)["message"].toString(),
             QString("A descrição não pode ficar em branco."));
    QCOMPARE(db.scalar(contagem), antes);

    // A valid row with a unique name is created, so that renaming it to blank can be tried.
    resposta = quem->call("POST", tabela, R"({"ativo":false,"descricao":")" + marca + "\"}",
                          {{"Prefer", "return=representation"}});
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    // json()[0] is the first element of the array that return=representation sends back.
    const QString id = QString::number(resposta.json()[0]["id"].toInteger());
    resposta = quem->call("PATCH", tabela + "?id=eq." + id, R"({"descricao":)" + membro + "}");
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    // After the refused rename, the row still holds its original name.
    QCOMPARE(db.scalar("select descricao from " + tabela + " where id = $1", {id}), marca);
}

VESMA_TEST_GUILESS_MAIN(TestSchemaNaoNegativos)

} // namespace tst_schema_naonegativos

#include "tst_schema_naonegativos.moc"
