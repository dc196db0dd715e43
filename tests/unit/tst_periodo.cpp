/*
 * Checks IntervaloDoPeriodo, which turns a period choice and a given today into inclusive start
 * and end dates. Weeks run Monday to Sunday: Wednesday 2 Oct 2024 gives 30 Sep to 6 Oct. Months
 * and quarters span whole calendar months, so no start or end is clamped from today's day of the
 * month.
 */
#include "componentes/periodo.h"
#include "support/programadetestes.h"

#include <QTest>

// Registering TPeriodo lets it serve as a test data column.
Q_DECLARE_METATYPE(TPeriodo)

namespace tst_periodo {

class TestPeriodo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void intervalo_data();
    void intervalo();
};

void TestPeriodo::intervalo_data() {
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<TPeriodo>("periodo");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    const QDate janeiro(2025, 1, 15);
    const QDate outubro(2024, 10, 2); // a Wednesday
    const QDate dezembro(2024, 12, 31);
    QTest::newRow("hoje") << outubro << TPeriodo::Hoje << outubro << outubro;
    QTest::newRow("semana de uma quarta que começa no mês anterior")
        << outubro << TPeriodo::Semana << QDate(2024, 9, 30) << QDate(2024, 10, 6);
    // A Sunday closes its week rather than opening a new one.
    QTest::newRow("semana num domingo")
        << QDate(2024, 10, 6) << TPeriodo::Semana << QDate(2024, 9, 30) << QDate(2024, 10, 6);
    // Tuesday 31 Dec 2024 gives 30 Dec to 5 Jan, crossing into the next year.
    QTest::newRow("semana que passa do ano")
        << dezembro << TPeriodo::Semana << QDate(2024, 12, 30) << QDate(2025, 1, 5);
    QTest::newRow("mês anterior em janeiro")
        << janeiro << TPeriodo::MesAnterior << QDate(2024, 12, 1) << QDate(2024, 12, 31);
    // Starting from 31 March, the previous month still ends on its true last day, the leap day 29
    // February.
    QTest::newRow("mês anterior a março, fevereiro bissexto")
        << QDate(2024, 3, 31) << TPeriodo::MesAnterior << QDate(2024, 2, 1) << QDate(2024, 2, 29);
    QTest::newRow("mês atual no último dia")
        << dezembro << TPeriodo::MesAtual << QDate(2024, 12, 1) << dezembro;
    // Quarters come from today's year, not its month: Trim1 in October is still January to March
    // 2024.
    QTest::newRow("1 trim") << outubro << TPeriodo::Trim1 << QDate(2024, 1, 1)
                            << QDate(2024, 3, 31);
    QTest::newRow("2 trim") << outubro << TPeriodo::Trim2 << QDate(2024, 4, 1)
                            << QDate(2024, 6, 30);
    // In January 2025, Trim3 gives a quarter that has not yet arrived.
    QTest::newRow("3 trim") << janeiro << TPeriodo::Trim3 << QDate(2025, 7, 1)
                            << QDate(2025, 9, 30);
    QTest::newRow("4 trim") << outubro << TPeriodo::Trim4 << QDate(2024, 10, 1) << dezembro;
}

void TestPeriodo::intervalo() {
    QFETCH(QDate, hoje);
    QFETCH(TPeriodo, periodo);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    // The extra parentheses keep the comma of the braced pair from splitting the macro's
    // arguments.
    QCOMPARE(IntervaloDoPeriodo(periodo, hoje), (TIntervaloDeDatas{inicio, fim}));
}

VESMA_TEST_GUILESS_MAIN(TestPeriodo)

} // namespace tst_periodo

#include "tst_periodo.moc"
