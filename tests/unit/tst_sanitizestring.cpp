/*
 * Checks SanitizeString, which trims a text and escapes it so it can sit between the quotes of a
 * JSON string. The test also checks that JsonObjectWriter::trimmedText writes the same escaped
 * text. Rows cover what gets escaped (quotes, backslash, control characters) and what stays as
 * typed (apostrophes, semicolons, slashes, comment marks, angle brackets, accents).
 */
#include "core/sanitizestring.h"
#include "support/programadetestes.h"

#include "platform/jsonwriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tst_sanitizestring {

class TestSanitizeString : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sanitizeString_data();
    void sanitizeString();
    void sanitizedTextMakesAValidBody();
};

void TestSanitizeString::sanitizeString_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("apostrophe kept") << "Joana D'Arc"
                                     << "Joana D'Arc";
    QTest::newRow("quotes escaped") << R"(lente "premium")"
                                    << R"(lente \"premium\")";
    QTest::newRow("semicolon, hyphens and comment marks kept") << "OD -- 1,5; OE /* sem */ <x>"
                                                               << "OD -- 1,5; OE /* sem */ <x>";
    // Trimming happens before escaping: breaks at the ends disappear, while breaks inside become
    // \n.
    QTest::newRow("ends trimmed") << "  \t Ana Lima \r\n"
                                  << "Ana Lima";
    QTest::newRow("line break inside escaped") << "linha 1\nlinha 2"
                                               << R"(linha 1\nlinha 2)";
    QTest::newRow("tab, return, backspace and form feed inside") << "a\tb\rc\bd\fe"
                                                                 << R"(a\tb\rc\bd\fe)";
    QTest::newRow("other control characters as \\u") << QString("a") + QChar(0x01) + "b"
                                                     << R"(a\u0001b)";
    // Control characters at the ends are trimmed like blanks instead of being escaped.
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

void TestSanitizeString::sanitizeString() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QCOMPARE(SanitizeString(input), output);
    // The writer's member for typed text cleans it the same way.
    QCOMPARE(JsonObjectWriter().trimmedText("t", input).toJson(),
             "{\"t\":\"" + output.toUtf8() + "\"}");
}

// What the routine is for: the text inside quotes of a hand-built body reads back unchanged.
void TestSanitizeString::sanitizedTextMakesAValidBody() {
    // One text that mixes quotes, an apostrophe, a slash, a line break, a backslash and comment
    // marks.
    const QString texto = "Paciente \"Zé\" d'Ávila; PA 12/8 -- retorno\n\\ /* ok */";
    const QByteArray body = "{\"obs\":\"" + SanitizeString(texto).toUtf8() + "\"}";
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &erro);
    QCOMPARE(erro.error, QJsonParseError::NoError);
    // Reading back an equal string shows that a JSON parser undoes every escape that was applied.
    QCOMPARE(doc.object().value("obs").toString(), texto);
}

VESMA_TEST_MAIN(TestSanitizeString)

} // namespace tst_sanitizestring

#include "tst_sanitizestring.moc"
