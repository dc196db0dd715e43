/*
 * Data-driven tests of three text routines. SanitizeString escapes text for use inside a JSON
 * string, PegarPrimeirasLetras takes a name's initials with titles dropped, and CalcularIdade
 * writes the span between two dates as years "a" and months "m". sanitizedTextMakesAValidBody
 * checks the escaping end to end by parsing the result as JSON.
 */
#include "core/age_text.h"
#include "core/initials.h"
#include "core/sanitize_string.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

class TestTextRoutines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sanitizeString_data();
    void sanitizeString();
    void sanitizedTextMakesAValidBody();
    void initials_data();
    void initials();
    void age_data();
    void age();
};

void TestTextRoutines::sanitizeString_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("apostrophe kept") << "Joana D'Arc"
                                     << "Joana D'Arc";
    QTest::newRow("quotes escaped") << R"(lente "premium")"
                                    << R"(lente \"premium\")";
    QTest::newRow("semicolon, hyphens and comment marks kept") << "OD -- 1,5; OE /* sem */ <x>"
                                                               << "OD -- 1,5; OE /* sem */ <x>";
    // The ends are trimmed before escaping, including control characters such as 0x01 and 0x1f.
    // Only characters inside the text are escaped.
    QTest::newRow("ends trimmed") << "  \t Ana Lima \r\n"
                                  << "Ana Lima";
    QTest::newRow("line break inside escaped") << "linha 1\nlinha 2"
                                               << R"(linha 1\nlinha 2)";
    QTest::newRow("tab, return, backspace and form feed inside") << "a\tb\rc\bd\fe"
                                                                 << R"(a\tb\rc\bd\fe)";
    QTest::newRow("other control characters as \\u") << QString("a") + QChar(0x01) + "b"
                                                     << R"(a\u0001b)";
    QTest::newRow("control characters at the ends trimmed") << QString(QChar(0x01)) + "x\x1f"
                                                            << "x";
    QTest::newRow("backslash escaped") << R"(C:\exames)"
                                       << R"(C:\\exames)";
    QTest::newRow("slash kept") << "1/2"
                                << "1/2";
    QTest::newRow("accents kept") << "Olá, São João"
                                  << "Olá, São João";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("only blanks") << "   "
                                 << "";
}

void TestTextRoutines::sanitizeString() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(SanitizeString(input), output);
}

// What the routine is for: the text inside quotes of a hand-built body reads back unchanged.
void TestTextRoutines::sanitizedTextMakesAValidBody() {
    // The text has no blanks at its ends, because trimming would make the round trip differ.
    // Everything inside, quotes, apostrophe, line break and backslash, must come back exactly.
    const QString texto = "Paciente \"Zé\" d'Ávila; PA 12/8 -- retorno\n\\ /* ok */";
    const QByteArray body = "{\"obs\":\"" + SanitizeString(texto).toUtf8() + "\"}";
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &erro);
    QCOMPARE(erro.error, QJsonParseError::NoError);
    QCOMPARE(doc.object().value("obs").toString(), texto);
}

// Initials come from the first two words left after the titles "Dr" and "Dra" are dropped, so "Dr
// João Carlos Lima" gives "JC". Only those exact spellings are titles: "dr" gives "dP" and "Dr."
// gives "DP". A combining accent stays with its letter.
void TestTextRoutines::initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("title and one name") << "Dra Ana"
                                        << "A";
    QTest::newRow("accented capital") << "Ávila Souza"
                                      << "ÁS";
    QTest::newRow("accent written as a combining mark")
        << QString("A\u0301vila Souza") << QString("A\u0301S");
    QTest::newRow("title and three names") << "Dr João Carlos Lima"
                                           << "JC";
    QTest::newRow("repeated blanks") << "  Maria   Clara  "
                                     << "MC";
    QTest::newRow("lower-case title is a word") << "dr Paulo"
                                                << "dP";
    QTest::newRow("title with a full stop is a word") << "Dr. Paulo"
                                                      << "DP";
    QTest::newRow("only titles") << "Dr Dra"
                                 << "";
    QTest::newRow("single name") << "Carla"
                                 << "C";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTextRoutines::initials() {
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(PegarPrimeirasLetras(name), initials);
}

// Equal dates, or an invalid date on either side, give "". The order of the two dates does not
// matter, as the swapped row shows.
void TestTextRoutines::age_data() {
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("age");
    const QDate d(2020, 1, 15);
    QTest::newRow("same day") << d << d << "";
    QTest::newRow("unset birth") << QDate() << d << "";
    QTest::newRow("unset today") << d << QDate() << "";
    // Under a year the months are rounded: 30 days gives "1m" and 10 days gives "0m".
    QTest::newRow("30 days") << QDate(2024, 1, 1) << QDate(2024, 1, 31) << "1m";
    QTest::newRow("30 days over a month end") << QDate(2024, 4, 1) << QDate(2024, 5, 1) << "1m";
    QTest::newRow("10 days") << d << d.addDays(10) << "0m";
    // Past a year the result is whole calendar years, then rounded months. 400 days from
    // 2023-01-01 is 2024-02-05, a year and 35 days, which gives "1a1m".
    QTest::newRow("400 days") << QDate(2023, 1, 1) << QDate(2023, 1, 1).addDays(400) << "1a1m";
    // An exact number of years leaves the months out, but a few days over gives "0m", as in
    // "3a0m".
    QTest::newRow("whole years") << QDate(1990, 6, 10) << QDate(2024, 6, 10) << "34a";
    QTest::newRow("years and months") << QDate(1990, 1, 10) << QDate(2024, 6, 12) << "34a5m";
    QTest::newRow("years and a few days") << QDate(2021, 1, 15) << QDate(2024, 1, 20) << "3a0m";
    // 2 years and 11.6 months: the rounding carries into the years.
    QTest::newRow("11.6 months after two years")
        << QDate(2022, 1, 1) << QDate(2024, 12, 19) << "3a0m";
    // 11.6 months rounds to 12 and becomes "1a0m", while 11.4 months stays "11m".
    QTest::newRow("11.6 months") << QDate(2023, 1, 1) << QDate(2023, 12, 19) << "1a0m";
    QTest::newRow("11.4 months") << QDate(2023, 1, 1) << QDate(2023, 12, 13) << "11m";
    // Calendar years: a leap day inside the span does not make the age drift.
    QTest::newRow("a year over a leap day") << QDate(2023, 3, 1) << QDate(2024, 3, 1) << "1a";
    QTest::newRow("four years with a leap day") << QDate(2020, 3, 1) << QDate(2024, 3, 1) << "4a";
    // For someone born on 29 February, 28 February of the next year counts as a whole year.
    QTest::newRow("born on a leap day") << QDate(2020, 2, 29) << QDate(2021, 2, 28) << "1a";
    QTest::newRow("born on a leap day, leap year")
        << QDate(2020, 2, 29) << QDate(2024, 2, 29) << "4a";
    QTest::newRow("dates swapped") << QDate(2024, 6, 12) << QDate(1990, 1, 10) << "34a5m";
}

void TestTextRoutines::age() {
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, age);
    QCOMPARE(CalcularIdade(birth, today), age);
}

QTEST_MAIN(TestTextRoutines)
#include "tst_textroutines.moc"
