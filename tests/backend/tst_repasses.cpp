// What the payout statement asks of the back end: the payouts of no surgery but the doctor's
// dated ones, the payments of the doctor's surgeries only, and the paid rows it locks.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>
#include <memory>

namespace tst_repasses {

namespace {

// Reads the ids of the rows in a JSON array reply and sorts them, so a comparison ignores row
// order. A body that is not an array gives an empty list.
QStringList Ids(const QByteArray& corpo) {
    QStringList ids;
    for (const QJsonValue& linha : QJsonDocument::fromJson(corpo).array())
        ids << QString::number(linha.toObject().value("id").toInteger());
    ids.sort();
    return ids;
}

} // namespace

// Two callers with the same role: medico makes the requests, and colega owns the rows medico must
// not see.
class TestRepasses : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void datedPayoutsWithoutSurgeries();
    void paymentsOfTheDoctorsSurgeriesOnly();
    void paidRefundIsNotDeleted();
    void paidMaterialKeepsItsValue();

private:
    PgSession db;
    std::unique_ptr<RestCaller> medico;
    std::unique_ptr<RestCaller> colega;
};

void TestRepasses::initTestCase() {
    // Only medico's token is checked, since colega's rows are inserted directly through db.
    medico = std::make_unique<RestCaller>(QStringList{"Médico"});
    colega = std::make_unique<RestCaller>(QStringList{"Médico"});
    QVERIFY(!medico->token().isEmpty());
}

// Three payouts on a colleague's surgery: medico's on the last day of May, medico's on the first
// day of June, and the colleague's in May. The or= has an empty in list, which matches no row, so
// only the and branch selects. That leaves medico's dated payout inside May.
void TestRepasses::datedPayoutsWithoutSurgeries() {
    const QString cirurgia = Rows::Cirurgia(db).profissional(colega->id()).insert();
    const QString noPeriodo =
        Rows::CirurgiaRepasse(db, cirurgia, medico->id()).data("2031-05-31").insert();
    Rows::CirurgiaRepasse(db, cirurgia, medico->id()).data("2031-06-01").insert();
    Rows::CirurgiaRepasse(db, cirurgia, colega->id()).data("2031-05-10").insert();
    const auto resposta = medico->call(
        "GET", "cirurgia_repasse?select=*,users(username)&or=(cirurgia_id.in.(),and(data.gte."
               "2031-05-01,data.lte.2031-05-31,user_id.eq." +
                   medico->id() + "))");
    QCOMPARE(resposta.status, 200);
    QCOMPARE(Ids(resposta.body), QStringList{noPeriodo});
}

// The date filter is one day wide. cirurgias=not.is.null drops the payment whose embedded surgery
// the profissional filter removed, so the colleague's surgery's payment is not returned.
void TestRepasses::paymentsOfTheDoctorsSurgeriesOnly() {
    const QString minha = Rows::Cirurgia(db).profissional(medico->id()).insert();
    const QString dela = Rows::Cirurgia(db).profissional(colega->id()).insert();
    const QString pagamento =
        Rows::CirurgiaPagamento(db, minha).dataPagamento("2031-07-10").valor("100").insert();
    Rows::CirurgiaPagamento(db, dela).dataPagamento("2031-07-10").valor("100").insert();
    const auto resposta = medico->call(
        "GET", "cirurgia_pagamento?select=*,cirurgias(*)&data_pagamento=gte.2031-07-10"
               "&data_pagamento=lte.2031-07-10&cirurgias=not.is.null&cirurgias.profissional=eq." +
                   medico->id() + "&cirurgias.order=horario.asc");
    QCOMPARE(resposta.status, 200);
    QCOMPARE(Ids(resposta.body), QStringList{pagamento});
}

// A paid refund cannot be deleted (409) while an open one can (204). The count of 1 confirms the
// paid row survived.
void TestRepasses::paidRefundIsNotDeleted() {
    const QString pago = Rows::Reembolso(db, medico->id()).data("2031-05-02").pago(true).insert();
    const QString aberto = Rows::Reembolso(db, medico->id()).data("2031-05-02").insert();
    QCOMPARE(medico->call("DELETE", "reembolsos?id=eq." + pago).status, 409);
    QCOMPARE(medico->call("DELETE", "reembolsos?id=eq." + aberto).status, 204);
    QCOMPARE(db.scalar("select count(*) from reembolsos where id in ($1, $2)", {pago, aberto}),
             QString("1"));
    // Still corrected, paid or not.
    QCOMPARE(medico->call("PATCH", "reembolsos?id=eq." + pago, R"({"pago" : false})").status, 204);
}

// The material is inserted already paid, so a change that keeps produto_pago true is refused with
// 403.
void TestRepasses::paidMaterialKeepsItsValue() {
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString cirurgia = Rows::Cirurgia(db).pacienteNome(tag).insert();
    const QString produto = Rows::Produto(db).descricao("Gaze " + tag).insert();
    const QString material =
        Rows::CirurgiaProduto(db, cirurgia, produto).valorVenda("225").pago(true).insert();
    const QString alvo = "cirurgia_produtos?id=eq." + material;
    QCOMPARE(
        medico
            ->call(
                "PATCH", alvo,
                R"({"quantidade_gasta" : 2.50,"valor_venda" : 300.00,"produto_pago" : true,"incluido_pacote" : false})")
            .status,
        403);
    // Its paid flag cleared, alone, it takes a new value; both in one request are refused.
    const QString reaberto =
        R"({"quantidade_gasta" : 2.50,"valor_venda" : 300.00,"produto_pago" : false,"incluido_pacote" : false})";
    // Clearing the paid flag and changing the value in one request is refused as well. Only after
    // the flag is cleared on its own does the same body succeed and store 300.00.
    QCOMPARE(medico->call("PATCH", alvo, reaberto).status, 403);
    QCOMPARE(medico->call("PATCH", alvo, R"({"produto_pago" : false})").status, 204);
    QCOMPARE(medico->call("PATCH", alvo, reaberto).status, 204);
    QCOMPARE(db.scalar("select valor_venda from cirurgia_produtos where id = $1", {material}),
             QString("300.00"));
}

VESMA_TEST_GUILESS_MAIN(TestRepasses)

} // namespace tst_repasses

#include "tst_repasses.moc"
