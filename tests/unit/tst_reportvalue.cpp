/*
 * Checks TReportValue with three data-driven Qt tests. The first covers how each field kind
 * formats with an empty pattern, the "money" pattern or a date pattern. The second covers what
 * adding or subtracting two values of mixed kinds yields once formatted, and the third covers
 * which kind FromVariant picks for plain variants. Each _data slot builds rows that QTest feeds
 * one at a time to the slot of the same name, which fetches the columns and compares one Format
 * call with the expected text. Expected strings use a dot for thousands, a comma for decimals,
 * dd/MM/yyyy dates and Portuguese month names.
 */
#include "platform/fusohorario.h"
#include "platform/report/reportvalue.h"
#include "support/programadetestes.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

// Needed so that QTest::addColumn<TReportValue> and QFETCH can store and read this type in a data
// row.
Q_DECLARE_METATYPE(TReportValue)

namespace tst_reportvalue {

namespace {

// The amount is in cents: money(123456) is expected to format as 1.234,56, with two implied
// decimals.
TReportValue money(qint64 cents) {
    return {TFieldType::Money, cents};
}
// The other helpers pair a value with its field type in the same way, so each row states its kind
// in one word.
TReportValue integer(qint64 n) {
    return {TFieldType::Integer, n};
}
TReportValue decimal(double d) {
    return {TFieldType::Float, d};
}
TReportValue text(const QString& t) {
    return {TFieldType::Text, t};
}

} // namespace

class TestReportValue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formats_data();
    void formats();
    void addsAndSubtracts_data();
    void addsAndSubtracts();
    void variablesKeepTheirKind_data();
    void variablesKeepTheirKind();
};

void TestReportValue::formats_data() {
    QTest::addColumn<TReportValue>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    const QDate march5(2024, 3, 5);
    // Built in the zone given by fusohorario::Zona(); the "date and time" row expects 14:30 to
    // read back unchanged in that zone.
    const QDateTime christmas(QDate(2024, 12, 25), QTime(14, 30), fusohorario::Zona());
    // Even with an empty pattern, Money groups thousands and keeps two decimals, just as the
    // "money" pattern does.
    QTest::newRow("money") << money(123456) << ""
                           << "1.234,56";
    QTest::newRow("money, millions") << money(123456789012) << "money"
                                     << "1.234.567.890,12";
    // The sign goes before the whole amount: -5 cents gives -0,05.
    QTest::newRow("money, a few cents below zero") << money(-5) << ""
                                                   << "-0,05";
    QTest::newRow("money, zero") << money(0) << "money"
                                 << "0,00";
    QTest::newRow("whole number") << integer(12345) << ""
                                  << "12345";
    // With the "money" pattern an Integer counts as whole units, not cents: 1234 gives 1.234,00,
    // whereas money(1234) would give 12,34.
    QTest::newRow("whole number as money") << integer(1234) << "money"
                                           << "1.234,00";
    QTest::newRow("decimal") << decimal(1234.5) << ""
                             << "1234,5";
    // The value is rounded to two places: 1234.567 gives 1.234,57.
    QTest::newRow("decimal as money") << decimal(1234.567) << "money"
                                      << "1.234,57";
    // Text that parses as a number, with the dot read as the decimal point, is formatted as money;
    // the next row shows that text which does not parse comes back as written.
    QTest::newRow("text with a number as money") << text("12.5") << "money"
                                                 << "12,50";
    QTest::newRow("text as money") << text("a combinar") << "money"
                                   << "a combinar";
    QTest::newRow("date") << TReportValue(TFieldType::Date, march5) << ""
                          << "05/03/2024";
    QTest::newRow("date, dd/MM/yyyy") << TReportValue(TFieldType::Date, march5) << "dd/MM/yyyy"
                                      << "05/03/2024";
    QTest::newRow("date written out")
        << TReportValue(TFieldType::Date, march5) << "dd 'de' MMMM 'de' yyyy"
        << "05 de março de 2024";
    // A date-only pattern on a DateTime drops the time part.
    QTest::newRow("date and time written out")
        << TReportValue(TFieldType::DateTime, christmas) << "dd 'de' MMMM 'de' yyyy"
        << "25 de dezembro de 2024";
    QTest::newRow("date and time") << TReportValue(TFieldType::DateTime, christmas) << ""
                                   << "25/12/2024 14:30";
    QTest::newRow("time") << TReportValue(TFieldType::Time, QTime(8, 5)) << ""
                          << "08:05";
    QTest::newRow("flag") << TReportValue(TFieldType::Boolean, true) << ""
                          << "Sim";
    // A date pattern has no effect on text.
    QTest::newRow("date pattern on a text") << text("hoje") << "dd/MM/yyyy"
                                            << "hoje";
    // An empty value gives an empty string whatever the pattern, as the next two rows confirm.
    QTest::newRow("none") << TReportValue() << ""
                          << "";
    QTest::newRow("none as money") << TReportValue() << "money"
                                   << "";
    QTest::newRow("none as a date") << TReportValue() << "dd/MM/yyyy"
                                    << "";
}

void TestReportValue::formats() {
    QFETCH(TReportValue, value);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(value.Format(format), text);
}

// Each row holds operand a, whether to subtract, operand b, and the text that the result's default
// Format() should give.
void TestReportValue::addsAndSubtracts_data() {
    QTest::addColumn<TReportValue>("a");
    QTest::addColumn<bool>("subtract");
    QTest::addColumn<TReportValue>("b");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole numbers") << integer(2) << false << integer(3) << "5";
    // An Integer added to Money counts as whole units and the result stays money: 10,50 + 2 =
    // 12,50.
    QTest::newRow("money and a whole number") << money(1050) << false << integer(2) << "12,50";
    QTest::newRow("money minus money") << money(1000) << true << money(250) << "7,50";
    // Ten cents plus 0.2 units must come out as exactly 30 cents, which formats as 0,30.
    QTest::newRow("money stays exact") << money(10) << false << decimal(0.2) << "0,30";
    // A Float plus an Integer stays a Float, so the result prints as 2,5 with no padded decimals.
    QTest::newRow("decimal and whole") << decimal(1.5) << false << integer(1) << "2,5";
    // With text on the left, the number is appended as text.
    QTest::newRow("text joins") << text("Sala ") << false << integer(1) << "Sala 1";
    // An empty value acts as zero on either side; in the "none minus a number" row, 0 - 3 gives
    // -3.
    QTest::newRow("none plus money") << TReportValue() << false << money(100) << "1,00";
    QTest::newRow("money plus none") << money(100) << false << TReportValue() << "1,00";
    QTest::newRow("none minus a number") << TReportValue() << true << integer(3) << "-3";
    // Subtracting from a date or from text is expected to give a value that formats as empty.
    QTest::newRow("date minus a number")
        << TReportValue(TFieldType::Date, QDate(2024, 1, 1)) << true << integer(1) << "";
    QTest::newRow("text minus a number") << text("a") << true << integer(1) << "";
}

void TestReportValue::addsAndSubtracts() {
    QFETCH(TReportValue, a);
    QFETCH(bool, subtract);
    QFETCH(TReportValue, b);
    QFETCH(QString, text);
    // The slot picks the operator from the row's flag and then formats with Format's default
    // argument.
    QCOMPARE((subtract ? a - b : a + b).Format(), text);
}

void TestReportValue::variablesKeepTheirKind_data() {
    QTest::addColumn<QVariant>("variable");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant("Ana") << "Ana";
    QTest::newRow("id") << QVariant(123456) << "123456";
    // A QDateTime variant must become the DateTime kind; only then does the slot use the
    // written-out pattern that this expected text needs.
    QTest::newRow("date and time, written out by the template")
        << QVariant(QDateTime(QDate(2024, 7, 1), QTime(9, 0), fusohorario::Zona()))
        << "01 de julho de 2024";
    QTest::newRow("none") << QVariant() << "";
}

void TestReportValue::variablesKeepTheirKind() {
    QFETCH(QVariant, variable);
    QFETCH(QString, text);
    const TReportValue value = TReportValue::FromVariant(variable);
    // The written-out pattern is chosen only for DateTime, so the text and id rows are checked
    // with the empty pattern.
    const QString format = value.type() == TFieldType::DateTime ? "dd 'de' MMMM 'de' yyyy" : "";
    QCOMPARE(value.Format(format), text);
}

VESMA_TEST_MAIN(TestReportValue)

} // namespace tst_reportvalue

#include "tst_reportvalue.moc"
