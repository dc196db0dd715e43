/*
 * Checks CalcularIdade, which turns a birth date and a reference date into an age text of
 * completed years ("a") and completed months ("m"). It is a Qt data-driven test: age_data declares
 * three columns and adds one row per case. QtTest then runs age once per row, fetching the columns
 * by the same names and types.
 */
#include "core/calcularidade.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_calcularidade {

class TestCalcularIdade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void age_data();
    void age();
};

void TestCalcularIdade::age_data() {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("age");
    const QDate d(2020, 1, 15);
    // An age of zero days, or a date that is not set, gives an empty text rather than "0m".
    QTest::newRow("same day") << d << d << "";
    QTest::newRow("unset birth") << QDate() << d << "";
    QTest::newRow("unset today") << d << QDate() << "";
    QTest::newRow("30 days, no month completed") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << "0m";
    // April 1 to May 1 completes a calendar month although it spans 30 days, while January 1 to
    // 31, also 30 days, does not.
    QTest::newRow("30 days over a month end") << QDate(2024, 4, 1) << QDate(2024, 5, 1) << "1m";
    QTest::newRow("10 days") << d << d.addDays(10) << "0m";
    QTest::newRow("400 days") << QDate(2023, 1, 1) << QDate(2023, 1, 1).addDays(400) << "1a1m";
    QTest::newRow("whole years") << QDate(1990, 6, 10) << QDate(2024, 6, 10) << "34a";
    QTest::newRow("years and months") << QDate(1990, 1, 10) << QDate(2024, 6, 12) << "34a5m";
    // Whole years with days left over keep "0m"; whole years with none, as in the row before, drop
    // the months.
    QTest::newRow("years and a few days") << QDate(2021, 1, 15) << QDate(2024, 1, 20) << "3a0m";
    // The days past the last completed month never round up into a month or a year.
    QTest::newRow("two years, 11 months and 18 days")
        << QDate(2022, 1, 1) << QDate(2024, 12, 19) << "2a11m";
    QTest::newRow("11 months and 18 days") << QDate(2023, 1, 1) << QDate(2023, 12, 19) << "11m";
    QTest::newRow("11 months and 12 days") << QDate(2023, 1, 1) << QDate(2023, 12, 13) << "11m";
    QTest::newRow("the day before a third birthday")
        << QDate(2021, 6, 10) << QDate(2024, 6, 9) << "2a11m";
    QTest::newRow("born on a leap day, the day before it comes round")
        << QDate(2020, 2, 29) << QDate(2024, 2, 28) << "3a11m";
    // Calendar years: a leap day inside the span does not make the age drift.
    QTest::newRow("a year over a leap day") << QDate(2023, 3, 1) << QDate(2024, 3, 1) << "1a";
    QTest::newRow("four years with a leap day") << QDate(2020, 3, 1) << QDate(2024, 3, 1) << "4a";
    // A birth on February 29 completes its year on February 28 when the next year has no leap day.
    QTest::newRow("born on a leap day") << QDate(2020, 2, 29) << QDate(2021, 2, 28) << "1a";
    QTest::newRow("born on a leap day, leap year")
        << QDate(2020, 2, 29) << QDate(2024, 2, 29) << "4a";
    // The order of the two dates does not change the result.
    QTest::newRow("dates swapped") << QDate(2024, 6, 12) << QDate(1990, 1, 10) << "34a5m";
}

void TestCalcularIdade::age() {
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, age);
    QCOMPARE(CalcularIdade(birth, today), age);
}

VESMA_TEST_MAIN(TestCalcularIdade)

} // namespace tst_calcularidade

#include "tst_calcularidade.moc"
