// The payout statement's own arithmetic: the thirteen months of "Vencidos", the sign of a
// payout and the tree's plain amounts.
#include "support/programadetestes.h"
#include "views/financeiro/repasse.h"

#include <QTest>

namespace tst_repasse {

class TestRepasse : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void vencidos_data();
    void vencidos();
    void payoutSign();
};

void TestRepasse::vencidos_data() {
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::newRow("January") << QDate(2027, 1, 15) << QDate(2026, 1, 1) << QDate(2027, 1, 31);
    QTest::newRow("February of a leap year")
        << QDate(2028, 2, 29) << QDate(2027, 2, 1) << QDate(2028, 2, 29);
    QTest::newRow("December") << QDate(2026, 12, 31) << QDate(2025, 12, 1) << QDate(2026, 12, 31);
}

void TestRepasse::vencidos() {
    QFETCH(QDate, hoje);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QCOMPARE(PeriodoVencidos(hoje), (TIntervaloDeDatas{inicio, fim}));
}

void TestRepasse::payoutSign() {
    QCOMPARE(ValorDoRepasse(90000, "a", "a"), 90000);
    QCOMPARE(ValorDoRepasse(25000, "b", "a"), -25000);
    // A payout to nobody known is not the doctor's either.
    QCOMPARE(ValorDoRepasse(100, QString(), "a"), -100);
}

VESMA_TEST_APPLESS_MAIN(TestRepasse)

} // namespace tst_repasse

#include "tst_repasse.moc"
