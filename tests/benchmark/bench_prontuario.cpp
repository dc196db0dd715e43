// Times, for a patient with 200 visits each with its record: (a) a click on the details button
// of the attendance list until the last box of the history is painted, and (b) the opening of
// the record window with its 200 consultation panels and the chart, the load request apart from
// the client's own work. Run by scripts/benchmark-record against a back end of its own; not a
// test.
#include "core/application.h"
#include "core/relogio.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "support/tabeladodia.h"
#include "views/atendimentos/atendimentos.h"
#include "views/atendimentos/tabatendimentos.h"
#include "views/exames/examescontroller.h"
#include "views/maindm.h"
#include "views/prontuario/frmprontuario.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QTextEdit>
#include <QTextStream>

namespace {

constexpr int Visitas = 200;
constexpr int Rodadas = 21;

// Notes the first paint of a widget.
class Pintura : public QObject {
public:
    bool pintou = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        pintou = pintou || event->type() == QEvent::Paint;
        return false;
    }
};

// (a) The attendance list with one appointment of the patient; each round clicks its details
// button and waits until the last box, scrolled into view, has been painted.
QList<double> MedirHistorico(const QString& paciente) {
    const auto dia = TabelaDoDia();
    dia->append();
    dia->field("id").setValue(1);
    dia->field("agenda_id").setValue(1);
    dia->field("paciente_id").setValue(paciente.toLongLong());
    dia->field("horario").setValue("09:00:00");
    dia->field("paciente_nome").setValue("Paciente Bench");
    dia->field("horario_fechado").setValue(false);
    dia->post();
    maindm::Main_DM = new TMain_DM(qApp);
    const TExamesController exames;
    // The list shows the first agenda for a user without one of its own.
    TMemoryTable agendas({{"id", TFieldType::Integer},
                          {"user_id", TFieldType::Text},
                          {"profissional_nome", TFieldType::Text}});
    agendas.append();
    agendas.field("id").setValue(1);
    agendas.post();
    TTabAtendimentos pagina(
        dia.get(), &agendas, [](bool) { return relogio::Agora().date(); }, QPixmap(), exames);
    pagina.resize(1400, 900);
    pagina.show();
    pagina.AbrirAtendimentos();
    auto* caixa = pagina.findChild<QScrollArea*>("ScrollBoxAtendimentosProntuarios");
    QList<double> tempos;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        pagina.KGridAtendimentosMouseClickCell(colBtn2, 1);
        if (maindm::Main_DM->RichMemoProntuarios.size() != Visitas)
            return {};
        QTextEdit* ultima = maindm::Main_DM->RichMemoProntuarios.last();
        Pintura pintura;
        ultima->viewport()->installEventFilter(&pintura);
        // The column grows as its layout catches up; scroll until the last box shows.
        while (!pintura.pintou && relogio.elapsed() < 10000) {
            caixa->ensureWidgetVisible(ultima);
            QCoreApplication::processEvents();
        }
        tempos << Ms(relogio);
    }
    return tempos;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const StandInFixture fixture("bench", "Dra Bench", {"Médico"});

    PgSession db;
    const QString tag = fixture.tag;
    const QString medico = fixture.userId;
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

    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }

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
        if (Controle<TMemoryTable>(janela, "mAgendamentos")->recordCount() != Visitas) {
            out << "expected " << Visitas << " visits, got "
                << Controle<TMemoryTable>(janela, "mAgendamentos")->recordCount() << "\n";
            return 1;
        }
    }
    out << "(b) record window, " << Visitas << " visits with records, medians of " << Rodadas
        << " openings (ms):\n"
        << "  whole opening   " << Mediana(total) << "  (goal: under 1500)\n"
        << "  load request    " << Mediana(pedido) << "\n"
        << "  client work     " << Mediana(cliente) << "  (goal: under 300)\n";

    const QList<double> historico = MedirHistorico(paciente);
    if (historico.isEmpty()) {
        out << "expected " << Visitas << " history boxes\n";
        return 1;
    }
    out << "(a) history of past visits, " << Visitas << " boxes, median of " << Rodadas
        << " clicks (ms):\n"
        << "  details click to the last box painted  " << Mediana(historico)
        << "  (goal: under 1000)\n";
    return 0;
}
