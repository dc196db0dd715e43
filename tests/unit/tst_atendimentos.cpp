/*
 * Checks how one agenda's day turns into the appointments grid. Rows added to a day table with
 * Linha become one string list per time through LinhasAtendimentos. PreencherGridAtendimentos then
 * lays those lists into a TGradeDoDia, whose cells are read back through
 * AtendimentosDescreverCelula and AtendimentosMouseClickCell. Each test builds its own table with
 * TabelaDoDia, adds rows in time order and only then reads it. LarguraNomeAtendimentos is checked
 * on its own, from the grid's width and the scroll bar's width.
 */
#include "componentes/gradedodia.h"
#include "platform/memtable/memorytable.h"
#include "support/programadetestes.h"
#include "support/tabeladodia.h"
#include "views/atendimentos/atendimentos.h"

#include <QTest>

namespace tst_atendimentos {

namespace {

// id 0 is a free or closed slot: no patient.
void Linha(TMemoryTable& dia, int id, const QString& horario, const QString& nome, int agenda = 1,
           bool fechado = false) {
    // Each call appends one record and posts it, so later calls and readers see it committed.
    dia.append();
    dia.field("id").setValue(id);
    dia.field("agenda_id").setValue(agenda);
    // A patient id is set only for a booked slot, as the appointment id plus 100; camposDaLinha
    // expects 107 and 108 for ids 7 and 8.
    if (id > 0)
        dia.field("paciente_id").setValue(id + 100);
    dia.field("horario").setValue(horario);
    dia.field("paciente_nome").setValue(nome);
    // Free or closed slots get empty colours, which is why the closed row in camposDaLinha has
    // blanks in every colour column.
    dia.field("situacao_atendimento_cor").setValue(id > 0 ? "$00009B00" : "");
    dia.field("agendamento_tipo_cor").setValue(id > 0 ? "$000080FF" : "");
    dia.field("horario_fechado").setValue(fechado);
    dia.post();
}

using Agendamentos = QList<std::pair<int, QString>>;

// Each row is reduced to the time, the first name and the second name, e.g. "09:00 P1|P2"; an
// empty second name leaves "09:15 P3|".
QStringList Nomes(const QVector<QStringList>& linhas) {
    QStringList nomes;
    for (const QStringList& l : linhas)
        nomes << l[colHorario] + " " + l[ColNome1] + "|" + l[colNome2];
    return nomes;
}

} // namespace

class TestAtendimentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void preenchimento_data();
    void preenchimento();
    void camposDaLinha();
    void gradeEmparelhaEEstende();
    void clique_data();
    void clique();
    void larguras_data();
    void larguras();
};

void TestAtendimentos::preenchimento_data() {
    QTest::addColumn<Agendamentos>("agendamentos");
    QTest::addColumn<QStringList>("linhas");
    using L = Agendamentos;
    QTest::newRow("two at 09:00, one at 09:15")
        << L{{1, "09:00:00"}, {2, "09:00:00"}, {3, "09:15:00"}}
        << QStringList{"09:00 P1|P2", "09:15 P3|"};
    // A third appointment at the same time does not open a new row: the expected row pairs P1 with
    // P3.
    QTest::newRow("three at once: the first and the third")
        << L{{1, "09:00:00"}, {2, "09:00:00"}, {3, "09:00:00"}} << QStringList{"09:00 P1|P3"};
    QTest::newRow("other agenda left out")
        << L{{1, "09:00:00"}, {-4, "09:00:00"}} << QStringList{"09:00 P1|"};
}

void TestAtendimentos::preenchimento() {
    QFETCH(Agendamentos, agendamentos);
    QFETCH(QStringList, linhas);
    auto dia = TabelaDoDia();
    // A negative id in the data stands for agenda 2; qAbs keeps the id and name positive, so {-4,
    // "09:00:00"} becomes id 4, "P4", agenda 2.
    for (const auto& [id, horario] : agendamentos)
        Linha(*dia, qAbs(id), horario, QString("P%1").arg(qAbs(id)), id < 0 ? 2 : 1);
    QCOMPARE(Nomes(LinhasAtendimentos(*dia, 1)), linhas);
}

void TestAtendimentos::camposDaLinha() {
    auto dia = TabelaDoDia();
    Linha(*dia, 0, "08:45:00", "", 1, true);
    Linha(*dia, 7, "09:00:00", "Rita");
    Linha(*dia, 8, "09:00:00", "Caio");
    const auto linhas = LinhasAtendimentos(*dia, 1);
    // The time is cut to hours and minutes, and a closed slot shows "Fechado" where a name would
    // go, with the second id left empty.
    QCOMPARE(linhas[0],
             (QStringList{"", "0", "", "", "", "", "08:45", "", "Fechado", "", "", "", ""}));
    // Two appointments at one time share a row: both ids, both patient ids, and each one's colours
    // beside its name.
    QCOMPARE(linhas[1], (QStringList{"$000080FF", "7", "$000080FF", "8", "107", "108", "09:00",
                                     "$00009B00", "Rita", "", "$00009B00", "Caio", ""}));
}

void TestAtendimentos::gradeEmparelhaEEstende() {
    auto dia = TabelaDoDia();
    Linha(*dia, 1, "09:00:00", "P1");
    Linha(*dia, 2, "09:00:00", "P2");
    Linha(*dia, 3, "09:15:00", "P3");
    Linha(*dia, 0, "09:30:00", "", 1, true);
    TGradeDoDia grade;
    grade.resize(800, 400);
    PreencherGridAtendimentos(1, *dia, &grade);
    // A header row comes first, then the 09:00 pair, the 09:15 single and the closed 09:30 slot.
    QCOMPARE(grade.rowCount(), 4);
    // The first name spans one column when a second appointment sits beside it, and four when it
    // is alone, covering the empty second half.
    QCOMPARE(grade.columnSpan(1, ColNome1), 1);
    QCOMPARE(grade.columnSpan(2, ColNome1), 4);
    QCOMPARE(grade.columnSpan(0, colSituacaoAtendimentoCor1), 6);
    // The single appointment's button stays in the last column, and is drawn there.
    QVERIFY(AtendimentosDescreverCelula(grade, colBtn2, 2).temAgendamento);
    QVERIFY(AtendimentosDescreverCelula(grade, colHorario, 3).fechado);
    QVERIFY(!AtendimentosDescreverCelula(grade, colHorario, 2).fechado);
    QCOMPARE(AtendimentosDescreverCelula(grade, colNome2, 1).cor, "$000080FF");
    // Every visible column fits beside the scroll bar.
    int total = 0;
    // Hidden columns are left out of the sum; the grid was sized to 800 by 400 before filling.
    for (int col = 0; col < grade.columnCount(); ++col)
        if (!grade.isColumnHidden(col))
            total += grade.columnWidth(col);
    QVERIFY2(total <= grade.viewport()->width(),
             qPrintable(QString("%1 > %2").arg(total).arg(grade.viewport()->width())));
}

void TestAtendimentos::clique_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("id");
    // Row 1: two appointments (1, 2); row 2: one (3).
    QTest::newRow("first name") << int(ColNome1) << 1 << 1;
    QTest::newRow("second name") << int(colNome2) << 1 << 2;
    QTest::newRow("first button") << int(colBtn1) << 1 << 1;
    QTest::newRow("second button") << int(colBtn2) << 1 << 2;
    QTest::newRow("last button of a single row") << int(colBtn2) << 2 << 3;
    // Cells that are neither a name nor a button, and any cell of the header row, return 0.
    QTest::newRow("time") << int(colHorario) << 1 << 0;
    QTest::newRow("situation") << int(colSituacaoAtendimentoCor1) << 1 << 0;
    QTest::newRow("header") << int(ColNome1) << 0 << 0;
    QTest::newRow("header button") << int(colBtn2) << 0 << 0;
}

void TestAtendimentos::clique() {
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, id);
    auto dia = TabelaDoDia();
    Linha(*dia, 1, "09:00:00", "P1");
    Linha(*dia, 2, "09:00:00", "P2");
    Linha(*dia, 3, "09:15:00", "P3");
    TGradeDoDia grade;
    PreencherGridAtendimentos(1, *dia, &grade);
    QCOMPARE(AtendimentosMouseClickCell(col, row, grade), id);
}

void TestAtendimentos::larguras_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("barra");
    QTest::addColumn<int>("nome");
    // Each width is 126 plus the bar plus twice the expected name width, e.g. 400 gives 200.
    QTest::newRow("even") << 126 + 16 + 400 << 16 << 200;
    // 200.5 -> 200 and 201.5 -> 202: halves go to the even neighbour.
    QTest::newRow("half down to even") << 126 + 16 + 401 << 16 << 200;
    QTest::newRow("half up to even") << 126 + 16 + 403 << 16 << 202;
}

void TestAtendimentos::larguras() {
    QFETCH(int, largura);
    QFETCH(int, barra);
    QFETCH(int, nome);
    QCOMPARE(LarguraNomeAtendimentos(largura, barra), nome);
}

VESMA_TEST_MAIN(TestAtendimentos)

} // namespace tst_atendimentos

#include "tst_atendimentos.moc"
