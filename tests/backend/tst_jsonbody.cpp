/*
 * Checks that readBodyRows, which reads an insert's body only for the member names of its rows,
 * accepts and refuses the same texts as parseJsonText, the tree reader. rows() runs a table of
 * bodies through described(), which renders what was read as text or turns a PGRST102 PlanError
 * into "refused", and also checks that the tree reader refuses exactly those bodies.
 * agreesWithTheTreeReader() changes three seed bodies at random and compares described() with
 * describedByTheTree(), which builds the same text from the parsed tree, so both must keep one
 * format.
 */
#include "postgrest/jsonbody.h"
#include "postgrest/planerror.h"
#include "support/programadetestes.h"

#include <QRandomGenerator>
#include <QTest>

namespace tst_jsonbody {

// An insert's body read for its rows' member names alone: the rows and names it finds, and the
// bodies it refuses, which are exactly those the tree reader refuses (and a single value).
class TestJsonBody : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void agreesWithTheTreeReader();
};

// The same description from the tree reader's value: each name once, where it first came.
QString describedByTheTree(const std::string& body) {
    const auto tree = postgrest::parseJsonText(body);
    // A discarded parse and a single value both end here, because readBodyRows refuses a body that
    // is neither an array nor an object.
    if (!tree.is_object() && !tree.is_array())
        return "refused";
    // items() on an ordered_json walks the members in their stored order, so the names come out in
    // the order the body gave them.
    const auto names = [](const nlohmann::ordered_json& object) {
        QStringList list;
        for (const auto& [name, value] : object.items())
            list << QString::fromStdString(name);
        return list.join(',');
    };
    if (tree.is_object())
        return "object " + names(tree);
    QStringList rows;
    // An element that is not an object becomes "-", the same mark described() gives a row without
    // names.
    for (const auto& element : tree)
        rows << (element.is_object() ? names(element) : "-");
    return "array " + rows.join('|');
}

// Rows as "a,b|c" (a row without names, an element that is no object, as "-"); "refused" when
// the body is.
QString described(const std::string& body, bool once = false) {
    try {
        // Each row is either a list of names or empty for an element that is not an object; object
        // tells a lone object from an array of them.
        const postgrest::BodyRows read = postgrest::readBodyRows(body);
        QStringList rows;
        for (const auto& row : read.rows) {
            QStringList names;
            for (const auto& name : row.value_or(std::vector<std::string>()))
                names << QString::fromStdString(name);
            // The tree keeps a duplicated name once, so the comparison with describedByTheTree
            // asks for duplicates dropped, while rows() keeps them to show {"a":1,"a":2} read as
            // "a,a".
            if (once)
                names.removeDuplicates();
            // An empty object still has a row, just with no names, so {} inside an array shows as
            // an empty slot rather than "-", as in "a|-|-|-|-|-|".
            rows << (row ? names.join(',') : "-");
        }
        return (read.object ? "object " : "array ") + rows.join('|');
    } catch (const postgrest::PlanError& error) {
        // Any other PlanError code yields a text that no expected value holds, so a refusal for
        // the wrong reason fails the test.
        return error.error.code == "PGRST102" ? "refused" : "other refusal";
    }
}

void TestJsonBody::rows_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("read");

    // A run of 256 opening brackets from which the depth cases take 254 or 255. With the outer
    // array and object, 254 gives 256 levels and is read, while 255 gives 257 and is refused.
    const QByteArray deep(256, '[');
    QTest::newRow("an object") << QByteArray(R"({"nome":"a","obs":null})") << "object nome,obs";
    QTest::newRow("an array of objects")
        << QByteArray(R"([{"b":1,"a":2},{"a":3,"b":4}])") << "array b,a|a,b";
    QTest::newRow("an empty array") << QByteArray("[]") << "array ";
    QTest::newRow("an empty object") << QByteArray("{}") << "object ";
    QTest::newRow("members of values are no row's")
        << QByteArray(R"([{"dados":{"x":{"y":1}},"lista":[{"z":2}]}])") << "array dados,lista";
    QTest::newRow("elements that are no object")
        << QByteArray(R"([{"a":1},2,"t",null,true,[{"b":1}],{}])") << "array a|-|-|-|-|-|";
    QTest::newRow("a name sent twice") << QByteArray(R"({"a":1,"a":2})") << "object a,a";
    QTest::newRow("escapes in a name")
        << QByteArray(R"({"no\u006de":"x","\"q\"":1})") << "object nome,\"q\"";
    QTest::newRow("a name in UTF-8")
        << QByteArray("{\"descri\xc3\xa7\xc3\xa3o\":1}") << "object descrição";
    QTest::newRow("blanks around") << QByteArray(" \t\r\n[ {\"a\" : 1 } ]\n") << "array a";
    QTest::newRow("nested as deep as allowed")
        << "[{\"a\":" + deep.mid(2) + QByteArray(254, ']') + "}]"
        << "array a";
    QTest::newRow("nested deeper") << "[{\"a\":" + deep.mid(1) + QByteArray(255, ']') + "}]"
                                   << "refused";
    QTest::newRow("a number") << QByteArray("1") << "refused";
    QTest::newRow("a string") << QByteArray(R"("x")") << "refused";
    QTest::newRow("null") << QByteArray("null") << "refused";
    QTest::newRow("empty") << QByteArray("") << "refused";
    QTest::newRow("text after the value") << QByteArray("[] x") << "refused";
    QTest::newRow("two values") << QByteArray("{}{}") << "refused";
    QTest::newRow("cut short") << QByteArray(R"([{"a":1})") << "refused";
    QTest::newRow("a trailing comma") << QByteArray(R"([{"a":1},])") << "refused";
    QTest::newRow("a name not quoted") << QByteArray(R"({a:1})") << "refused";
    QTest::newRow("single quotes") << QByteArray("{'a':1}") << "refused";
    QTest::newRow("a control character in a string") << QByteArray("{\"a\":\"x\ty\"}") << "refused";
    QTest::newRow("a broken escape") << QByteArray(R"({"a":"\x"})") << "refused";
    QTest::newRow("a lone surrogate") << QByteArray(R"({"a":"\ud800"})") << "refused";
    // A surrogate pair is accepted where the lone high surrogate above is refused.
    QTest::newRow("a surrogate pair") << QByteArray(R"({"a":"\ud83d\ude00"})") << "object a";
    QTest::newRow("bytes that are no UTF-8") << QByteArray("{\"a\":\"\xc3\x28\"}") << "refused";
    QTest::newRow("a leading zero") << QByteArray(R"({"a":01})") << "refused";
    QTest::newRow("a number past a double") << QByteArray(R"({"a":1e400})") << "refused";
    QTest::newRow("a whole number past a double") << "{\"a\":" + QByteArray(400, '9') + "}"
                                                  << "refused";
    // Three hundred nines is about 1e300, which a double holds, whereas four hundred digits
    // overflows it like 1e400.
    QTest::newRow("a whole number of many digits") << "{\"a\":" + QByteArray(300, '9') + "}"
                                                   << "object a";
    QTest::newRow("a fraction and exponent")
        << QByteArray(R"({"a":-0.5e-3,"b":12345678901234567890123})") << "object a,b";
    QTest::newRow("a comment") << QByteArray(R"({"a":1 /* x */})") << "refused";
    QTest::newRow("capitalised literal") << QByteArray(R"({"a":True})") << "refused";
}

void TestJsonBody::rows() {
    QFETCH(QByteArray, body);
    QFETCH(QString, read);
    // The bytes are taken over unchanged, including the ones that are not valid UTF-8.
    const std::string text = body.toStdString();
    QCOMPARE(described(text), read);
    // The tree reader refuses the same bodies (it takes a single value, which an insert does not).
    const auto tree = postgrest::parseJsonText(text);
    // A single value such as 1 or "x" is a valid tree but is refused as a body, so it is left out.
    // Every other body must be discarded by the tree reader exactly when readBodyRows refused it.
    if (tree.is_object() || tree.is_array() || tree.is_discarded())
        QCOMPARE(tree.is_discarded(), read == "refused");
}

// Bodies of every form, each changed at random a byte at a time (replaced, dropped, doubled or the
// text cut there), are read alike by both readers: refused by both, or the same rows and names.
void TestJsonBody::agreesWithTheTreeReader() {
    const std::vector<std::string> seeds = {
        R"([{"banco":"341","descricao":"PAGTO ELETR\u00d4NICO 1","valor":"-12.50","saldo":0,)"
        R"("conta_id":1,"ocorrencia":1}, {"banco":"341","descricao":"x\"y\\z\/\b\f\n\r\t",)"
        R"("valor":-0.5e-3,"saldo":1E+2,"conta_id":12345678901234567890,"ocorrencia":null}])",
        "{\"descri\xc3\xa7\xc3\xa3o\":\"\xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf\","
        "\"d\":{\"x\":[true,false,null,{\"y\":[]}]},\"\\ud83d\\ude00\":\"\\u0000\"}",
        "\xef\xbb\xbf [ {\"a\":1} , [ 1 , 2 ] , \"s\" , 0 , -1.25 , {} ]\r\n",
    };
    // The NUL byte is appended as its own std::string because a NUL inside a string literal would
    // end the C string at that point.
    const std::string alphabet = std::string("{}[],:\"\\/ \t\n0123456789-+.eEtrufalsn") +
                                 "\xc3\xa7\x80\xbf\xe0\xed\xf0\xf4\xef\xbb\xff\x01\x7f" +
                                 std::string(1, '\0');
    // A fixed seed makes every run mutate the seeds the same way, so a disagreement can be
    // reproduced.
    QRandomGenerator random(73);
    int disagreements = 0;
    QString first;
    for (const auto& seed : seeds) {
        // Each seed must agree unchanged before its variants are tried.
        QCOMPARE(described(seed, true), describedByTheTree(seed));
        for (int i = 0; i < 4000; ++i) {
            std::string text = seed;
            // One to three changes per variant. The loop stops once the text is empty, because
            // bounded() on a size of zero would have no position to pick.
            for (int changes = 1 + int(random.bounded(3)); changes > 0 && !text.empty();
                 --changes) {
                const size_t at = random.bounded(quint32(text.size()));
                const char c = alphabet[random.bounded(quint32(alphabet.size()))];
                switch (random.bounded(4)) {
                case 0:
                    text[at] = c;
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                case 2:
                    text.insert(at, 1, c);
                    break;
                default:
                    // Cutting the text at the chosen position gives truncated bodies such as an
                    // unclosed array.
                    text.resize(at);
                }
            }
            // Every disagreement is counted but only the first text is kept, HTML-escaped so that
            // control and non-UTF-8 bytes print readably in the failure message.
            if (described(text, true) != describedByTheTree(text) && disagreements++ == 0)
                first = QString::fromStdString(text).toHtmlEscaped();
        }
    }
    QVERIFY2(disagreements == 0, qPrintable(QString::number(disagreements) + ", first: " + first));
}

VESMA_TEST_GUILESS_MAIN(TestJsonBody)

} // namespace tst_jsonbody

#include "tst_jsonbody.moc"
