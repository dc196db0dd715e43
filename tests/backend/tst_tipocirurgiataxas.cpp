// Deleting a surgery type: refused while a surgery's room fee names it (the register then says
// why), taken when only its standard materials point at it, which go with it.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QTest>
#include <QUuid>
#include <memory>

namespace tst_tipocirurgiataxas {

class TestTipoCirurgiaTaxas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void deletion_data();
    void deletion();

private:
    PgSession db;
    std::unique_ptr<RestCaller> caller;
};

void TestTipoCirurgiaTaxas::initTestCase() {
    // The caller signs in with the "Financeiro" role, and its token must exist before any row
    // runs.
    caller = std::make_unique<RestCaller>(QStringList{"Financeiro"});
    QVERIFY(!caller->token().isEmpty());
}

void TestTipoCirurgiaTaxas::deletion_data() {
    QTest::addColumn<bool>("comTaxa");
    QTest::addColumn<int>("status");
    QTest::newRow("a surgery's room fee names it") << true << 409;
    QTest::newRow("only its materials") << false << 204;
}

void TestTipoCirurgiaTaxas::deletion() {
    QFETCH(bool, comTaxa);
    QFETCH(int, status);
    // A fresh UUID tags every row's records, so repeated runs never match an earlier run's data.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString tipo = Rows::TipoCirurgiaTaxa(db).descricao(tag).valor("650").insert();
    const QString produto = Rows::Produto(db).descricao("Gaze " + tag).insert();
    // The type always has one product link (quantity 2), so the 204 row shows the link is deleted
    // along with the type.
    Rows::TipoCirurgiaProduto(db, tipo, produto).quantidade("2").insert();
    if (comTaxa) {
        const QString cirurgia = Rows::Cirurgia(db).pacienteNome(tag).insert();
        // Only the 409 row adds a surgery whose room fee names the type.
        Rows::CirurgiaTaxa(db, cirurgia).tipoCirurgiaTaxaId(tipo).descricao(tag).insert();
    }

    const auto resposta = caller->call("DELETE", "tipo_cirurgia_taxas?id=eq." + tipo);
    QCOMPARE(resposta.status, status);
    // After 204, neither the type nor its single link remains (0 each). After 409, both are still
    // there (1 each).
    const QString tipos = status == 204 ? "0" : "1";
    QCOMPARE(db.scalar("select count(*) from tipo_cirurgia_taxas where id = $1", {tipo}), tipos);
    QCOMPARE(db.scalar("select count(*) from tipo_cirurgia_produtos where tipo_cirurgia_taxas_id "
                       "= $1",
                       {tipo}),
             tipos);
}

VESMA_TEST_GUILESS_MAIN(TestTipoCirurgiaTaxas)

} // namespace tst_tipocirurgiataxas

#include "tst_tipocirurgiataxas.moc"
