// Times the prescription window's opening on the medicines of a consultation with 10 pages of
// 15 lines, among 300 lines of the patient: the two load requests apart from the client's own
// work (tables, pages built, the window shown and painted). Run by scripts/benchmark-prescription
// against a back end of its own; not a test.
#include "core/application.h"
#include "core/relogio.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "platform/fusohorario.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/prontuario/frmprescricao.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

// The seed gives the consultation the lines k < NumeroDePaginas * LinhasPorPagina = 150, and k /
// 15 + 1 spreads them over pages 1 to 10 (k = 149 lands on page 10), so exactly this many
// pnlPagina panels are expected after each opening.
constexpr int NumeroDePaginas = 10;
constexpr int LinhasPorPagina = 15;
// Lines k = 150 to 299 get a null record id, because the case has no else branch, so they belong
// to the patient but to no consultation. Their page numbers run 11 to 20.
constexpr int LinhasDoPaciente = 300;
// Each round opens and destroys a fresh window, so all 21 openings start from the same state.
constexpr int Rodadas = 21;

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const StandInFixture fixture("bench", "Dra Bench", {"Médico"});

    PgSession db;
    const QString tag = fixture.tag;
    const QString medico = fixture.userId;
    // Each insert returns the id the next one needs: agenda, then patient, then today's 09:00
    // appointment, then its record.
    const QString agenda = Rows::Agenda(db).nome("Bench " + tag).userId(medico).insert();
    const QString paciente = Rows::Paciente(db).nome("Paciente Bench " + tag).insert();
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .userId(medico)
                                    .date(relogio::Agora().date().toString(Qt::ISODate))
                                    .horario("09:00")
                                    .insert();
    // This record id is the $2 of the insert below. The same statement dates line k current_date -
    // k / 7, makes every third line oral, and adds a second posology line to every fourth.
    const QString consulta =
        Rows::Prontuario(db, agendamento).pacienteId(paciente).userId(medico).insert();
    // The consultation's pages first, then the patient's lines of no consultation here.
    db.exec("insert into prontuario_medicamentos (paciente_id, prontuario_id, pagina, titulo, "
            "data, via, medicamento, posologia) "
            "select $1::bigint, case when k < $3::int * $4::int then $2::bigint end, "
            "k / $4::int + 1, 'Receituário Médico', current_date - (k / 7), "
            "case when k % 3 = 0 then 'Uso oral' else 'Uso tópico' end, "
            "'Medicamento ' || k, 'Pingar 1 gota em cada olho de 12 em 12 horas.' || "
            "case when k % 4 = 0 then E'\\nPor 7 dias.' else '' end "
            "from generate_series(0, $5::int - 1) k",
            {paciente, consulta, QString::number(NumeroDePaginas), QString::number(LinhasPorPagina),
             QString::number(LinhasDoPaciente)});

    // The seeding goes through the database session before sign-in. If sign-in fails, the program
    // exits with 1 and prints no timings.
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    const TPrescricaoPaciente doPaciente{paciente.toLongLong(), "Paciente Bench"};
    // The consultation is dated today at midnight in the application's time zone.
    const TPrescricaoProntuario daConsulta{
        consulta.toInt(), QDateTime(relogio::Agora().date(), QTime(0, 0), fusohorario::Zona())};

    QList<double> total, pedidos, cliente;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        // Inside the loop this timer hides the namespace relogio, so relogio::Agora cannot be
        // called here by that name.
        QElapsedTimer relogio;
        relogio.start();
        // The count is declared outside the block so it survives the window's destruction and can
        // be checked after the requests.
        qsizetype construidas = 0;
        {
            TfrmPrescricao janela(doPaciente, daConsulta);
            janela.AbrirReceitasPorPaciente();
            janela.show();
            janela.repaint();
            // The panels are counted while the window still exists. Only pnlPagina children of
            // ScrollBoxMedicamentos are counted.
            construidas = Controle<QWidget>(&janela, "ScrollBoxMedicamentos")
                              ->findChildren<QWidget*>("pnlPagina")
                              .size();
            total << Ms(relogio);
        }
        // The same two reads alone, as the opening sends them.
        RestGet("template_medicamentos?user_id=eq." + signinstate::USER_ID + "&select=*");
        RestGet("prontuario_medicamentos?paciente_id=eq." + paciente +
                "&select=*,prontuario(id,users(username))");
        pedidos << Ms(relogio);
        // The check comes after the round's timings. A wrong page count exits with 1 before any
        // median is printed.
        if (construidas != NumeroDePaginas) {
            out << "expected " << NumeroDePaginas << " pages, got " << construidas << "\n";
            return 1;
        }
    }
    // Client work is the difference of each round's own pair. Its median is taken on its own, so
    // it need not equal the difference of the other two medians.
    for (int i = 0; i < Rodadas; ++i)
        cliente << total[i] - pedidos[i];
    out << "prescription window, " << NumeroDePaginas << " pages of " << LinhasPorPagina
        << " lines among " << LinhasDoPaciente << ", medians of " << Rodadas << " openings (ms):\n"
        << "  whole opening   " << Mediana(total) << "\n"
        << "  load requests   " << Mediana(pedidos) << "\n"
        << "  client work     " << Mediana(cliente) << "  (goal: under 500)\n";
    return 0;
}
