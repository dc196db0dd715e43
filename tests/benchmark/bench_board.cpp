// Times the agenda board with ten shown agendas and 300 appointments a day: from a change of
// the calendar to the board painted, split into the two requests and the client's own work
// (loading the replies, building the slots and grids, painting). Run by
// scripts/benchmark-board against a back end of its own; not a test.
#include "componentes/mcstringgrid.h"
#include "core/application.h"
#include "core/filtros.h"
#include "core/relogio.h"
#include "core/rest.h"
#include "shell/consulta.h"
#include "shell/frmmain.h"
#include "shell/quadroagendas.h"
#include "support/controle.h"
#include "support/gridsdoquadro.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinfixture.h"

#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTextStream>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Must equal the number of grids the board shows; main checks this against the grids it finds and
// stops with 1 when they differ.
constexpr int Agendas = 10;
constexpr int AgendamentosPorDia = 300;
// Each round adds one reading to every timing list, and the printed figures are the medians of
// these readings.
constexpr int Rodadas = 21;

// Seeding picks the situation as n % 8, so across 300 bookings the first four situations get 38
// each and the last four get 37.
const char* const Situacoes[] = {"Marcado",     "Confirmado", "Recepção", "Pré consulta",
                                 "Em consulta", "Exames",     "Liberado", "Cancelado"};

// Ten agendas open 07:00-19:00 every 15 minutes, 300 bookings on each of the two days.
QStringList Semear(PgSession& db, const QString& tag, const QDate& dia) {
    // One appointment type is created, and every booking on both days points to it.
    const QString tipo =
        Rows::AgendamentoTipo(db).descricao("Consulta " + tag).cor("$000080FF").insert();
    QStringList ids;
    for (int k = 0; k < Agendas; ++k) {
        const QString id = Rows::Agenda(db)
                               .nome(QString("Dr(a). Agenda %1 %2").arg(k + 1).arg(tag))
                               .ordem(-2100000000 + k)
                               .ativo(true)
                               .insert();
        // Every agenda gets the same weekly hours from 2020-01-01, so both seeded days fall inside
        // them.
        Rows::AgendaHorario(db, id)
            .inicio("2020-01-01")
            .semana("07:00", "19:00", 15, {"12:00", "12:15", "12:30", "12:45"})
            .insert();
        ids << id;
    }
    // Spread over the agendas and the day's 48 slots, every situation in turn.
    for (const QDate& d : {dia, dia.addDays(1)})
        for (int n = 0; n < AgendamentosPorDia; ++n)
            Rows::Agendamento(db, ids[n % Agendas])
                .date(d.toString("yyyy-MM-dd"))
                .horario(QTime(7, 0).addSecs((n / Agendas) * 17 % 48 * 15 * 60).toString("HH:mm"))
                .pacienteNome(QString("Paciente %1 da Silva Pereira").arg(n))
                .situacaoAtendimento(Situacoes[n % std::size(Situacoes)])
                .agendamentoTipo(tipo)
                .insert();
    return ids;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    // The rows are seeded before signing in, so the first load after sign-in already finds them.
    const StandInFixture fixture("bench", "Bench", {"Recepção"});

    PgSession db;
    const QString tag = fixture.tag;
    const QDate dia = relogio::Agora().date();
    Semear(db, tag, dia);
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }

    TfrmMain window;
    // Cleared again just before main returns, while the window still exists.
    frmmain::frmMain = &window;
    window.setWindowState(Qt::WindowNoState);
    window.resize(1920, 1080);
    window.show();
    // Ticks filter items 4 to 9; the grid count check below confirms that ten agendas end up
    // shown.
    for (int k = 4; k < Agendas; ++k)
        Controle<QListWidget>(window, "ckFiltroListaAgendas")->item(k)->setCheckState(Qt::Checked);
    TQuadroAgendas* pagina = window.findChild<TQuadroAgendas*>("tabConsultas");
    const QVector<TMCStringGrid*> grids = GridsDoQuadro(&window);
    if (grids.size() != Agendas) {
        out << "expected " << Agendas << " grids, got " << grids.size() << "\n";
        return 1;
    }
    // Every reset of a grid's rows is one build of that grid.
    QList<int> construcoes(Agendas, 0);
    // Counts modelReset per grid; the exit code depends on these counts.
    for (int k = 0; k < Agendas; ++k)
        QObject::connect(grids[k]->model(), &QAbstractItemModel::modelReset,
                         [&construcoes, k] { ++construcoes[k]; });

    QList<double> total, pedidoAgendamentos, pedidoAgendas, cliente, carga, quadro, pintura;
    int maisConstrucoes = 0;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        // Always a real change: the other of the two seeded days.
        const QDate alvo = Controle<QCalendarWidget>(window, "calendario")->selectedDate() == dia
                               ? dia.addDays(1)
                               : dia;
        QElapsedTimer relogio;

        // The whole path as the user meets it: the calendar's change, then the paint.
        std::fill(construcoes.begin(), construcoes.end(), 0);
        relogio.start();
        Controle<QCalendarWidget>(window, "calendario")->setSelectedDate(alvo);
        window.repaint();
        total << Ms(relogio);
        // Without a real change nothing was reloaded and the time would be empty, so the run stops
        // with 1.
        if (Controle<QCalendarWidget>(window, "calendario")->selectedDate() != alvo) {
            out << "the calendar did not move\n";
            return 1;
        }
        maisConstrucoes =
            std::max(maisConstrucoes, *std::max_element(construcoes.begin(), construcoes.end()));

        // The same reload step by step, to split requests from the client's work.
        const QDate outro = alvo.addDays(alvo == dia ? 1 : -1);
        // With signals blocked the calendar moves to outro without a reload of its own, and the
        // next round's alvo turns back to this round's day.
        Controle<QCalendarWidget>(window, "calendario")->blockSignals(true);
        Controle<QCalendarWidget>(window, "calendario")->setSelectedDate(outro);
        Controle<QCalendarWidget>(window, "calendario")->blockSignals(false);
        relogio.restart();
        const RestResponse agendamentos =
            RestGet(ConsultaAgendamentos(filtros::Filtros.AgendasExibidas, outro));
        pedidoAgendamentos << Ms(relogio);
        pagina->Carregar_Agendamentos_NoDataSet(agendamentos.body);
        const double a = Ms(relogio);
        const RestResponse agendas =
            RestGet(ConsultaAgendas(filtros::Filtros.AgendasExibidas, outro));
        pedidoAgendas << Ms(relogio);
        pagina->Carregar_Agendas_NoDataSet(agendas.body);
        pagina->CriarAgendas(outro);
        pagina->ExibirQuadro();
        const double b = Ms(relogio);
        window.repaint();
        const double c = Ms(relogio);
        carga << a;
        quadro << b;
        pintura << c;
        // The client's work adds the three client readings; the two request readings are left out.
        cliente << a + b + c;
        // Checked only after the timings are recorded, but a failed request still ends the run
        // with 1.
        if (agendamentos.status != 200 || agendas.status != 200) {
            out << "a request failed\n";
            return 1;
        }
    }

    int linhas = 0;
    for (const auto* grid : GridsDoQuadro(&window))
        linhas += grid->RowCount() - 1;
    out << QString("board: %1 agendas, %2 appointments a day, %3 grid rows; %4 rounds, medians\n")
               .arg(Agendas)
               .arg(AgendamentosPorDia)
               .arg(linhas)
               .arg(Rodadas);
    out << QString("  calendar change to painted board  %1 ms\n").arg(Mediana(total), 0, 'f', 1);
    out << QString("  request agendamentos              %1 ms\n")
               .arg(Mediana(pedidoAgendamentos), 0, 'f', 1);
    out << QString("  request agendas                   %1 ms\n")
               .arg(Mediana(pedidoAgendas), 0, 'f', 1);
    out << QString("  client work                       %1 ms  (goal < 100 ms)\n")
               .arg(Mediana(cliente), 0, 'f', 1);
    out << QString("    load appointments %1 ms, load agendas + build %2 ms, paint %3 ms\n")
               .arg(Mediana(carga), 0, 'f', 1)
               .arg(Mediana(quadro), 0, 'f', 1)
               .arg(Mediana(pintura), 0, 'f', 1);
    out << QString("  most builds of one grid in one reload: %1\n").arg(maisConstrucoes);
    frmmain::frmMain = nullptr;
    // Succeeds only if no grid was rebuilt more than once in any reload; a run with no rebuild at
    // all also fails.
    return maisConstrucoes == 1 ? 0 : 1;
}
