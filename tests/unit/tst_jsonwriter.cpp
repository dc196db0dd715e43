/*
 * Checks, byte for byte, the bodies that JsonObjectWriter and JsonArrayWriter build. Members keep
 * the order they were added in. It covers the forms of numbers, money, dates, times and offsets,
 * text escaping, and three spacing variants. initTestCase first makes the locale Brazilian, so any
 * use of locale formatting would show up as a comma. The test's main runs with a TApplication.
 */
#include "core/application.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "support/programadetestes.h"

#include <QTest>
#include <QTimeZone>
#include <clocale>

// Lets a writer sit in a data column, as memberForms_data needs.
Q_DECLARE_METATYPE(JsonObjectWriter)

namespace tst_jsonwriter {

// Bodies must read the same whatever the user's locale: the screens run in pt-BR, where a
// number formatted by the locale gets a decimal comma.

class TestJsonWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void amounts_data();
    void amounts();
    void dateTimes_data();
    void dateTimes();
    void memberOrderAndForms();
    void memberForms_data();
    void memberForms();
    void textEscaping_data();
    void textEscaping();
    void arrayOfRows();
};

void TestJsonWriter::initTestCase() {
    // The application object puts the screens in pt-BR. Where the machine has it, the C library's
    // number format goes Brazilian as well.
    std::setlocale(LC_ALL, "pt_BR.UTF-8");
    // Confirms Qt's default locale really is Brazilian, with a thousands dot and a decimal comma.
    // A pass below therefore shows that the writer does not format through it.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), "1.234,50");
}

void TestJsonWriter::amounts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("json");
    // Amounts are written with two decimals, a dot and no thousands separator: 1234.5 becomes
    // "1234.50".
    QTest::newRow("thousands") << 1234.5 << QByteArray("1234.50");
    QTest::newRow("whole") << 150.0 << QByteArray("150.00");
    QTest::newRow("zero") << 0.0 << QByteArray("0.00");
    QTest::newRow("negative") << -12.3 << QByteArray("-12.30");
    // A value smaller than one cent's width keeps its minus sign: -0.05 becomes "-0.05".
    QTest::newRow("small negative") << -0.05 << QByteArray("-0.05");
    // As a double the sum is a little above 0.3; rounding to two places writes "0.30".
    QTest::newRow("binary rounding") << 0.1 + 0.2 << QByteArray("0.30");
    QTest::newRow("millions") << 1234567.89 << QByteArray("1234567.89");
}

void TestJsonWriter::amounts() {
    QFETCH(double, value);
    QFETCH(QByteArray, json);
    QCOMPARE(JsonObjectWriter().amount("valor", value).toJson(), "{\"valor\":" + json + "}");
}

void TestJsonWriter::dateTimes_data() {
    QTest::addColumn<int>("offsetSeconds");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("isoForm");
    // The offset is written as signed whole hours only: -3 h gives "-3" and UTC gives "+0". The
    // short form drops the seconds, while the ISO form keeps them after a "T".
    QTest::newRow("three behind") << -3 * 3600 << "2024-05-10 14:30-3"
                                  << "2024-05-10T14:30:05-3";
    QTest::newRow("utc") << 0 << "2024-05-10 14:30+0"
                         << "2024-05-10T14:30:05+0";
    QTest::newRow("two ahead") << 2 * 3600 << "2024-05-10 14:30+2"
                               << "2024-05-10T14:30:05+2";
    // Half hours are cut toward zero: +5:30 gives "+5" and -3:30 gives "-3".
    QTest::newRow("five and a half ahead") << 5 * 3600 + 1800 << "2024-05-10 14:30+5"
                                           << "2024-05-10T14:30:05+5";
    QTest::newRow("three and a half behind") << -(3 * 3600 + 1800) << "2024-05-10 14:30-3"
                                             << "2024-05-10T14:30:05-3";
}

void TestJsonWriter::dateTimes() {
    QFETCH(int, offsetSeconds);
    QFETCH(QString, shortForm);
    QFETCH(QString, isoForm);
    const QDateTime value(QDate(2024, 5, 10), QTime(14, 30, 5), QTimeZone(offsetSeconds));
    QCOMPARE(FormatDateTime(value), shortForm);
    QCOMPARE(FormatDateTimeIso(value), isoForm);
}

void TestJsonWriter::memberOrderAndForms() {
    // The clinic's own zone: three hours behind in May.
    const QDateTime naClinica(QDate(2024, 5, 10), QTime(14, 30), fusohorario::Zona());
    const QByteArray body = JsonObjectWriter()
                                .text("zeta", "x")
                                .integer("id", 42)
                                .id("paciente_id", std::nullopt)
                                .id("agenda_id", 7)
                                .amountCents("valor", 15000)
                                .boolean("ativo", true)
                                .date("data", QDate(2024, 1, 2))
                                .date("nascimento", QDate())
                                .time("horario", QTime(8, 5))
                                .dateTime("marcado", naClinica)
                                .dateTimeIso("deleted_at", naClinica)
                                .object("data", JsonObjectWriter().text("a", "b"))
                                .toJson();
    QCOMPARE(body, QByteArray("{\"zeta\":\"x\",\"id\":42,\"paciente_id\":null,\"agenda_id\":7,"
                              "\"valor\":150.00,\"ativo\":true,\"data\":\"2024-01-02\","
                              "\"nascimento\":null,\"horario\":\"08:05:00\","
                              "\"marcado\":\"2024-05-10 14:30-3\","
                              "\"deleted_at\":\"2024-05-10T14:30:00-3\",\"data\":{\"a\":\"b\"}}"));
}

void TestJsonWriter::memberForms_data() {
    QTest::addColumn<JsonObjectWriter>("writer");
    QTest::addColumn<QByteArray>("json");
    // Blanks only where each form puts them: never after the commas, and a colon inside a
    // text left as it is.
    QTest::newRow("spaced") << JsonObjectWriter::Spaced()
                            << QByteArray(R"({"paciente_id" : 12,"descricao" : "a : \"b\"",)"
                                          R"("data" : "2024-05-10","x" : {"y":1}})");
    QTest::newRow("spaced, open brace too")
        << JsonObjectWriter::SpacedOpen()
        << QByteArray(R"({ "paciente_id" : 12,"descricao" : "a : \"b\"",)"
                      R"("data" : "2024-05-10","x" : {"y":1}})");
    QTest::newRow("blank after the colon")
        << JsonObjectWriter::BlankAfterColon()
        << QByteArray(R"({"paciente_id": 12,"descricao": "a : \"b\"",)"
                      R"("data": "2024-05-10","x": {"y":1}})");
}

void TestJsonWriter::memberForms() {
    QFETCH(JsonObjectWriter, writer);
    QFETCH(QByteArray, json);
    // QFETCH gives a copy, so building on it leaves the row's writer as it was.
    const QByteArray body = writer.integer("paciente_id", 12)
                                .text("descricao", "a : \"b\"")
                                .date("data", QDate(2024, 5, 10))
                                .object("x", JsonObjectWriter().integer("y", 1))
                                .toJson();
    QCOMPARE(body, json);
}

void TestJsonWriter::textEscaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("quote") << "a\"b" << QByteArray(R"("a\"b")");
    QTest::newRow("backslash") << "a\\b" << QByteArray(R"("a\\b")");
    QTest::newRow("line breaks and tab") << "a\r\nb\tc" << QByteArray(R"("a\r\nb\tc")");
    QTest::newRow("control") << QString(QChar(1)) << QByteArray(R"("\u0001")");
    QTest::newRow("accents as UTF-8") << "Olá; 'x'" << QByteArray("\"Ol\xC3\xA1; 'x'\"");
    QTest::newRow("untrimmed") << "  a  " << QByteArray("\"  a  \"");
}

void TestJsonWriter::textEscaping() {
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    QCOMPARE(JsonString(text), json);
    // What we write, a JSON parser reads back unchanged.
    const QByteArray body = JsonObjectWriter().text("t", text).toJson();
    // Round trip: JsonParseObject and JsonText must give back the exact text that was written.
    QCOMPARE(JsonText(JsonParseObject(body), "t"), text);
}

void TestJsonWriter::arrayOfRows() {
    JsonArrayWriter rows;
    // An empty array writer gives "[]".
    QCOMPARE(rows.toJson(), "[]");
    // append returns the writer, so calls chain.
    rows.append(JsonObjectWriter().integer("id", 1)).append(JsonObjectWriter().integer("id", 2));
    // The rows are joined by commas with no blanks, in the order they were appended.
    QCOMPARE(rows.toJson(), "[{\"id\":1},{\"id\":2}]");
}

VESMA_TEST_MAIN_WITH(TestJsonWriter, TApplication)

} // namespace tst_jsonwriter

#include "tst_jsonwriter.moc"
