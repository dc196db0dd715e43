// Requests naming many ids: cut into pieces that stay under the gateway's line limit, the
// replies joined, a failed piece failing the whole list.
#include "core/blocosdeids.h"
#include "support/programadetestes.h"
#include "support/wirefixture.h"

#include <QJsonObject>
#include <QTest>
#include <memory>

namespace tst_blocosdeids {

// Each test gets a fresh WireFixture in init, dropped in cleanup, so requests and queued replies
// stay within one test.
class TestBlocosDeIds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cortes_data();
    void cortes();
    void juntaAsRespostasPorId();
    void umaFalhaDerrubaALista();
    void semIdsNadaEnviado();

private:
    std::unique_ptr<WireFixture> server;
};

void TestBlocosDeIds::init() {
    server = std::make_unique<WireFixture>();
}

void TestBlocosDeIds::cleanup() {
    server.reset();
}

void TestBlocosDeIds::cortes_data() {
    QTest::addColumn<int>("quantos");
    QTest::addColumn<qint64>("primeiro");
    QTest::addColumn<int>("pedacos");
    // A month of 600 short ids stays one request; 1,800 seven-digit ids take three.
    QTest::newRow("600 ids") << 600 << qint64(1) << 1;
    QTest::newRow("1.800 ids de sete dígitos") << 1800 << qint64(1000000) << 3;
    // A single id still makes one piece.
    QTest::newRow("um só") << 1 << qint64(5) << 1;
}

void TestBlocosDeIds::cortes() {
    QFETCH(int, quantos);
    QFETCH(qint64, primeiro);
    QFETCH(int, pedacos);
    QList<qint64> ids;
    for (int i = 0; i < quantos; ++i)
        ids.append(primeiro + i);
    // The fixed part of the query; its length is passed so that each piece leaves room for it
    // under LimiteDaConsulta.
    const QString fixo = "cirurgia_pagamento?select=*&cirurgia_id=in.()";
    const QStringList blocos = BlocosDeIds(ids, fixo.size());
    QCOMPARE(blocos.size(), pedacos);
    QStringList todos;
    for (const QString& bloco : blocos) {
        // Each piece, put inside the fixed part, fits within the limit.
        QVERIFY(fixo.size() + bloco.size() <= LimiteDaConsulta);
        todos += bloco.split(',');
    }
    // Every id once, in order.
    QCOMPARE(todos.size(), quantos);
    QCOMPARE(todos.first().toLongLong(), primeiro);
    QCOMPARE(todos.last().toLongLong(), primeiro + quantos - 1);
}

void TestBlocosDeIds::juntaAsRespostasPorId() {
    QList<qint64> ids;
    for (int i = 0; i < 1800; ++i)
        ids.append(1000000 + i);
    // Builds the full query around a piece; built around an empty piece, its byte length is the
    // fixed part BlocosDeIds must leave room for.
    const auto montar = [](const QString& bloco) {
        return "cirurgias?select=id&id=in.(" + bloco + ")&order=id";
    };
    // The pieces go at once and arrive in no fixed order: each gets its reply by its first id.
    const QStringList blocos = BlocosDeIds(ids, montar(QString()).toUtf8().size());
    QCOMPARE(blocos.size(), 3);
    const QByteArray respostas[] = {R"([{"id":1,"v":"a"},{"id":2}])", R"([{"id":2},{"id":3}])",
                                    R"([])"};
    // Each reply is matched by "in.(" plus its piece's first id and a comma, so it reaches its
    // piece whatever the arrival order.
    for (int i = 0; i < 3; ++i)
        server->answerTarget("in.(" + blocos[i].section(',', 0, 0).toUtf8() + ",", 200,
                             respostas[i]);
    // The server holds its replies until three requests arrive; holdExpired staying false shows
    // the three pieces were sent without waiting on one another.
    server->holdUntil(3);
    const TLinhasEmBlocos r = GetEmBlocos(ids, montar);
    QVERIFY(!server->holdExpired());
    QVERIFY(r.ok);
    QCOMPARE(r.pedidos, 3);
    // Merged by id in the pieces' order: the first piece's "a" kept.
    QCOMPARE(r.linhas.size(), 3);
    QCOMPARE(r.linhas.first().toObject().value("v").toString(), "a");
    QCOMPARE(server->requests.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray alvo = server->request(i).target;
        QVERIFY(alvo.startsWith("/rest/v1/cirurgias?select=id&id=in.(1"));
        QVERIFY(alvo.endsWith(")&order=id"));
        // Without the "/rest/v1/" prefix each target is within LimiteDaConsulta.
        QVERIFY(alvo.size() - QByteArray("/rest/v1/").size() <= LimiteDaConsulta);
    }
}

void TestBlocosDeIds::umaFalhaDerrubaALista() {
    QList<qint64> ids;
    for (int i = 0; i < 1800; ++i)
        ids.append(1000000 + i);
    const auto montar = [](const QString& bloco) { return "cirurgias?id=in.(" + bloco + ")"; };
    const QStringList blocos = BlocosDeIds(ids, montar(QString()).toUtf8().size());
    server->answerTarget("in.(" + blocos[0].section(',', 0, 0).toUtf8() + ",", 200,
                         R"([{"id":1}])");
    // The middle piece is refused with 414 while the other two answer 200.
    server->answerTarget("in.(" + blocos[1].section(',', 0, 0).toUtf8() + ",", 414, "URI Too Long");
    server->answerTarget("in.(" + blocos[2].section(',', 0, 0).toUtf8() + ",", 200,
                         R"([{"id":2}])");
    const TLinhasEmBlocos r = GetEmBlocos(ids, montar);
    // One refused piece fails the whole result: the failure carries its status and no rows are
    // kept from the pieces that succeeded.
    QVERIFY(!r.ok);
    QCOMPARE(r.falha.status, 414);
    QVERIFY(r.linhas.isEmpty());
}

void TestBlocosDeIds::semIdsNadaEnviado() {
    // With no ids the result is ok, no request is sent and the count of pieces is zero.
    const TLinhasEmBlocos r =
        GetEmBlocos({}, [](const QString& bloco) { return "cirurgias?id=in.(" + bloco + ")"; });
    QVERIFY(r.ok);
    QCOMPARE(r.pedidos, 0);
    QVERIFY(server->requests.isEmpty());
}

VESMA_TEST_MAIN(TestBlocosDeIds)

} // namespace tst_blocosdeids

#include "tst_blocosdeids.moc"
