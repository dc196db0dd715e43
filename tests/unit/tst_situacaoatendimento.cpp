/*
 * Checks how appointment situation texts map to colour strings and how colour strings are read
 * into QColor. corDaSituacao pairs each text with its expected colour. For texts that parse to a
 * situation, it also checks that the situation's text comes back unchanged. corDoTexto shows the
 * colour string layout: after "$00" come blue, green and red hex pairs, and unreadable text
 * becomes near white.
 */
#include "componentes/cordotexto.h"
#include "componentes/situacaoatendimento.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_situacaoatendimento {

class TestSituacaoAtendimento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void corDaSituacao_data();
    void corDaSituacao();
    void corDoTexto_data();
    void corDoTexto();
};

// The last four rows show the fallback. A text that differs from a known one by an accent, by case
// or by a trailing blank gets "$00FEFEFE", and so does the empty text. That is the same string as
// "Horario extra".
void TestSituacaoAtendimento::corDaSituacao_data() {
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("cor");
    const QList<QPair<const char*, const char*>> tabela{
        {"Horario extra", "$00FEFEFE"},
        {"Marcado", "$00DBE5FF"},
        {"Confirmado", "$001CFC0A"},
        {"Recepção", "$00009B00"},
        {"Pré consulta", "$00FFBD38"},
        {"Em consulta", "$00EC5C33"},
        {"Exames", "$0039EAFD"},
        {"Liberado", "$00F7029B"},
        {"Fechado", "$00808080"},
        {"Cancelado", "$00292929"},
        // Matching is exact: no accent folding, no case folding, no trimming.
        {"Pre consulta", "$00FEFEFE"},
        {"marcado", "$00FEFEFE"},
        {"Marcado ", "$00FEFEFE"},
        {"", "$00FEFEFE"},
    };
    // *situacao is false only for the empty string, so that row is tagged "(empty)" and has a
    // readable name in the report.
    for (const auto& [situacao, cor] : tabela)
        QTest::newRow(*situacao ? situacao : "(empty)") << QString(situacao) << QString(cor);
}

void TestSituacaoAtendimento::corDaSituacao() {
    QFETCH(QString, situacao);
    QFETCH(QString, cor);
    QCOMPARE(CorDoTextoDaSituacao(situacao), cor);
    // Texts that SituacaoDoTexto reads as EmBranco skip the round trip and are checked for their
    // colour alone.
    if (SituacaoDoTexto(situacao) != TSituacaoAtendimento::EmBranco)
        QCOMPARE(TextoDaSituacao(SituacaoDoTexto(situacao)), situacao);
}

void TestSituacaoAtendimento::corDoTexto_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QColor>("cor");
    QTest::newRow("red in the last digits") << "$000000FF" << QColor(255, 0, 0);
    // "$00FF0000" puts FF in the first pair, which is blue, giving (0, 0, 255). Likewise
    // "$00DBE5FF" gives red FF, green E5 and blue DB.
    QTest::newRow("blue in the first digits") << "$00FF0000" << QColor(0, 0, 255);
    QTest::newRow("situation colour") << "$00DBE5FF" << QColor(0xFF, 0xE5, 0xDB);
    QTest::newRow("lower case hex") << "$0039eafd" << QColor(0xFD, 0xEA, 0x39);
    // Plain decimal 255 fills the low byte, which is red, so it matches "$000000FF".
    QTest::newRow("decimal") << "255" << QColor(255, 0, 0);
    QTest::newRow("empty is near white") << "" << QColor(0xFE, 0xFE, 0xFE);
    QTest::newRow("not a colour is near white") << "vermelho" << QColor(0xFE, 0xFE, 0xFE);
}

void TestSituacaoAtendimento::corDoTexto() {
    QFETCH(QString, texto);
    QFETCH(QColor, cor);
    QCOMPARE(CorDoTexto(texto), cor);
}

VESMA_TEST_APPLESS_MAIN(TestSituacaoAtendimento)

} // namespace tst_situacaoatendimento

#include "tst_situacaoatendimento.moc"
