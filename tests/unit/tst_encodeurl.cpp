/*
 * Table-driven Qt tests fix the output of EncodeUrl and EncodeListValue. Each _data slot adds rows
 * that pair an input text with its expected encoding, and the matching slot fetches one row and
 * compares. The rows show that blanks become '+', non-ASCII text is escaped as UTF-8 bytes in
 * upper-case hex, and '@', '*', '-', '.' and '_' are kept. List values are also wrapped in escaped
 * quotes when they hold list syntax.
 */
#include "core/encodeurl.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_encodeurl {

class TestEncodeUrl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encodeUrl_data();
    void encodeUrl();
    void listValue_data();
    void listValue();
};

void TestEncodeUrl::encodeUrl_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    // Non-ASCII text is escaped byte by byte over its UTF-8 form: é becomes the two bytes %C3%A9.
    QTest::newRow("accented") << "Médico"
                              << "M%C3%A9dico";
    QTest::newRow("blank") << "Sala 1"
                           << "Sala+1";
    QTest::newRow("slash") << "a/b"
                           << "a%2Fb";
    QTest::newRow("question mark") << "a?b"
                                   << "a%3Fb";
    // '@' passes through unchanged, unlike '/' and '?' in the rows above.
    QTest::newRow("at sign kept") << "a@b.com"
                                  << "a@b.com";
    QTest::newRow("kept marks") << "*-._"
                                << "*-._";
    QTest::newRow("empty") << ""
                           << "";
    // A literal '+' must be escaped, because an unescaped '+' in the output stands for a blank.
    QTest::newRow("query syntax") << "a&b=c+d%"
                                  << "a%26b%3Dc%2Bd%25";
    QTest::newRow("list syntax") << "(x,y)\""
                                 << "%28x%2Cy%29%22";
    // The tilde is escaped, unlike the four marks kept in the row above.
    QTest::newRow("tilde") << "~"
                           << "%7E";
    QTest::newRow("upper-case hex") << "ç"
                                    << "%C3%A7";
}

void TestEncodeUrl::encodeUrl() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(EncodeUrl(value), encoded);
}

void TestEncodeUrl::listValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "Admin"
                           << "Admin";
    QTest::newRow("accented") << "Médico"
                              << "M%C3%A9dico";
    // Letters, digits and dashes need no quotes, so an identifier comes out unchanged.
    QTest::newRow("uuid") << "0b6c7d2e-1f00-4c1a-9d3e-2a9f5b1c0e11"
                          << "0b6c7d2e-1f00-4c1a-9d3e-2a9f5b1c0e11";
    // A comma forces the value into quotes, and the quotes are escaped as %22 along with the comma
    // itself.
    QTest::newRow("comma") << "a,b"
                           << "%22a%2Cb%22";
    QTest::newRow("parenthesis") << "Dr (x)"
                                 << "%22Dr+%28x%29%22";
    QTest::newRow("blank") << "Sala 1"
                           << "%22Sala+1%22";
    // A full stop forces quotes here, although EncodeUrl alone keeps '.' as it is.
    QTest::newRow("full stop") << "Dr. A"
                               << "%22Dr.+A%22";
    QTest::newRow("colon") << "a:b"
                           << "%22a%3Ab%22";
    QTest::newRow("braces") << "{a}"
                            << "%22%7Ba%7D%22";
    // Inside the quotes, each quote and each backslash gets a backslash before it. The text a"b\c
    // becomes "a\"b\\c", which is then percent-encoded.
    QTest::newRow("quote and backslash") << "a\"b\\c"
                                         << "%22a%5C%22b%5C%5Cc%22";
    // A backslash on its own does not call for quotes, so it is only percent-encoded.
    QTest::newRow("backslash alone") << "a\\b"
                                     << "a%5Cb";
    // An empty value stays empty rather than becoming a pair of quotes.
    QTest::newRow("empty") << ""
                           << "";
}

void TestEncodeUrl::listValue() {
    QFETCH(QString, value);
    QFETCH(QString, encoded);
    QCOMPARE(EncodeListValue(value), encoded);
}

VESMA_TEST_GUILESS_MAIN(TestEncodeUrl)

} // namespace tst_encodeurl

#include "tst_encodeurl.moc"
