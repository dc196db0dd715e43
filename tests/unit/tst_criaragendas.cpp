/*
 * Tests CriarAgendas, which builds one board per agenda for a calendar day from its schedules,
 * extra times and bookings, along with the helpers it is built on: EscolherHorario, GerarHorarios
 * and PrefixosDosDias. The local helpers make schedules with the same hours on all seven weekdays,
 * agendas and bookings numbered from 100. They also flatten each built row into "time left[ |
 * right]" text, so the data rows can state whole boards as short strings. Beyond the rows, the
 * tests check the board's exibir summary: booked times, closed times, every grid time, extras,
 * position and totalRows.
 */
#include "shell/criaragendas.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_criaragendas {

// A Wednesday.
static const QDate Dia(2024, 5, 15);

namespace {

// Fills every entry of h.dias with the same start, end, interval and closed times, so the weekday
// of the tested day never matters unless a test overrides one entry.
THorarioDaAgenda Horario(const QString& inicio, const QString& inicial, const QString& final,
                         std::optional<int> intervalo, const QString& fechados = {}) {
    THorarioDaAgenda h;
    h.inicio = inicio;
    for (auto& dia : h.dias)
        dia = {inicial, final, intervalo, fechados};
    return h;
}

// exibirAgenda holds the display position; leaving it empty gives an agenda with no position,
// which ordemDeExibicao sorts first.
TAgendaDoQuadro Agenda(qint64 id, const QString& nome, QVector<THorarioDaAgenda> horarios,
                       std::optional<int> posicao = {}) {
    TAgendaDoQuadro a;
    a.id = id;
    a.profissionalNome = nome;
    a.horarios = std::move(horarios);
    a.exibirAgenda = posicao;
    return a;
}

// "hh:mm:ss|patient|situation" -> an appointment of agenda 1, ids counting from 100.
QVector<TAgendamentoDoQuadro> Agendamentos(const QStringList& textos, qint64 agendaId = 1) {
    // Ids start at 100 on each call, so bookings from two calls can share ids; the situation
    // defaults to "Marcado" when the text has no third field.
    QVector<TAgendamentoDoQuadro> lista;
    qint64 id = 100;
    for (const auto& texto : textos) {
        const QStringList p = texto.split(u'|');
        TAgendamentoDoQuadro a;
        a.id = id++;
        a.agendaId = agendaId;
        a.horario = p.value(0);
        a.pacienteNome = p.value(1);
        a.situacaoAtendimento = p.value(2, QStringLiteral("Marcado"));
        a.situacaoAtendimentoCor = QStringLiteral("$00DBE5FF");
        lista << a;
    }
    return lista;
}

// A row as "time left[ | right]".
QString Linha(const TLinhaAgenda& l) {
    // Cells 0 and 4 are the row's time and left name; cell 7 is the right booking's id, empty when
    // the row holds one booking, as celulasDeUmaReserva shows for a 9-cell row.
    QString s = l[0] + u' ' + l[4];
    if (!l[7].isEmpty())
        s += QStringLiteral(" | ") + l[8];
    return s;
}

QStringList Linhas(const TAgendaMontada& m) {
    QStringList r;
    for (const auto& l : m.linhas)
        r << Linha(l);
    return r;
}

} // namespace

class TestCriarAgendas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void diaUnico_data();
    void diaUnico();
    void celulasDeUmaReserva();
    void escolheHorarioPeloInicio();
    void agendaSemHorarioNaoParaAsOutras();
    void ordemDeExibicao();
    void prefixosDosDias();
    void horasDoDiaDaSemana();
    void textoDosHorarios_data();
    void textoDosHorarios();
};

void TestCriarAgendas::diaUnico_data() {
    QTest::addColumn<QString>("inicial");
    QTest::addColumn<QString>("final");
    // A 0 here becomes an empty optional in diaUnico, unlike the explicit 0 interval that
    // agendaSemHorarioNaoParaAsOutras expects to be warned about.
    QTest::addColumn<int>("intervalo"); // 0: empty field
    QTest::addColumn<QString>("fechados");
    QTest::addColumn<QStringList>("extras");
    QTest::addColumn<QStringList>("agendamentos");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QStringList>("esperadas"); // rows that must appear, in this order
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<QStringList>("ocupados");
    QTest::addColumn<QStringList>("fechadasNaGrade");
    QTest::addColumn<int>("todos");

    const QStringList nada;
    // 08:00 to 18:00 is 600 minutes; every 15 gives 40 steps plus the start, 41 rows, ending on
    // 18:00.
    QTest::newRow("08-18 every 15")
        << "08:00:00"
        << "18:00:00" << 15 << "" << nada << nada << 41 << QStringList{"08:00 ", "08:15 "}
        << "18:00 " << nada << nada << 41;
    // 600 / 45 leaves a remainder, so the grid stops at 08:00 + 13 × 45 = 17:45: 14 rows, and
    // 18:00 is never reached.
    QTest::newRow("08-18 every 45")
        << "08:00:00"
        << "18:00:00" << 45 << "" << nada << nada << 14 << QStringList{"08:00 ", "08:45 "}
        << "17:45 " << nada << nada << 14;
    // Empty start, end and interval give the same 41 rows as 08:00 to 18:00 every 15.
    QTest::newRow("empty fields take defaults")
        << ""
        << "" << 0 << "" << nada << nada << 41 << QStringList{"08:00 "} << "18:00 " << nada << nada
        << 41;
    QTest::newRow("12:00 to 12:00") << "12:00:00"
                                    << "12:00:00" << 15 << "" << nada << nada << 1
                                    << QStringList{"12:00 "} << "12:00 " << nada << nada << 1;
    // An equal start and end at midnight shows only the extra's row, while horariosTodos holds 2
    // times.
    QTest::newRow("00:00 to 00:00 with an extra")
        << "00:00:00"
        << "00:00:00" << 15 << "" << QStringList{"10:00:00"} << nada << 1 << QStringList{"10:00 "}
        << "10:00 " << nada << nada << 2;
    // The booking at 00:00 takes that time's single row.
    QTest::newRow("00:00 to 00:00 keeps a booking at 00:00")
        << "00:00:00"
        << "00:00:00" << 15 << "" << nada << QStringList{"00:00:00|Ana"} << 1
        << QStringList{"00:00 Ana"} << "00:00 Ana" << QStringList{"00:00:00"} << nada << 1;
    // An extra that falls on a grid time shares its row, so the count stays 41.
    QTest::newRow("extra on a slot adds no row")
        << "08:00:00"
        << "18:00:00" << 15 << "" << QStringList{"10:00:00"} << nada << 41
        << QStringList{"10:00 ", "10:15 "} << "18:00 " << nada << nada << 41;
    // 10:10 is off the 15-minute grid, so it gets its own row between 10:00 and 10:15: 42 rows.
    QTest::newRow("extra off the grid gets its row")
        << "08:00:00"
        << "18:00:00" << 15 << "" << QStringList{"10:10:00"} << nada << 42
        << QStringList{"10:00 ", "10:10 ", "10:15 "} << "18:00 " << nada << nada << 42;
    // Two bookings at one time share one row, left and right, so 08:00 to 10:00 every 60 stays at
    // 3 rows.
    QTest::newRow("two bookings at one time")
        << "08:00:00"
        << "10:00:00" << 60 << "" << nada << QStringList{"09:00:00|Ana", "09:00:00|Bia"} << 3
        << QStringList{"08:00 ", "09:00 Ana | Bia", "10:00 "} << "10:00 "
        << QStringList{"09:00:00", "09:00:00"} << nada << 3;
    // A third booking at 09:00 opens a second 09:00 row, 4 rows, while horariosTodos still counts
    // the 3 grid times.
    QTest::newRow("three bookings at one time")
        << "08:00:00"
        << "10:00:00" << 60 << "" << nada
        << QStringList{"09:00:00|Ana", "09:00:00|Bia", "09:00:00|Cid"} << 4
        << QStringList{"08:00 ", "09:00 Ana | Bia", "09:00 Cid", "10:00 "} << "10:00 "
        << QStringList{"09:00:00", "09:00:00", "09:00:00"} << nada << 3;
    // Five bookings pair up into three 09:00 rows (2, 2, 1), plus 08:00 and 10:00: 5 rows.
    QTest::newRow("five bookings at one time")
        << "08:00:00"
        << "10:00:00" << 60 << "" << nada
        << QStringList{"09:00:00|Ana", "09:00:00|Bia", "09:00:00|Cid", "09:00:00|Duda",
                       "09:00:00|Eva"}
        << 5 << QStringList{"09:00 Ana | Bia", "09:00 Cid | Duda", "09:00 Eva", "10:00 "}
        << "10:00 " << QStringList{"09:00:00", "09:00:00", "09:00:00", "09:00:00", "09:00:00"}
        << nada << 3;
    // A free closed slot shows "Fechado" and is listed in horariosFechados as hh:mm, without
    // seconds.
    QTest::newRow("closed and free")
        << "11:00:00"
        << "13:00:00" << 60 << "12:00:00" << nada << nada << 3
        << QStringList{"11:00 ", "12:00 Fechado"} << "13:00 " << nada << QStringList{"12:00"} << 3;
    // A booking on a closed time shows the patient and leaves horariosFechados empty; 12:30 is off
    // the hourly grid and adds no row.
    QTest::newRow("closed and booked")
        << "11:00:00"
        << "13:00:00" << 60 << "12:00:00,12:30:00" << nada << QStringList{"12:00:00|Ana"} << 3
        << QStringList{"12:00 Ana"} << "13:00 " << QStringList{"12:00:00"} << nada << 3;
    // A booking whose situation is "Horario extra" gets its 08:30 row but is left out of
    // horariosOcupados; only Bia's 09:00 is listed, and the grid holds 2 times.
    QTest::newRow("extra-time booking is not occupied")
        << "08:00:00"
        << "09:00:00" << 60 << "" << nada
        << QStringList{"08:30:00|Ana|Horario extra", "09:00:00|Bia"} << 3
        << QStringList{"08:00 ", "08:30 Ana", "09:00 Bia"} << "09:00 Bia" << QStringList{"09:00:00"}
        << nada << 2;
    // 08:10 lies between the 30-minute slots, so it adds a fourth row; horariosTodos keeps the 3
    // grid times.
    QTest::newRow("booking off the slots keeps its own row")
        << "08:00:00"
        << "09:00:00" << 30 << "" << nada << QStringList{"08:10:00|Ana"} << 4
        << QStringList{"08:00 ", "08:10 Ana", "08:30 "} << "09:00 " << QStringList{"08:10:00"}
        << nada << 3;
    // An end before the start is the next morning's: the night runs forward across midnight.
    QTest::newRow("18:00 to 08:00 across midnight")
        << "18:00:00"
        << "08:00:00" << 15 << "" << nada << nada << 57
        << QStringList{"00:00 ", "04:00 ", "07:45 ", "08:00 ", "18:00 ", "23:45 "} << "23:45 "
        << nada << nada << 57;
    // 23:00 to 01:00 is 120 minutes, 4 steps of 30 plus the start: 5 rows, ordered from 00:00.
    QTest::newRow("23:00 to 01:00 every 30")
        << "23:00:00"
        << "01:00:00" << 30 << "" << nada << nada << 5
        << QStringList{"00:00 ", "00:30 ", "01:00 ", "23:00 ", "23:30 "} << "23:30 " << nada << nada
        << 5;
}

void TestCriarAgendas::diaUnico() {
    QFETCH(QString, inicial);
    QFETCH(QString, final);
    QFETCH(int, intervalo);
    QFETCH(QString, fechados);
    QFETCH(QStringList, extras);
    QFETCH(QStringList, agendamentos);
    QFETCH(int, linhas);
    QFETCH(QStringList, esperadas);
    QFETCH(QString, ultima);
    QFETCH(QStringList, ocupados);
    QFETCH(QStringList, fechadasNaGrade);
    QFETCH(int, todos);

    // The single schedule starts on 2024-01-01, before Dia, so it is the one in force.
    auto agenda = Agenda(1, "Dra. Ana",
                         {Horario("2024-01-01", inicial, final,
                                  intervalo ? std::optional(intervalo) : std::nullopt, fechados)});
    agenda.horariosExtras = extras;
    // A board is built for each agenda passed, so one agenda gives a list of one.
    const auto quadro = CriarAgendas({agenda}, Agendamentos(agendamentos), Dia);
    QCOMPARE(quadro.size(), 1);
    const TAgendaMontada& m = quadro[0];
    QVERIFY(m.aviso.isEmpty());
    const QStringList vistas = Linhas(m);
    QCOMPARE(vistas.size(), linhas);
    // Each expected row is searched from just past the previous match, so esperadas must appear in
    // this order, though other rows may lie between them.
    int desde = 0;
    for (const auto& esperada : esperadas) {
        const int at = vistas.indexOf(esperada, desde);
        QVERIFY2(at >= 0, qPrintable(esperada + " in " + vistas.join(", ")));
        desde = at + 1;
    }
    QCOMPARE(vistas.last(), ultima);
    QCOMPARE(m.exibir.horariosOcupados, ocupados);
    QCOMPARE(m.exibir.horariosFechados, fechadasNaGrade);
    QCOMPARE(m.exibir.horariosTodos.size(), todos);
    QVERIFY(std::is_sorted(m.exibir.horariosTodos.begin(), m.exibir.horariosTodos.end()));
    QCOMPARE(m.exibir.horariosExtras, extras);
    QCOMPARE(m.exibir.agendaId, 1);
    // Every time of the day is either booked or a free slot row.
    QCOMPARE(m.exibir.totalRows, agendamentos.size() + m.horariosLivres.size());
}

void TestCriarAgendas::celulasDeUmaReserva() {
    // One 30-minute step from 09:00 to 09:30, with 09:30 closed: a slot row at 09:00 and a closed
    // row at 09:30.
    auto agenda =
        Agenda(7, "Dr. Bruno", {Horario("2024-01-01", "09:00:00", "09:30:00", 30, "09:30:00")});
    auto agendamentos = Agendamentos({"09:00:00|Ana", "09:00:00|Bia"}, 7);
    // Only Ana's booking has a type color, so cell 2 carries it and Bia's cell 6 stays empty.
    agendamentos[0].agendamentoTipoCor = "$000000FF";
    const auto quadro = CriarAgendas({agenda}, agendamentos, Dia);
    const TAgendaMontada& m = quadro[0];
    QCOMPARE(m.linhas.size(), 2);
    // Cells run time, then color, type color, id and name for the left booking, then the same four
    // for the right one.
    const TLinhaAgenda esperada0{"09:00",     "$00DBE5FF", "$000000FF", "100", "Ana",
                                 "$00DBE5FF", "",          "101",       "Bia"};
    QCOMPARE(m.linhas[0], esperada0);
    // A closed row has id "0", "Fechado" as its name and no right booking.
    const TLinhaAgenda esperada1{"09:30", "", "", "0", "Fechado", "", "", "", ""};
    QCOMPARE(m.linhas[1], esperada1);
    // The closed 09:30 slot still counts as a free slot, flagged horarioFechado, so totalRows is 2
    // bookings plus 1 slot: 3.
    QCOMPARE(m.horariosLivres.size(), 1);
    QCOMPARE(m.horariosLivres[0].agendaId, 7);
    QCOMPARE(m.horariosLivres[0].horario, QString("09:30:00"));
    QVERIFY(m.horariosLivres[0].horarioFechado);
    QCOMPARE(m.exibir.totalRows, 3);
}

void TestCriarAgendas::escolheHorarioPeloInicio() {
    // Returned in any order: the latest start not after the day holds, a future one never.
    const QVector<THorarioDaAgenda> horarios{
        Horario("2024-03-01", "08:00:00", "09:00:00", 60),
        Horario("2024-01-01", "08:00:00", "09:00:00", 30),
        Horario("2024-06-01", "08:00:00", "09:00:00", 15),
    };
    // On 2024-05-15 the schedule from 2024-03-01 is used, hourly from 08:00 to 09:00: 2 rows.
    const auto quadro = CriarAgendas({Agenda(1, "A", horarios)}, {}, Dia);
    QCOMPARE(quadro[0].linhas.size(), 2);
    QCOMPARE(EscolherHorario(horarios, Dia), &horarios[0]);
    // A schedule that starts on the day itself already holds.
    QCOMPARE(EscolherHorario(horarios, QDate(2024, 6, 1)), &horarios[2]);
    // With every start after the day, no schedule is chosen.
    QCOMPARE(EscolherHorario(horarios, QDate(2023, 12, 31)), nullptr);
}

void TestCriarAgendas::agendaSemHorarioNaoParaAsOutras() {
    // Agendas 2, 3 and 4 have no usable schedule: none at all, a zero interval, and a start after
    // Dia.
    const QVector<TAgendaDoQuadro> agendas{
        Agenda(1, "Dra. Primeira", {Horario("2024-01-01", "08:00:00", "09:00:00", 60)}, 1),
        Agenda(2, "Dr. Sem Horário", {}, 2),
        Agenda(3, "Dr. Intervalo Zero", {Horario("2024-01-01", "08:00:00", "09:00:00", 0)}, 3),
        Agenda(4, "Dra. Futuro", {Horario("2024-09-01", "08:00:00", "09:00:00", 60)}, 4),
        Agenda(5, "Dra. Quinta", {Horario("2024-01-01", "08:00:00", "09:00:00", 30)}, 5),
    };
    auto agendamentos = Agendamentos({"08:00:00|Ana", "10:15:00|Cid"}, 2);
    agendamentos << Agendamentos({"08:30:00|Bia"}, 5);
    agendamentos << Agendamentos({"09:00:00|Duda", "09:00:00|Eva"}, 3);
    const auto quadro = CriarAgendas(agendas, agendamentos, Dia);
    QCOMPARE(quadro.size(), 5);
    QStringList avisos;
    for (const auto& m : quadro)
        avisos << m.aviso;
    // Each unusable agenda carries a warning with its professional's name; the usable ones carry
    // an empty one.
    QCOMPARE(
        avisos,
        QStringList({"", "Favor configurar os horários de atendimento da agenda Dr. Sem Horário",
                     "Favor configurar os horários de atendimento da agenda Dr. Intervalo Zero",
                     "Favor configurar os horários de atendimento da agenda Dra. Futuro", ""}));
    // Without slots an agenda still shows its bookings, one row per time, and no free slot.
    for (int i : {1, 2, 3}) {
        QVERIFY(quadro[i].horariosLivres.isEmpty());
        QVERIFY(quadro[i].exibir.horariosTodos.isEmpty());
        QCOMPARE(quadro[i].exibir.agendaId, agendas[i].id);
    }
    // Agenda 2's bookings at 08:00 and 10:15 each get a row, even with no grid.
    QCOMPARE(Linhas(quadro[1]), QStringList({"08:00 Ana", "10:15 Cid"}));
    QCOMPARE(quadro[1].exibir.horariosOcupados, QStringList({"08:00:00", "10:15:00"}));
    QCOMPARE(quadro[1].exibir.totalRows, 2);
    // Duda and Eva share one 09:00 row, as on a grid.
    QCOMPARE(Linhas(quadro[2]), QStringList{"09:00 Duda | Eva"});
    // Agenda 4 has neither slots nor bookings, so it has no rows.
    QVERIFY(quadro[3].linhas.isEmpty());
    QCOMPARE(Linhas(quadro[0]), QStringList({"08:00 ", "09:00 "}));
    QCOMPARE(Linhas(quadro[4]), QStringList({"08:00 ", "08:30 Bia", "09:00 "}));
}

void TestCriarAgendas::ordemDeExibicao() {
    const auto h = QVector<THorarioDaAgenda>{Horario("2024-01-01", "08:00:00", "08:00:00", 15)};
    // Positions 5, 2, none and 9: the agenda without a position comes first, then the rest by
    // ascending position.
    const auto quadro = CriarAgendas({Agenda(1, "Terceira", h, 5), Agenda(2, "Segunda", h, 2),
                                      Agenda(3, "Primeira", h), Agenda(4, "Quarta", h, 9)},
                                     {}, Dia);
    QStringList nomes;
    for (const auto& m : quadro)
        nomes << m.profissionalNome;
    QCOMPARE(nomes, QStringList({"Primeira", "Segunda", "Terceira", "Quarta"}));
    // The board keeps the agenda's own position value, 2, not its index.
    QCOMPARE(quadro[1].exibir.posicao, 2);
}

void TestCriarAgendas::prefixosDosDias() {
    // A schedule's day is picked by the calendar day's weekday, from a Sunday on.
    QStringList prefixos;
    // 2024-05-12 is a Sunday; dayOfWeek gives 1 for Monday through 7 for Sunday. Sunday's index is
    // therefore 6, so the table is ordered from Monday with "domingo_" last.
    for (int d = 0; d < 7; ++d) {
        const QDate dia = QDate(2024, 5, 12).addDays(d);
        prefixos << PrefixosDosDias[size_t(dia.dayOfWeek() - 1)];
    }
    QCOMPARE(prefixos, QStringList({"domingo_", "segunda_", "terca_", "quarta_", "quinta_",
                                    "sexta_", "sabado_"}));
}

void TestCriarAgendas::horasDoDiaDaSemana() {
    // Only the calendar day's weekday fields count: Wednesday here, Tuesday the day before.
    THorarioDaAgenda h = Horario("2024-01-01", "08:00:00", "09:00:00", 60);
    // Index 2 is Wednesday in the same Monday-first order, so only Dia gets these hours.
    h.dias[2] = {"14:00:00", "15:00:00", 30, "14:30:00"};
    const auto quarta = CriarAgendas({Agenda(1, "A", {h})}, {}, Dia);
    QCOMPARE(Linhas(quarta[0]), QStringList({"14:00 ", "14:30 Fechado", "15:00 "}));
    // The Tuesday before reads index 1, which keeps the hourly 08:00 to 09:00 set by Horario.
    const auto terca = CriarAgendas({Agenda(1, "A", {h})}, {}, Dia.addDays(-1));
    QCOMPARE(Linhas(terca[0]), QStringList({"08:00 ", "09:00 "}));
}

void TestCriarAgendas::textoDosHorarios_data() {
    QTest::addColumn<QTime>("inicial");
    QTest::addColumn<QTime>("final");
    QTest::addColumn<int>("intervalo");
    QTest::addColumn<QStringList>("esperados");

    QTest::newRow("one digit hours and minutes")
        << QTime(7, 5) << QTime(7, 25) << 10 << QStringList{"07:05:00", "07:15:00", "07:25:00"};
    // The start's seconds carry through each step: 09:59:07, then 10:29:07; the next, 10:59:07, is
    // past 10:30 and is dropped.
    QTest::newRow("seconds kept") << QTime(9, 59, 7) << QTime(10, 30) << 30
                                  << QStringList{"09:59:07", "10:29:07"};
    // An end before the start runs across midnight: 23:00, 00:00, 01:00.
    QTest::newRow("past midnight")
        << QTime(23, 0) << QTime(1, 0) << 60 << QStringList{"23:00:00", "00:00:00", "01:00:00"};
    QTest::newRow("one slot") << QTime(12, 0) << QTime(12, 0) << 15 << QStringList{"12:00:00"};
}

void TestCriarAgendas::textoDosHorarios() {
    QFETCH(QTime, inicial);
    QFETCH(QTime, final);
    QFETCH(int, intervalo);
    QFETCH(QStringList, esperados);
    // GerarHorarios returns hh:mm:ss text from the start in steps of the interval, up to and
    // including the end.
    QCOMPARE(GerarHorarios(inicial, final, intervalo), esperados);
}

VESMA_TEST_APPLESS_MAIN(TestCriarAgendas)

} // namespace tst_criaragendas

#include "tst_criaragendas.moc"
