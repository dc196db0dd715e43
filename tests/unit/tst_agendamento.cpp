#include "support/programadetestes.h"
#include "views/agendamentos/agendamento.h"

#include <QJsonDocument>
#include <QTest>

namespace tst_agendamento {

class TestAgendamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notesRoundTrip_data();
    void notesRoundTrip();
    void missingOrNullMembersKeepTheField();
};

void TestAgendamento::notesRoundTrip_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("stored");
    QTest::newRow("three lines") << QStringList{"um", "dois", "três"}
                                 << "um[CR][LF]dois[CR][LF]três";
    QTest::newRow("a tab stays as its name") << QStringList{"a\tb"} << "a[HT]b";
    QTest::newRow("an empty line in between")
        << QStringList{"um", "", "três"} << "um[CR][LF][CR][LF]três";
    QTest::newRow("nothing") << QStringList{""} << "";
}

void TestAgendamento::notesRoundTrip() {
    QFETCH(QStringList, lines);
    QFETCH(QString, stored);
    QCOMPARE(NotasParaGravar(lines), stored);
    QStringList shown = lines;
    shown.replaceInStrings("\t", "[HT]");
    QCOMPARE(LinhasDasNotas(stored), shown);

    // Read back from the back end, whether it holds the names or the characters themselves.
    TAgendamento a;
    for (const QString& texto : {stored, lines.join("\r\n")}) {
        CarregarAgendamento(a, QJsonObject{{"mais_informacoes", texto}});
        QCOMPARE(a.mais_informacoes, stored);
    }
}

void TestAgendamento::missingOrNullMembersKeepTheField() {
    TAgendamento a;
    a.paciente_nome = "Rita";
    a.date = QDate(2026, 3, 10);
    a.agendamento_tipo = 5;
    CarregarAgendamento(a, QJsonDocument::fromJson(R"({"paciente_nome":null,"id":9,)"
                                                   R"("tiss_validade_da_senha":"2026-04-30"})")
                               .object());
    QCOMPARE(a.paciente_nome, "Rita");
    QCOMPARE(a.date, QDate(2026, 3, 10));
    QCOMPARE(a.agendamento_tipo, 5);
    QCOMPARE(a.id, 9);
    QCOMPARE(a.tiss_validade_da_senha, QDate(2026, 4, 30));
}

VESMA_TEST_MAIN(TestAgendamento)

} // namespace tst_agendamento

#include "tst_agendamento.moc"
