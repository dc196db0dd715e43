/*
 * Writes and reads surgery payments over HTTP as a "Financeiro" user. initTestCase creates one
 * surgery and one procedure and keeps their ids, as text, in ids. fillIn then substitutes them
 * into request bodies and filters through {cirurgia}-style placeholders. Each later case adds its
 * own payments, and the last one creates its own surgery and procedure so that the refusal it
 * checks comes from one known payment.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace tst_cirurgiapagamento {

// The surgery payments as the receipt and the payments list write and read them, over HTTP: the
// receipt's array with or without a procedure, the day kept from a local date-time, the three
// spellings of a confirmation, and the rows a payment protects.
class TestCirurgiaPagamento : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theReceiptsArrayIsStoredInOrder();
    void aLateHourStaysOnItsDay();
    void confirmationForms_data();
    void confirmationForms();
    void aPaymentProtectsItsSurgeryAndProcedure();

private:
    PgSession db;
    // Maps the keys "cirurgia" and "procedimento" to row ids as text, read by fillIn and by direct
    // lookups.
    QHash<QString, QString> ids;
    std::unique_ptr<RestCaller> caller;
};

void TestCirurgiaPagamento::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Financeiro"});
    QVERIFY(!caller->token().isEmpty());
    ids["cirurgia"] = Rows::Cirurgia(db).horario("2031-05-10 08:00-03").insert();
    ids["procedimento"] = Rows::CirurgiaAutorizacao(db, ids["cirurgia"]).insert();
}

void TestCirurgiaPagamento::theReceiptsArrayIsStoredInOrder() {
    // Builds one payment object as the receipt sends it. The procedure goes in unquoted, so "null"
    // and "0" arrive as JSON literals.
    const auto objeto = [this](const QString& procedimento, const char* data, const char* valor) {
        return fillIn(R"({"cirurgia_id" : {cirurgia},"cirurgia_autorizacoes_id" : )", ids) +
               procedimento + R"(,"tipo_pagamento" : "Cartão","data_pagamento" : ")" + data +
               R"(","valor" : )" + valor +
               R"(,"conta" : "Itaú","observacoes" : "","imposto_percentual" : 3.20,)"
               R"("taxa01_percentual" : 1.00,"taxa02_valor" : 0.50,"taxa03_valor" : 0.00})";
    };
    // The three values add up to 333.33 + 333.33 + 333.34 = 1000.00. The reply must list the rows
    // in the order they were sent.
    const QString corpo = "[" + objeto("null", "2031-05-10 14:30-3", "333.33") + "," +
                          objeto("0", "2031-06-09 14:30-3", "333.33") + "," +
                          objeto(ids["procedimento"], "2031-07-09 14:30-3", "333.34") + " ]";
    const StandinHttp::Reply r =
        caller->call("POST", "cirurgia_pagamento", corpo, {{"Prefer", "return=representation"}});
    QCOMPARE(r.status, 201);
    const QJsonArray linhas = r.json().array();
    QCOMPARE(linhas.size(), 3);
    QStringList vistos;
    // Flattens each row into "date value procedure flags deduction". A null procedure prints as
    // empty text, which gives the double space in the first two expected strings.
    for (const QJsonValue& l : linhas)
        vistos << l["data_pagamento"].toString() + " " + l["valor"].toVariant().toString() + " " +
                      l["cirurgia_autorizacoes_id"].toVariant().toString() + " " +
                      (l["pagamento_confirmado"].toBool() ? "t" : "f") +
                      (l["repasse_pago"].toBool() ? "t" : "f") + " " +
                      l["deducao"].toVariant().toString();
    // A procedure of 0 is no procedure; the flags and the deduction take their defaults.
    QCOMPARE(vistos, QStringList({"2031-05-10 333.33  ff 0", "2031-06-09 333.33  ff 0",
                                  "2031-07-09 333.34 " + ids["procedimento"] + " ff 0"}));
}

void TestCirurgiaPagamento::aLateHourStaysOnItsDay() {
    // 23:30 at -03 is already the next day in UTC. The stored date must stay 2024-05-10, the day
    // in the offset given.
    QCOMPARE(caller
                 ->call("POST", "cirurgia_pagamento",
                        fillIn(R"({"cirurgia_id" : {cirurgia},"data_pagamento" : )"
                               R"("2024-05-10 23:30-3","valor" : 1.00})",
                               ids))
                 .status,
             201);
    // The gte and lte bounds on the same day, plus the surgery filter, leave only rows of that
    // surgery dated 2024-05-10.
    const StandinHttp::Reply r =
        caller->call("GET", fillIn("cirurgia_pagamento?and=(data_pagamento.gte.2024-05-10,"
                                   "data_pagamento.lte.2024-05-10)&cirurgia_id=eq.{cirurgia}",
                                   ids));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json().array().size(), 1);
    QCOMPARE(r.json().array().at(0)["data_pagamento"].toString(), "2024-05-10");
}

// The rows cover a bare number, a quoted string and a bare boolean. The labels name the screen
// that sends each form.
void TestCirurgiaPagamento::confirmationForms_data() {
    QTest::addColumn<QString>("valor");
    QTest::addColumn<bool>("esperado");
    QTest::newRow("bare 1 (receipt, list)") << "1" << true;
    QTest::newRow("bare 0") << "0" << false;
    QTest::newRow("quoted text (billing conference)") << R"("true")" << true;
    QTest::newRow("bare boolean (payout statement)") << "true" << true;
    QTest::newRow("quoted false") << R"("false")" << false;
}

void TestCirurgiaPagamento::confirmationForms() {
    QFETCH(QString, valor);
    QFETCH(bool, esperado);
    // A fresh payment for each row keeps one row's patch from deciding the next row's result.
    const QString id = Rows::CirurgiaPagamento(db, ids["cirurgia"]).valor("10").insert();
    // valor is spliced in raw, so quoted forms reach the server as JSON strings and bare ones as
    // numbers or booleans.
    const StandinHttp::Reply r = caller->call("PATCH", "cirurgia_pagamento?id=eq." + id,
                                              R"({"pagamento_confirmado" : )" + valor + "}",
                                              {{"Prefer", "return=representation"}});
    QCOMPARE(r.status, 200);
    QCOMPARE(r.json().array().at(0)["pagamento_confirmado"].toBool(), esperado);
}

void TestCirurgiaPagamento::aPaymentProtectsItsSurgeryAndProcedure() {
    // A surgery and procedure of its own, so the only payment pointing at them is the one inserted
    // below.
    const QString cirurgia = Rows::Cirurgia(db).horario("2031-05-11 08:00-03").insert();
    const QString procedimento = Rows::CirurgiaAutorizacao(db, cirurgia).insert();
    // Inserted with SQL rather than HTTP, so only the delete refusals go through the API.
    db.exec("insert into cirurgia_pagamento (cirurgia_id, cirurgia_autorizacoes_id, valor) "
            "values (" +
            cirurgia + ", " + procedimento + ", 5)");
    QCOMPARE(caller->call("DELETE", "cirurgia_autorizacoes?id=eq." + procedimento).status, 409);
    QCOMPARE(caller->call("DELETE", "cirurgias?id=eq." + cirurgia).status, 409);
}

VESMA_TEST_GUILESS_MAIN(TestCirurgiaPagamento)

} // namespace tst_cirurgiapagamento

#include "tst_cirurgiapagamento.moc"
