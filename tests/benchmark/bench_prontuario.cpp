// Times the opening of the record window for a patient with 200 visits, each with its record:
// the load request apart from the client's own work (tables, chart, consultation list, the
// window shown). Run by scripts/benchmark-record against a back end of its own; not a test.
#include "core/application.h"
#include "core/resourcelessloginform.h"
#include "core/rest.h"
#include "core/signin.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/logindriver.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"
#include "views/prontuario/frmprontuario.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <QUuid>

#include <algorithm>

namespace {

constexpr int Visitas = 200;
constexpr int Rodadas = 21;

double Mediana(QList<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores.isEmpty() ? 0 : valores[valores.size() / 2];
}

double Ms(QElapsedTimer& relogio) {
    const double ms = double(relogio.nsecsElapsed()) / 1e6;
    relogio.restart();
    return ms;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const TestBackend& backend = TestBackend::get();
    SettingsFolder folder(SettingsFolder::geral(backend.standinUrl, backend.anonKey));
    Dialogs::setTestMode(true);

    PgSession db;
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    const QString email = "bench." + tag + "@clinica.test";
    const QString medico =
        StandinHttp::createUser(email, "senha-forte-1", "Dra Bench " + tag, {"Médico"});
    const QString agenda = Rows::Agenda(db).nome("Bench " + tag).userId(medico).insert();
    const QString paciente =
        Rows::Paciente(db).nome("Paciente Bench " + tag).dataNascimento("1950-06-01").insert();
    // One visit a week back from today, each with a full record.
    db.exec("insert into agendamentos (paciente_id, paciente_nome, date, horario, agenda_id, "
            "user_id, situacao_atendimento) "
            "select $1::bigint, 'Paciente Bench', current_date - 7 * k, '09:00', $2::bigint, "
            "$3::uuid, 'Liberado' from generate_series(0, $4::int - 1) k",
            {paciente, agenda, medico, QString::number(Visitas)});
    db.exec("insert into prontuario (agendamento_id, paciente_id, paciente_nome, agenda_id, "
            "user_id, anamnese, biomicroscopia, mapeamento, diagnostico, conduta, cid, "
            "esf_od, cil_od, eixo_od, av_l_od, av_tipo_od, adicao_od, av_p_od, "
            "tonometria_od, tonometria_oe, tonometria_horario, tonometria_tipo) "
            "select g.id, g.paciente_id, g.paciente_nome, g.agenda_id, g.user_id, "
            "repeat('Refere baixa visual para perto. ', 8), repeat('Córnea transparente. ', 6), "
            "'Retina aplicada.', 'Presbiopia', 'Óculos.', 'H52.4', '-1,25', '-0,50', '180', "
            "'20/25', 'Óculos', '+2,00', 'J1', (12 + g.id % 9)::text, (13 + g.id % 7)::text, "
            "'09:10', 'Sopro' from agendamentos g where g.paciente_id = $1::bigint",
            {paciente});
    const QString hoje = db.scalar(
        "select id from agendamentos where paciente_id = $1::bigint and date = current_date",
        {paciente});

    OnNextLoginDialog(
        [email](TResourcelessLoginForm* dialog) { PressLogin(dialog, email, "senha-forte-1"); });
    if (!LoginIsCorrectDlg()) {
        out << "sign-in failed\n";
        return 1;
    }
    CarregarRespostaDoLoginNasVariaveis();

    const QString consulta =
        "agendamentos?select=*,prontuario(*,users(id,username)),pacientes(data_nascimento)"
        "&order=date.desc&paciente_id=eq." +
        paciente;
    QList<double> total, pedido, cliente;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        {
            TfrmProntuario janela;
            janela.AbrirProntuario(paciente.toInt(), hoje.toInt());
            janela.show();
            janela.repaint();
            total << Ms(relogio);
        }
        relogio.restart();
        const RestResponse resposta = RestGet(consulta);
        pedido << Ms(relogio);
        TfrmProntuario janela;
        janela.Carregar_Prontuarios_NoDataSet(resposta.body, hoje.toInt());
        janela.show();
        janela.repaint();
        cliente << Ms(relogio);
        if (janela.mAgendamentos->recordCount() != Visitas) {
            out << "expected " << Visitas << " visits, got " << janela.mAgendamentos->recordCount()
                << "\n";
            return 1;
        }
    }
    out << "record window, " << Visitas << " visits with records, medians of " << Rodadas
        << " openings (ms):\n"
        << "  whole opening   " << Mediana(total) << "\n"
        << "  load request    " << Mediana(pedido) << "\n"
        << "  client work     " << Mediana(cliente) << "  (goal: under 300)\n";
    return 0;
}
