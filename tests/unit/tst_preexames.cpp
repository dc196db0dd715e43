/*
 * Tests the pre-exam panel over a day table made by TabelaDoDia and filled by Agendamento.
 * LinhasPreExames keeps the appointments whose situation is in a given list and turns each into a
 * row of strings, and PreencherGridPreExames writes those rows into a TGradeDoDia below a header
 * row. LargurasPreExames splits the free width between the name and professional columns, and
 * PreExamesMouseClickCell reads an appointment id back from a clicked grid cell.
 */
#include "componentes/gradedodia.h"
#include "platform/memtable/memorytable.h"
#include "support/programadetestes.h"
#include "support/tabeladodia.h"
#include "views/preexames/preexames.h"

#include <QTest>

namespace tst_preexames {

namespace {

// Appends and posts one record; the colours and professional are fixed so whole rows can be
// compared literally.
void Agendamento(TMemoryTable& dia, int id, int paciente, const QString& horario,
                 const QString& nome, const QString& situacao) {
    dia.append();
    dia.field("id").setValue(id);
    dia.field("paciente_id").setValue(paciente);
    dia.field("horario").setValue(horario);
    dia.field("paciente_nome").setValue(nome);
    dia.field("situacao_atendimento").setValue(situacao);
    dia.field("situacao_atendimento_cor").setValue("$00009B00");
    dia.field("agendamento_tipo_cor").setValue("$000080FF");
    dia.field("agendas_profissional").setValue("Dra Ana");
    dia.post();
}

} // namespace

class TestPreExames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listaSegueAsSituacoesMarcadas();
    void tabelaDoQuadroFicaComoEstava();
    void larguras_data();
    void larguras();
    void cliqueDaLinha();
};

void TestPreExames::listaSegueAsSituacoesMarcadas() {
    auto dia = TabelaDoDia();
    Agendamento(*dia, 10, 5, "08:00:00", "Rita", "Recepção");
    Agendamento(*dia, 11, 6, "08:15:00", "Caio", "Marcado");
    Agendamento(*dia, 12, 0, "08:30:00", "Sem cadastro", "Recepção");
    // A free slot has id 0, no patient and no situation.
    Agendamento(*dia, 0, 0, "08:45:00", "", ""); // a free slot
    Agendamento(*dia, 13, 7, "09:00:00", "Ana \"Nina\"", "Exames");

    // Of the five records only ids 10 and 13 are expected: Caio's "Marcado" is not in the default
    // list, and id 12 is left out even in "Recepção", since its patient id is 0.
    const QVector<QStringList> linhas = LinhasPreExames(*dia, SituacoesPadraoDoPreExame);
    QCOMPARE(linhas.size(), 2);
    // The row holds the type colour, the id, two empty cells, the time cut to HH:mm, the situation
    // colour, the name, the professional and an empty last cell.
    QCOMPARE(linhas[0],
             (QStringList{"$000080FF", "10", "", "", "08:00", "$00009B00", "Rita", "Dra Ana", ""}));
    QCOMPARE(linhas[1][ColNome1], "Ana \"Nina\"");
    // An unticked situation is never listed, whatever its patient.
    QCOMPARE(LinhasPreExames(*dia, {"Marcado"}).size(), 1);
    QCOMPARE(LinhasPreExames(*dia, {}).size(), 0);
}

void TestPreExames::tabelaDoQuadroFicaComoEstava() {
    auto dia = TabelaDoDia();
    Agendamento(*dia, 10, 5, "08:00:00", "Rita", "Recepção");
    Agendamento(*dia, 11, 6, "08:15:00", "Caio", "Marcado");
    // The cursor is moved off the first record so the test can check that it is restored.
    dia->setRecNo(1);
    TGradeDoDia grade;
    // Two grid rows means the header plus Rita's row at index 1.
    PreencherGridPreExames(*dia, SituacoesPadraoDoPreExame, &grade);
    QCOMPARE(grade.rowCount(), 2);
    QCOMPARE(grade.Cells(ColNome1, 1), "Rita");
    // Filling the grid must leave the table unfiltered, with both records and the cursor where it
    // was.
    QVERIFY(!dia->isFiltered());
    QCOMPARE(dia->recordCount(), 2);
    QCOMPARE(dia->recNo(), 1);
}

void TestPreExames::larguras_data() {
    // In every row, each expected width is its share of the free width less 7: 200 gives 193, and
    // 101 gives 94.
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("barra");
    QTest::addColumn<int>("nome");
    QTest::addColumn<int>("profissional");
    // Free width 300: 200 and 100.
    QTest::newRow("even") << 406 << 15 << 193 << 93;
    // Free width 301: 2/3 = 200.67 -> 201, 1/3 = 100.33 -> 100.
    QTest::newRow("thirds") << 407 << 15 << 194 << 93;
    // Free width 302: 201.33 -> 201, 100.67 -> 101.
    QTest::newRow("thirds the other way") << 408 << 15 << 194 << 94;
}

void TestPreExames::larguras() {
    QFETCH(int, largura);
    QFETCH(int, barra);
    QFETCH(int, nome);
    QFETCH(int, profissional);
    QCOMPARE(LargurasPreExames(largura, barra), std::make_pair(nome, profissional));
}

void TestPreExames::cliqueDaLinha() {
    auto dia = TabelaDoDia();
    Agendamento(*dia, 10, 5, "08:00:00", "Rita", "Recepção");
    TGradeDoDia grade;
    PreencherGridPreExames(*dia, SituacoesPadraoDoPreExame, &grade);
    // Any column of a data row; never the header; a row without an id gives 0.
    QCOMPARE(PreExamesMouseClickCell(colHorario, 1, grade), 10);
    QCOMPARE(PreExamesMouseClickCell(colBtnPreExame, 1, grade), 10);
    QCOMPARE(PreExamesMouseClickCell(ColNome1, 0, grade), 0);
    // Blanking the id cell of row 1 makes a click on that row return 0.
    grade.SetCells(colAgendamentoId1, 1, "");
    QCOMPARE(PreExamesMouseClickCell(ColNome1, 1, grade), 0);
}

VESMA_TEST_MAIN(TestPreExames)

} // namespace tst_preexames

#include "tst_preexames.moc"
