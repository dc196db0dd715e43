// The agenda-hours editor's rules without its window: what each grid column lists, how a click
// marks a time, what is written, and the checks of the typed times.
#include "shell/alteracaodehorarios.h"
#include "shell/criaragendas.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_alteracaodehorarios {

namespace {

const QDate Dia(2025, 3, 5);

// An agenda open from 08:00 to 18:00 every 15 minutes (41 times).
TAgendaDoEditor Agenda(qint64 id = 7, const QStringList& fechados = {},
                       const QStringList& extras = {}) {
    TAgendaDoEditor agenda;
    agenda.id = id;
    agenda.profissionalNome = "Dra. Clara";
    agenda.horariosTodos = GerarHorarios(QTime(8, 0), QTime(18, 0), 15) + extras;
    agenda.horariosTodos.sort();
    agenda.horariosExtras = extras;
    agenda.horariosFechados = fechados;
    return agenda;
}

// The texts of a column from row 1 down, empty cells left out.
QStringList Coluna(const TGradeDeHorarios& grid, int col) {
    QStringList textos;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (!grid.Cells(col, row).isEmpty())
            textos << grid.Cells(col, row);
    return textos;
}

int LinhaDe(const TGradeDeHorarios& grid, int col, const QString& texto) {
    for (int row = 1; row < grid.RowCount(); ++row)
        if (grid.Cells(col, row) == texto)
            return row;
    return -1;
}

// "gerar 18:00 20:00 30" or "extra 12:10", run in order.
void Executar(TAlteracaoDeHorarios& editor, const QStringList& passos) {
    for (const QString& passo : passos) {
        const QStringList p = passo.split(u' ');
        if (p[0] == "gerar")
            editor.CriarListaDeHorarios(QTime::fromString(p[1], "HH:mm"),
                                        QTime::fromString(p[2], "HH:mm"), p[3].toInt());
        else
            editor.AbrirUmHorarioExtra(QTime::fromString(p[1], "HH:mm"));
    }
}

} // namespace

class TestAlteracaoDeHorarios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void currentTimes_data();
    void currentTimes();
    void generatedTimes_data();
    void generatedTimes();
    void takingATimeOutAndBack();
    void closingBesideClosedTimes();
    void anotherAgendaStartsClean();
    void checks_data();
    void checks();
};

void TestAlteracaoDeHorarios::currentTimes_data() {
    QTest::addColumn<QStringList>("todos");
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<QStringList>("coluna1");
    QStringList dia;
    for (const QString& t : GerarHorarios(QTime(8, 0), QTime(18, 0), 15))
        dia << t.left(5);
    QTest::newRow("08:00 to 18:00 every 15") << Agenda().horariosTodos << QStringList{} << dia;
    QStringList comExtra = dia;
    comExtra.insert(9, "10:10");
    QTest::newRow("an extra between two slots")
        << Agenda(7, {}, {"10:10:00"}).horariosTodos << QStringList{"10:10:00"} << comExtra;
    // A day from 00:00 to 00:00 has one slot at 00:00, which is no time of the agenda.
    QTest::newRow("closed day") << QStringList{"00:00:00"} << QStringList{} << QStringList{};
    QTest::newRow("closed day with an extra at 10:00")
        << QStringList{"00:00:00", "10:00:00"} << QStringList{"10:00:00"} << QStringList{"10:00"};
}

void TestAlteracaoDeHorarios::currentTimes() {
    QFETCH(QStringList, todos);
    QFETCH(QStringList, extras);
    QFETCH(QStringList, coluna1);
    TAgendaDoEditor agenda;
    agenda.horariosTodos = todos;
    agenda.horariosExtras = extras;
    TAlteracaoDeHorarios editor;
    editor.EscolherAgenda(agenda);
    QCOMPARE(Coluna(editor.gridHorarios(), 1), coluna1);
    QVERIFY(Coluna(editor.gridHorarios(), 3).isEmpty());
}

void TestAlteracaoDeHorarios::generatedTimes_data() {
    QTest::addColumn<QStringList>("passos");
    QTest::addColumn<QStringList>("aAbrir"); // column 3
    QTest::addColumn<int>("depois");         // times in column 2
    const QStringList noite{"18:30", "19:00", "19:30", "20:00"};
    QTest::newRow("evening every 30") << QStringList{"gerar 18:00 20:00 30"} << noite << 45;
    QTest::newRow("inside the day") << QStringList{"gerar 08:00 12:00 30"} << QStringList{} << 41;
    QTest::newRow("same range twice")
        << QStringList{"gerar 18:00 20:00 30", "gerar 18:00 20:00 30"} << noite << 45;
    QTest::newRow("one extra time") << QStringList{"extra 12:10"} << QStringList{"12:10"} << 42;
    // Counted as the board counts a night: forward across midnight, in text order.
    QTest::newRow("across midnight")
        << QStringList{"gerar 23:00 01:00 60"} << QStringList{"00:00", "01:00", "23:00"} << 44;
    QTest::newRow("range then an extra")
        << QStringList{"gerar 18:00 20:00 30", "extra 12:10"}
        << QStringList{"12:10", "18:30", "19:00", "19:30", "20:00"} << 46;
}

void TestAlteracaoDeHorarios::generatedTimes() {
    QFETCH(QStringList, passos);
    QFETCH(QStringList, aAbrir);
    QFETCH(int, depois);
    TAlteracaoDeHorarios editor;
    editor.EscolherAgenda(Agenda());
    Executar(editor, passos);
    const TGradeDeHorarios& grid = editor.gridHorarios();
    QCOMPARE(Coluna(grid, 3), aAbrir);
    QStringList coluna2 = Coluna(grid, 2);
    QCOMPARE(coluna2.size(), depois);
    QStringList ordenada = coluna2;
    ordenada.sort();
    ordenada.removeDuplicates();
    QCOMPARE(coluna2, ordenada);
    // Every time the agenda will have offers its "Apagar"; the current times stay in column 1.
    QCOMPARE(Coluna(grid, 4), QStringList(depois, "Apagar"));
    QCOMPARE(Coluna(grid, 1).size(), 41);
}

void TestAlteracaoDeHorarios::takingATimeOutAndBack() {
    TAlteracaoDeHorarios editor;
    editor.EscolherAgenda(Agenda());
    Executar(editor, {"gerar 18:00 20:00 30"});
    const TGradeDeHorarios& grid = editor.gridHorarios();
    const int row = LinhaDe(grid, 3, "19:00");
    editor.MarcarHorarioParaAbrir(row);
    QCOMPARE(grid.Cells(3, row), "");
    QCOMPARE(grid.Cells(4, row), "19:00");
    QCOMPARE(Coluna(grid, 3), QStringList({"18:30", "19:30", "20:00"}));
    QCOMPARE(editor.CorpoHorariosExtras(Dia),
             R"([{"data":"2025-03-05","horario":"18:30:00","agenda_id":7},)"
             R"({"data":"2025-03-05","horario":"19:30:00","agenda_id":7},)"
             R"({"data":"2025-03-05","horario":"20:00:00","agenda_id":7}])");

    editor.MarcarHorarioParaAbrir(row);
    QCOMPARE(grid.Cells(3, row), "19:00");
    QCOMPARE(grid.Cells(4, row), "Apagar");

    // Column 3 empty and "Apagar" beside it: nothing to take out or bring back.
    const int vazia = 10;
    QCOMPARE(grid.Cells(3, vazia), "");
    editor.MarcarHorarioParaAbrir(vazia);
    QCOMPARE(grid.Cells(3, vazia), "");
    QCOMPARE(grid.Cells(4, vazia), "Apagar");
    editor.MarcarHorarioParaAbrir(0); // the title row
    QCOMPARE(Coluna(grid, 3), QStringList({"18:30", "19:00", "19:30", "20:00"}));
}

void TestAlteracaoDeHorarios::closingBesideClosedTimes() {
    TAlteracaoDeHorarios editor;
    editor.EscolherAgenda(Agenda(7, {"12:00", "12:30"}));
    editor.PreencherHorariosParaFechar();
    const TGradeDeHorarios& grid = editor.gridFecharHorarios();
    QCOMPARE(grid.RowCount(), 42);
    QCOMPARE(grid.Cells(2, 1), "12:00");
    QCOMPARE(grid.Cells(2, 2), "12:30");
    QCOMPARE(Coluna(grid, 4), QStringList(41, "Fechar"));

    // A closed time cannot be closed again.
    const int meioDia = LinhaDe(grid, 1, "12:00");
    editor.MarcarHorarioParaFechar(meioDia);
    QCOMPARE(grid.Cells(1, meioDia), "12:00");
    QCOMPARE(grid.Cells(3, meioDia), "");

    const int nove = LinhaDe(grid, 1, "09:00");
    editor.MarcarHorarioParaFechar(nove);
    QCOMPARE(grid.Cells(1, nove), "");
    QCOMPARE(grid.Cells(3, nove), "09:00");
    QCOMPARE(editor.CorpoFecharHorarios(Dia),
             R"([{"date":"2025-03-05","horario":"09:00:00","agenda_id":7,)"
             R"("paciente_nome":"Fechado","situacao_atendimento":"Fechado"}])");

    // The rows beside the list of closed times hold open times like any other.
    editor.MarcarHorarioParaFechar(1);
    editor.MarcarHorarioParaFechar(2);
    QCOMPARE(Coluna(grid, 3), QStringList({"08:00", "08:15", "09:00"}));

    editor.MarcarHorarioParaFechar(nove);
    QCOMPARE(grid.Cells(1, nove), "09:00");
    QCOMPARE(Coluna(grid, 3), QStringList({"08:00", "08:15"}));

    // A second press keeps the marks.
    editor.PreencherHorariosParaFechar();
    QCOMPARE(Coluna(grid, 3), QStringList({"08:00", "08:15"}));
}

void TestAlteracaoDeHorarios::anotherAgendaStartsClean() {
    TAlteracaoDeHorarios editor;
    editor.EscolherAgenda(Agenda(7));
    Executar(editor, {"gerar 18:00 20:00 30", "extra 07:00"});
    editor.PreencherHorariosParaFechar();
    editor.MarcarHorarioParaFechar(3);
    QVERIFY(!Coluna(editor.gridFecharHorarios(), 3).isEmpty());

    TAgendaDoEditor outra = Agenda(9);
    outra.horariosTodos = GerarHorarios(QTime(13, 0), QTime(14, 0), 30);
    editor.EscolherAgenda(outra);
    QCOMPARE(Coluna(editor.gridHorarios(), 1), QStringList({"13:00", "13:30", "14:00"}));
    QVERIFY(Coluna(editor.gridHorarios(), 2).isEmpty());
    QCOMPARE(editor.CorpoHorariosExtras(Dia), "[]");
    QCOMPARE(Coluna(editor.gridFecharHorarios(), 1), QStringList({"13:00", "13:30", "14:00"}));
    QCOMPARE(editor.CorpoFecharHorarios(Dia), "[]");

    // Only what is generated for this agenda, written to it.
    Executar(editor, {"gerar 14:00 15:00 30"});
    QCOMPARE(Coluna(editor.gridHorarios(), 3), QStringList({"14:30", "15:00"}));
    QCOMPARE(editor.CorpoHorariosExtras(Dia),
             R"([{"data":"2025-03-05","horario":"14:30:00","agenda_id":9},)"
             R"({"data":"2025-03-05","horario":"15:00:00","agenda_id":9}])");
}

void TestAlteracaoDeHorarios::checks_data() {
    QTest::addColumn<bool>("agenda");
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("intervalo");
    QTest::addColumn<QString>("mensagem");  // of "Ver alterações"
    QTest::addColumn<QString>("umHorario"); // of "Abrir um horário extra", with inicial typed
    const QString agenda = "Selecione a agenda que deseja alterar os horários.";
    const QString horario = "Insira um horário válido.";
    const QString duracao = "Insira a duração da consulta em minutos.";
    QTest::newRow("no agenda first") << false << ""
                                     << ""
                                     << "" << agenda << agenda;
    QTest::newRow("start empty") << true << ""
                                 << "18:00"
                                 << "x" << horario << horario;
    QTest::newRow("start no time") << true << "25:00"
                                   << "18:00"
                                   << "15" << horario << horario;
    QTest::newRow("end incomplete") << true << "08:00"
                                    << "18:"
                                    << "15" << horario << "";
    QTest::newRow("interval empty") << true << "08:00"
                                    << "18:00"
                                    << "" << duracao << "";
    QTest::newRow("interval no number") << true << "08:00"
                                        << "18:00"
                                        << "1h" << duracao << "";
    QTest::newRow("interval zero") << true << "08:00"
                                   << "18:00"
                                   << "0" << duracao << "";
    QTest::newRow("interval below zero") << true << "08:00"
                                         << "18:00"
                                         << "-30" << duracao << "";
    QTest::newRow("all good") << true << "18:00"
                              << "20:00"
                              << "30"
                              << ""
                              << "";
}

void TestAlteracaoDeHorarios::checks() {
    QFETCH(bool, agenda);
    QFETCH(QString, inicial);
    QFETCH(QString, final);
    QFETCH(QString, intervalo);
    QFETCH(QString, mensagem);
    QFETCH(QString, umHorario);
    QCOMPARE(ValidarVerAlteracoes(agenda, inicial, final, intervalo), mensagem);
    QCOMPARE(ValidarUmHorarioExtra(agenda, inicial), umHorario);
}

VESMA_TEST_GUILESS_MAIN(TestAlteracaoDeHorarios)

} // namespace tst_alteracaodehorarios

#include "tst_alteracaodehorarios.moc"
