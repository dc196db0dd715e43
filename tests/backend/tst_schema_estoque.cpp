#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <thread>
#include <vector>

namespace tst_schema_estoque {

// The balance and average price of a batch, kept by the back end from the entries and exits
// that any station records over HTTP: exact step by step, exact under many stations at once,
// and a batch never renamed onto another.
class TestSchemaEstoque : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void balanceFollowsEachStep();
    void exitUpdatesMoveTheDifference();
    void eightStationsTakingFromOneBatch();
    void twoStationsEnteringOneNewBatch();
    void batchRenamedOntoAnotherIsAConflict();
    void secondDeskSavingAnOldVersionIsRefused_data();
    void secondDeskSavingAnOldVersionIsRefused();

private:
    QString novoProduto();
    QString saldo(const QString& estoqueId);
    StandinHttp::Reply post(const QString& tabela, const QString& corpo) const;

    PgSession db;
    std::unique_ptr<RestCaller> caller;
};

void TestSchemaEstoque::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Centro cirúrgico"});
    QVERIFY(!caller->token().isEmpty());
}

QString TestSchemaEstoque::novoProduto() {
    return Rows::Produto(db)
        .descricao("Estoque " + QUuid::createUuid().toString(QUuid::WithoutBraces))
        .insert();
}

// "estoque|preco_medio" of a batch, as the balances window reads it.
QString TestSchemaEstoque::saldo(const QString& estoqueId) {
    const auto resposta = caller->call("GET", "produtos_estoque?select=*&id=eq." + estoqueId);
    const auto linhas = resposta.json().array();
    if (resposta.status != 200 || linhas.size() != 1)
        return describe(resposta);
    const auto linha = linhas.first().toObject();
    return QString::number(linha["estoque"].toInteger()) + "|" +
           QString::number(linha["preco_medio"].toDouble(), 'f', 2);
}

StandinHttp::Reply TestSchemaEstoque::post(const QString& tabela, const QString& corpo) const {
    return caller->call("POST", tabela, corpo, {{"Prefer", "return=representation"}});
}

// The steps of one batch's life, each with the balance and average after it. A step's reply
// id is kept under its name for the later steps ({entrada1}, {meia}).
void TestSchemaEstoque::balanceFollowsEachStep() {
    QHash<QString, QString> ids{{"produto", novoProduto()}};
    struct Passo {
        const char* nome;
        const char* metodo;
        const char* caminho;
        const char* corpo;
        const char* depois;
    };
    const Passo passos[] = {
        {"entrada1", "POST", "produtos_entrada",
         R"({"produto_id" : {produto},"lote" : "L-1","quantidade" : 6,"preco_compra" : 2100.00,"data_validade" : "2030-01-31"})",
         "6|350.00"},
        {"entrada2", "POST", "produtos_entrada",
         R"({"produto_id" : {produto},"lote" : "L-1","quantidade" : 4,"preco_compra" : 1600.00,"data_validade" : null})",
         "10|370.00"},
        {"saida2", "POST", "produtos_saida",
         R"({"produto_id" : {produto},"produto_estoque_id" : {estoque},"lote" : "L-1","quantidade" : 2.00})",
         "8|370.00"},
        {"meia", "POST", "produtos_saida",
         R"({"produto_id" : {produto},"produto_estoque_id" : {estoque},"lote" : "L-1","quantidade" : 0.50})",
         "7|370.00"},
        {"apaga meia", "DELETE", "produtos_saida?id=eq.{meia}", "", "8|370.00"},
        {"apaga entrada1", "DELETE", "produtos_entrada?id=eq.{entrada1}", "", "2|370.00"},
        {"correcao", "PATCH", "produtos_estoque?id=eq.{estoque}",
         R"({"lote" : "L-1","preco_medio" : 360.00,"estoque" : 5})", "5|360.00"},
        {"saida7", "POST", "produtos_saida",
         R"({"produto_id" : {produto},"produto_estoque_id" : {estoque},"lote" : "L-1","quantidade" : 7.00})",
         "-2|360.00"},
        // Back at zero or below, the next purchase sets the average on its own.
        {"entrada3", "POST", "produtos_entrada",
         R"({"produto_id" : {produto},"lote" : "L-1","quantidade" : 4,"preco_compra" : 400.00})",
         "2|100.00"},
    };
    for (const Passo& passo : passos) {
        const auto resposta =
            caller->call(passo.metodo, fillIn(passo.caminho, ids), fillIn(passo.corpo, ids),
                         {{"Prefer", "return=representation"}});
        QVERIFY2(resposta.status == 200 || resposta.status == 201,
                 qPrintable(QString(passo.nome) + ": " + describe(resposta)));
        const auto linha = resposta.json().array().first().toObject();
        ids[passo.nome] = QString::number(linha["id"].toInteger());
        if (!ids.contains("estoque"))
            ids["estoque"] = QString::number(linha["produto_estoque_id"].toInteger());
        QVERIFY2(saldo(ids["estoque"]) == passo.depois,
                 qPrintable(QString(passo.nome) + ": " + saldo(ids["estoque"])));
    }
    QCOMPARE(db.scalar("select count(*)::text || ' ' || max(data_validade)::text "
                       "from produtos_estoque where produto_id = $1",
                       {ids["produto"]}),
             QString("1 2030-01-31"));
}

// An exit changed afterwards: its quantity moves the difference on its batch, its batch moves
// the units from one to the other; a surgery material that goes takes its exit's units back.
void TestSchemaEstoque::exitUpdatesMoveTheDifference() {
    const QString produto = novoProduto();
    const QString a = Rows::ProdutoEstoque(db, produto).lote("A").estoque(10).insert();
    const QString b = Rows::ProdutoEstoque(db, produto).lote("B").estoque(10).insert();
    const auto resposta =
        post("produtos_saida", "{\"produto_id\" : " + produto + ",\"produto_estoque_id\" : " + a +
                                   ",\"quantidade\" : 3.00}");
    QVERIFY2(resposta.status == 201, qPrintable(describe(resposta)));
    const QString saida = QString::number(resposta.json().array().first()["id"].toInteger());
    const auto patch = [&](const QString& corpo) {
        const auto r = caller->call("PATCH", "produtos_saida?id=eq." + saida, corpo);
        QVERIFY2(r.status == 204, qPrintable(describe(r)));
    };
    const auto ambos = [&] {
        return saldo(a).section('|', 0, 0) + " " + saldo(b).section('|', 0, 0);
    };
    QCOMPARE(ambos(), QString("7 10"));
    patch(R"({"quantidade" : 1.20})");
    QCOMPARE(ambos(), QString("8 10"));
    patch("{\"produto_estoque_id\" : " + b + "}");
    QCOMPARE(ambos(), QString("10 8"));
    patch(R"({"tipo_de_saida" : "Venda","preco_venda" : 12.00})");
    QCOMPARE(ambos(), QString("10 8"));
    const auto apagar = caller->call("DELETE", "produtos_saida?id=eq." + saida);
    QVERIFY2(apagar.status == 204, qPrintable(describe(apagar)));
    QCOMPARE(ambos(), QString("10 10"));
}

// Every exit is counted once: no unit lost or invented when stations take at the same moment.
void TestSchemaEstoque::eightStationsTakingFromOneBatch() {
    const QString produto = novoProduto();
    const QString lote = Rows::ProdutoEstoque(db, produto).lote("CONC").estoque(1000).insert();
    const QString corpo = "{\"produto_id\" : " + produto + ",\"produto_estoque_id\" : " + lote +
                          ",\"lote\" : \"CONC\",\"quantidade\" : 1.00}";
    std::atomic<int> falhas = 0;
    std::vector<std::thread> estacoes;
    for (int e = 0; e < 8; ++e)
        estacoes.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                if (caller->call("POST", "produtos_saida", corpo).status != 201)
                    ++falhas;
        });
    for (auto& t : estacoes)
        t.join();
    QCOMPARE(falhas.load(), 0);
    QCOMPARE(saldo(lote), QString("200|0.00"));
}

// The first entry of a batch makes its row: two made at once give one row holding both.
void TestSchemaEstoque::twoStationsEnteringOneNewBatch() {
    const QString produto = novoProduto();
    for (int rodada = 0; rodada < 5; ++rodada) {
        const QString corpo = QString("{\"produto_id\" : %1,\"lote\" : \"N-%2\",\"quantidade\" : "
                                      "5,\"preco_compra\" : 50.00}")
                                  .arg(produto)
                                  .arg(rodada);
        int statuses[2] = {};
        std::thread a([&] { statuses[0] = post("produtos_entrada", corpo).status; });
        std::thread b([&] { statuses[1] = post("produtos_entrada", corpo).status; });
        a.join();
        b.join();
        QCOMPARE(QList<int>({statuses[0], statuses[1]}), QList<int>({201, 201}));
    }
    QCOMPARE(db.scalar("select string_agg(lote || ':' || estoque || ':' || preco_medio, ' ' "
                       "order by lote) from produtos_estoque where produto_id = $1",
                       {produto}),
             QString("N-0:10:10.00 N-1:10:10.00 N-2:10:10.00 N-3:10:10.00 N-4:10:10.00"));
}

// A correction may rename a batch, but not onto another batch of the product (that would merge
// two balances by hand); a correction over a balance that moved since it was read writes
// nothing.
void TestSchemaEstoque::batchRenamedOntoAnotherIsAConflict() {
    const QString produto = novoProduto();
    const QString a = Rows::ProdutoEstoque(db, produto).lote("A").estoque(3).insert();
    Rows::ProdutoEstoque(db, produto).lote("B").estoque(4).insert();
    const StandinHttp::Headers prefer = {{"Prefer", "return=representation"}};
    auto resposta = caller->call("PATCH", "produtos_estoque?id=eq." + a,
                                 R"({"lote" : "B","preco_medio" : 1.00,"estoque" : 3})", prefer);
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));

    resposta = caller->call("PATCH", "produtos_estoque?id=eq." + a + "&versao=eq.0",
                            R"({"lote" : "A2","preco_medio" : 1.00,"estoque" : 3})", prefer);
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    // The entry of that batch, under its new name, and then its deletion: the units leave the
    // batch they went into.
    const auto entrada = post("produtos_entrada", "{\"produto_id\" : " + produto +
                                                      ",\"lote\" : \"A2\",\"quantidade\" : 2,"
                                                      "\"preco_compra\" : 4.00}");
    QVERIFY2(entrada.status == 201, qPrintable(describe(entrada)));
    resposta = caller->call("PATCH", "produtos_estoque?id=eq." + a + "&versao=eq.1",
                            R"({"lote" : "A3","preco_medio" : 1.00,"estoque" : 9})", prefer);
    QVERIFY2(resposta.status == 200 && resposta.json().array().isEmpty(),
             qPrintable(describe(resposta)));
    QCOMPARE(saldo(a), QString("5|1.40"));
    resposta = caller->call("PATCH", "produtos_estoque?id=eq." + a + "&versao=eq.2",
                            R"({"lote" : "A3","preco_medio" : 1.40,"estoque" : 5})", prefer);
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    const QString entradaId = QString::number(entrada.json().array().first()["id"].toInteger());
    resposta = caller->call("DELETE", "produtos_entrada?id=eq." + entradaId);
    QVERIFY2(resposta.status == 204, qPrintable(describe(resposta)));
    QCOMPARE(saldo(a), QString("3|1.40"));
}

void TestSchemaEstoque::secondDeskSavingAnOldVersionIsRefused_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("corpo1");
    QTest::addColumn<QString>("corpo2");
    QTest::addColumn<QString>("lido");
    QTest::newRow("product") << "produtos"
                             << R"({"qdade_minima" : 3,"tipo_produto" : "Material"})"
                             << R"({"qdade_minima" : 7,"tipo_produto" : "Material"})"
                             << "qdade_minima";
    QTest::newRow("exit") << "produtos_saida"
                          << R"({"tipo_de_saida" : "Perda","preco_venda" : 1.00})"
                          << R"({"tipo_de_saida" : "Venda","preco_venda" : 9.00})"
                          << "tipo_de_saida";
}

// Two desks read the same row at version 0; the first save raises it, so the second, naming
// the version it read, changes nothing and the first desk's values stay.
void TestSchemaEstoque::secondDeskSavingAnOldVersionIsRefused() {
    QFETCH(QString, tabela);
    QFETCH(QString, corpo1);
    QFETCH(QString, corpo2);
    QFETCH(QString, lido);
    const QString produto = novoProduto();
    const QString id = tabela == "produtos"
                           ? produto
                           : Rows::ProdutoSaida(db, produto).tipoDeSaida("Troca").insert();
    const StandinHttp::Headers prefer = {{"Prefer", "return=representation"}};
    const QString caminho = tabela + "?id=eq." + id + "&versao=eq.0";
    auto primeira = caller->call("PATCH", caminho, corpo1, prefer);
    QVERIFY2(primeira.status == 200 && primeira.json().array().size() == 1,
             qPrintable(describe(primeira)));
    QCOMPARE(primeira.json().array().first()["versao"].toInteger(), 1);
    auto segunda = caller->call("PATCH", caminho, corpo2, prefer);
    QVERIFY2(segunda.status == 200 && segunda.json().array().isEmpty(),
             qPrintable(describe(segunda)));
    const auto guardada = caller->call("GET", tabela + "?select=*&id=eq." + id);
    QCOMPARE(guardada.json().array().first()[lido].toVariant(),
             primeira.json().array().first()[lido].toVariant());
}

VESMA_TEST_GUILESS_MAIN(TestSchemaEstoque)

} // namespace tst_schema_estoque

#include "tst_schema_estoque.moc"
