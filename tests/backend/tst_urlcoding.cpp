/*
 * Table-driven checks of three functions from `urlcoding`. `decodePath` returns an optional that
 * is empty on a broken escape, `decodeQueryComponent` always returns a string, and `hexValue` maps
 * one character to 0 through 15 or -1. Each `decode` row feeds one input to both decoders and
 * states both expected results.
 */
#include "support/programadetestes.h"
#include "urlcoding.h"

#include <QTest>

namespace tst_urlcoding {

// The stand-in's URL decoding: a path refuses a broken escape and keeps '+', a query string
// keeps a broken escape as it came and reads '+' as a blank.
class TestUrlCoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void hexValue_data();
    void hexValue();
};

void TestUrlCoding::decode_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("pathValid");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("query");

    QTest::newRow("empty") << QByteArray() << true << QByteArray() << QByteArray();
    QTest::newRow("plain") << QByteArray("abc") << true << QByteArray("abc") << QByteArray("abc");
    QTest::newRow("plus") << QByteArray("a+b") << true << QByteArray("a+b") << QByteArray("a b");
    QTest::newRow("encoded plus") << QByteArray("a%2Bb") << true << QByteArray("a+b")
                                  << QByteArray("a+b");
    QTest::newRow("encoded blank")
        << QByteArray("a%20b") << true << QByteArray("a b") << QByteArray("a b");
    QTest::newRow("both letter cases")
        << QByteArray("%4a%4A") << true << QByteArray("JJ") << QByteArray("JJ");
    QTest::newRow("escape at the end")
        << QByteArray("a%41") << true << QByteArray("aA") << QByteArray("aA");
    // `%25` decodes to '%' and the following "41" is left as text, so the output is "%41", not
    // "A".
    QTest::newRow("decoded once") << QByteArray("%2541") << true << QByteArray("%41")
                                  << QByteArray("%41");
    QTest::newRow("utf-8") << QByteArray("%C3%A1") << true << QByteArray("\xc3\xa1")
                           << QByteArray("\xc3\xa1");
    QTest::newRow("zero byte") << QByteArray("a%00b") << true << QByteArray("a\0b", 3)
                               << QByteArray("a\0b", 3);
    QTest::newRow("not hex") << QByteArray("a%G1") << false << QByteArray() << QByteArray("a%G1");
    QTest::newRow("second digit not hex")
        << QByteArray("a%1G") << false << QByteArray() << QByteArray("a%1G");
    QTest::newRow("one digit at the end")
        << QByteArray("ab%4") << false << QByteArray() << QByteArray("ab%4");
    QTest::newRow("percent at the end")
        << QByteArray("ab%") << false << QByteArray() << QByteArray("ab%");
    // In the query, the first '%' is followed by "%4", which is not hex, so it is kept. `%41` then
    // gives 'A', for "%A".
    QTest::newRow("percent before an escape")
        << QByteArray("%%41") << false << QByteArray() << QByteArray("%A");
    // The query keeps the broken '%' and still turns the '+' into a blank: "% 1".
    QTest::newRow("plus in a broken escape")
        << QByteArray("%+1") << false << QByteArray() << QByteArray("% 1");
}

void TestUrlCoding::decode() {
    QFETCH(QByteArray, text);
    QFETCH(bool, pathValid);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);

    // Converting through `std::string` keeps the zero byte in the "zero byte" row, because the
    // length travels with the bytes.
    const auto decodedPath = urlcoding::decodePath(text.toStdString());
    QCOMPARE(decodedPath.has_value(), pathValid);
    // The expected path is compared only when decoding succeeded; invalid rows carry an empty
    // placeholder.
    if (decodedPath)
        QCOMPARE(QByteArray::fromStdString(*decodedPath), path);
    QCOMPARE(QByteArray::fromStdString(urlcoding::decodeQueryComponent(text.toStdString())), query);
}

void TestUrlCoding::hexValue_data() {
    QTest::addColumn<char>("digit");
    QTest::addColumn<int>("value");

    const struct {
        char digit;
        int value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15},  {'A', 10},
                 {'F', 15}, {'/', -1}, {':', -1}, {'`', -1},  {'g', -1},
                 {'@', -1}, {'G', -1}, {' ', -1}, {'\0', -1}, {'%', -1}};
    for (const auto& c : cases)
        QTest::addRow("char %d", int(c.digit)) << c.digit << c.value;
}

void TestUrlCoding::hexValue() {
    QFETCH(char, digit);
    QFETCH(int, value);
    QCOMPARE(urlcoding::hexValue(digit), value);
}

VESMA_TEST_GUILESS_MAIN(TestUrlCoding)

} // namespace tst_urlcoding

#include "tst_urlcoding.moc"
