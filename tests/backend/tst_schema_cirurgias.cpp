#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <thread>

namespace tst_schema_cirurgias {

// The surgeries' rules kept by the back end, over HTTP: one surgery per room at a time (409,
// also when two desks book at once), deleting a surgery with its rows but never a paid one, and
// paid fees, payouts and payments whose payout was paid that keep their value.
class TestSchemaCirurgias : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clashes_data();
    void clashes();
    void twoBookingsAtOnceOneWins();
    void deletingASurgery();
    void paidRowsKeepTheirValue_data();
    void paidRowsKeepTheirValue();

private:
    StandinHttp::Reply Marcar(const QString& sala, const QString& horario, const QString& duracao);

    PgSession db;
    QHash<QString, QString> ids;
    std::unique_ptr<RestCaller> caller;
};

void TestSchemaCirurgias::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Recepção"});
    QVERIFY(!caller->token().isEmpty());
    // A room of this test's own, so that no other test's surgery is in the way.
    ids["sala"] = "Sala " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    ids["outra"] = ids["sala"] + " B";
}

StandinHttp::Reply TestSchemaCirurgias::Marcar(const QString& sala, const QString& horario,
                                               const QString& duracao) {
    const QString corpo = "{\"paciente_nome\" : \"Conflito\",\"horario\" : \"" + horario +
                          "\",\"sala\" : " + (sala.isNull() ? "null" : "\"" + sala + "\"") +
                          ",\"duracao\" : " + duracao + "}";
    return caller->call("POST", "cirurgias", corpo, {{"Prefer", "return=representation"}});
}

// In order: each booking is checked against those made by the rows before it. The room holds
// 08:00-09:00 (row "first") and 10:00-10:01 (a surgery without duration).
void TestSchemaCirurgias::clashes_data() {
    QTest::addColumn<QString>("sala");
    QTest::addColumn<QString>("horario");
    QTest::addColumn<QString>("duracao");
    QTest::addColumn<int>("status");

    const QString sala = ids["sala"];
    QTest::newRow("first") << sala << "2031-03-10 08:00-3"
                           << "60" << 201;
    QTest::newRow("overlapping the start") << sala << "2031-03-10 07:45-3"
                                           << "30" << 409;
    QTest::newRow("inside") << sala << "2031-03-10 08:30-3"
                            << "10" << 409;
    QTest::newRow("covering it") << sala << "2031-03-10 07:00-3"
                                 << "180" << 409;
    QTest::newRow("same time in another zone's words") << sala << "2031-03-10 11:15+0"
                                                       << "30" << 409;
    QTest::newRow("ending as it starts") << sala << "2031-03-10 07:30-3"
                                         << "30" << 201;
    QTest::newRow("starting as it ends") << sala << "2031-03-10 09:00-3"
                                         << "30" << 201;
    QTest::newRow("another room") << ids["outra"] << "2031-03-10 08:15-3"
                                  << "30" << 201;
    QTest::newRow("no room never clashes") << QString() << "2031-03-10 08:15-3"
                                           << "30" << 201;
    QTest::newRow("no duration takes a minute") << sala << "2031-03-10 10:00-3"
                                                << "null" << 201;
    // A duration of 0 is refused as a duration (a surgery lasts a while); these take a minute.
    QTest::newRow("inside that minute") << sala << "2031-03-10 10:00-3"
                                        << "null" << 409;
    QTest::newRow("the minute after") << sala << "2031-03-10 10:01-3"
                                      << "null" << 201;
}

void TestSchemaCirurgias::clashes() {
    QFETCH(QString, sala);
    QFETCH(QString, horario);
    QFETCH(QString, duracao);
    QFETCH(int, status);
    const auto resposta = Marcar(sala, horario, duracao);
    QVERIFY2(resposta.status == status, qPrintable(describe(resposta)));
    if (status == 409)
        QCOMPARE(resposta.json().object().value("code").toString(), QString("PT409"));
    if (QByteArray(QTest::currentDataTag()) != "first")
        return;
    // The surgery may be saved again as it stands, moved into a free time, but not into a
    // clash.
    const QString id = QString::number(resposta.json().array().first()["id"].toInteger());
    const QString caminho = "cirurgias?id=eq." + id;
    auto patch = caller->call("PATCH", caminho, R"({"horario" : "2031-03-10 08:00-3",
        "duracao" : 60, "material" : "LIO"})",
                              {{"Prefer", "return=representation"}});
    QVERIFY2(patch.status == 200 && patch.json().array().size() == 1, qPrintable(describe(patch)));
    patch = caller->call("PATCH", caminho, R"({"duracao" : 90})");
    QVERIFY2(patch.status == 204, qPrintable(describe(patch)));
    QVERIFY2(Marcar(ids["outra"], "2031-03-10 12:00-3", "60").status == 201, "");
    patch = caller->call("PATCH", caminho, R"({"sala" : ")" + ids["outra"] + R"(",
        "horario" : "2031-03-10 12:30-3"})");
    QVERIFY2(patch.status == 409, qPrintable(describe(patch)));
    QCOMPARE(db.scalar("select duracao::text || sala from cirurgias where id = " + id),
             "90" + ids["sala"]);
    patch = caller->call("PATCH", caminho, R"({"duracao" : 60})");
    QVERIFY2(patch.status == 204, qPrintable(describe(patch)));
}

// Two desks book the same free time at once: the second waits for the first and is refused,
// never both stored. Several rounds, since without the room's lock both would usually pass.
void TestSchemaCirurgias::twoBookingsAtOnceOneWins() {
    for (int rodada = 0; rodada < 5; ++rodada) {
        const QString horario = QString("2031-04-%1 08:00-3").arg(10 + rodada);
        int statuses[2] = {};
        std::thread a([&] { statuses[0] = Marcar(ids["sala"], horario, "60").status; });
        std::thread b([&] { statuses[1] = Marcar(ids["sala"], horario, "60").status; });
        a.join();
        b.join();
        QCOMPARE(
            QList<int>({std::min(statuses[0], statuses[1]), std::max(statuses[0], statuses[1])}),
            QList<int>({201, 409}));
    }
    QCOMPARE(db.scalar("select count(*) from cirurgias where sala = $1 and horario >= "
                       "'2031-04-01'",
                       {ids["sala"]}),
             QString("5"));
}

// A surgery goes with its procedures, fees and payouts; a payment received keeps it (409), and
// the conflict is what the dialog's deletion reports.
void TestSchemaCirurgias::deletingASurgery() {
    const QString medico = db.createUser("Cirurgião", {"Médico"});
    const auto nova = [&] {
        const QString cirurgia = Rows::Cirurgia(db).horario("2031-05-01 08:00").insert();
        Rows::CirurgiaAutorizacao(db, cirurgia).insert();
        Rows::CirurgiaTaxa(db, cirurgia).descricao("Taxa").valor("10").insert();
        db.scalar("insert into cirurgia_repasse (cirurgia_id, user_id, valor) values ($1, $2, 5) "
                  "returning id",
                  {cirurgia, medico});
        return cirurgia;
    };
    const QString paga = nova();
    Rows::CirurgiaPagamento(db, paga).valor("100").insert();
    auto resposta = caller->call("DELETE", "cirurgias?id=eq." + paga, {},
                                 {{"Prefer", "return=representation"}});
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar("select count(*) from cirurgia_taxas where cirurgia_id = " + paga), "1");

    const QString livre = nova();
    resposta = caller->call("DELETE", "cirurgias?id=eq." + livre, {},
                            {{"Prefer", "return=representation"}});
    QVERIFY2(resposta.status == 200 && resposta.json().array().size() == 1,
             qPrintable(describe(resposta)));
    QCOMPARE(db.scalar("select (select count(*) from cirurgia_autorizacoes where cirurgia_id = "
                       "$1) + (select count(*) from cirurgia_taxas where cirurgia_id = $1) + "
                       "(select count(*) from cirurgia_repasse where cirurgia_id = $1)",
                       {livre}),
             QString("0"));
}

// A paid fee or payout is locked: its value stays and it is not deleted; clearing the paid flag,
// alone, opens it again.
void TestSchemaCirurgias::paidRowsKeepTheirValue_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("pago");
    QTest::newRow("room fee") << "cirurgia_taxas"
                              << "taxa_paga";
    QTest::newRow("payout") << "cirurgia_repasse"
                            << "repasse_pago";
    QTest::newRow("payment whose payout was paid") << "cirurgia_pagamento"
                                                   << "repasse_pago";
}

void TestSchemaCirurgias::paidRowsKeepTheirValue() {
    QFETCH(QString, tabela);
    QFETCH(QString, pago);
    const QString cirurgia = Rows::Cirurgia(db).horario("2031-06-01 08:00").insert();
    const QString id = db.scalar(
        tabela == "cirurgia_taxas"
            ? "insert into cirurgia_taxas (cirurgia_id, valor, taxa_paga) values ($1, 300, true) "
              "returning id"
        : tabela == "cirurgia_pagamento"
            ? "insert into cirurgia_pagamento (cirurgia_id, valor, repasse_pago) values "
              "($1, 300, true) returning id"
            : "insert into cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago) values "
              "($1, (select id from users limit 1), 300, true) returning id",
        {cirurgia});
    const QString linha = tabela + "?id=eq." + id;
    const StandinHttp::Headers prefer = {{"Prefer", "return=representation"}};

    auto resposta = caller->call("PATCH", linha, R"({"valor" : 1200.00})", prefer);
    QVERIFY2(resposta.status == 403, qPrintable(describe(resposta)));
    resposta = caller->call("PATCH", linha, R"({"observacoes" : "conferido"})", prefer);
    QVERIFY2(resposta.status == 200, qPrintable(describe(resposta)));
    resposta = caller->call("DELETE", linha, {}, prefer);
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));
    resposta = caller->call("DELETE", "cirurgias?id=eq." + cirurgia, {}, prefer);
    QVERIFY2(resposta.status == 409, qPrintable(describe(resposta)));

    // Reopened by a request of its own: clearing the flag and changing the value at once is
    // refused, clearing it alone opens the row to the change.
    resposta =
        caller->call("PATCH", linha, "{\"" + pago + "\" : false,\"valor\" : 1200.00}", prefer);
    QVERIFY2(resposta.status == 403, qPrintable(describe(resposta)));
    resposta = caller->call("PATCH", linha, "{\"" + pago + "\" : false}", prefer);
    QVERIFY2(resposta.status == 200, qPrintable(describe(resposta)));
    resposta = caller->call("PATCH", linha, R"({"valor" : 1200.00})", prefer);
    QVERIFY2(resposta.status == 200, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar("select valor::text from " + tabela + " where id = " + id), "1200.00");
    resposta = caller->call("DELETE", linha, {}, prefer);
    QVERIFY2(resposta.status == 200, qPrintable(describe(resposta)));
}

VESMA_TEST_GUILESS_MAIN(TestSchemaCirurgias)

} // namespace tst_schema_cirurgias

#include "tst_schema_cirurgias.moc"
