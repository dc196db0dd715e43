// Times (a) the surgery dialog's opening of a booked surgery with 30 authorised procedures, 10
// room fees and 10 payouts, from the opener's call until the dialog is painted, the load requests
// apart from the client's own work; and (b) the save of a new surgery, a POST that the room-clash
// check runs on, into a table without surgeries and into one with 100,000. Run by
// scripts/benchmark-surgery against a back end of its own; not a test.
#include "core/application.h"
#include "core/dm.h"
#include "core/rest.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/cirurgia/dadosdacirurgia.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace {

constexpr int Procedimentos = 30;
constexpr int Taxas = 10;
constexpr int Repasses = 10;
constexpr int Cirurgias = 100000;
constexpr int Rodadas = 21;

// Each round books the next free half hour of "Sala 2", far from the bulk rows.
QList<double> MedirPosts(const QString& paciente, const QString& medico, int primeiraRodada) {
    QList<double> tempos;
    const QTimeZone zona = fusohorario::Zona();
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        TDadosDaCirurgia dados;
        dados.pacienteId = paciente.toLongLong();
        dados.pacienteNome = "Paciente Bench";
        dados.horario = HorarioNaZona(QDate(2040, 1, 1), QTime(7, 0), zona)
                            .addSecs(qint64(primeiraRodada + rodada) * 30 * 60);
        dados.sala = "Sala 2";
        dados.duracao = 30;
        dados.profissional = medico;
        QElapsedTimer relogio;
        relogio.start();
        const RestResponse r = RestPost("cirurgias", CorpoDaCirurgia(dados), true);
        tempos << Ms(relogio);
        if (r.status != 201) {
            QTextStream(stdout) << "refused: " << r.status << " " << r.body << "\n";
            return {};
        }
    }
    return tempos;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    StandInFixture fixture("bench", "Centro Bench", {"Recepção"});
    PgSession db;
    // The benchmark's own back end: the surgeries of an earlier run would take its rooms.
    db.exec("truncate cirurgias cascade");
    const QString tag = fixture.tag;
    const QString medico = db.createUser("Dr. Bench " + tag, {"Médico"});
    const QString paciente = Rows::Paciente(db).nome("Paciente Bench " + tag).insert();
    const QString plano = Rows::PlanoDeSaude(db).nome("Plano " + tag).insert();
    const QString tabela = Rows::PlanoDeSaudeTabela(db, plano).descricao("Tabela 2026").insert();
    db.exec("insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao, "
            "codigo_tuss, fator, quantidade, valor, tipo_procedimento, ordem) "
            "select $1::bigint, 'Procedimento ' || k, (30300000 + k)::text, 1, 1, 100 + k, "
            "'Cirurgia', k from generate_series(1, $2::int) k",
            {tabela, QString::number(Procedimentos)});
    const QString cirurgia = Rows::Cirurgia(db)
                                 .pacienteNome("Paciente Bench")
                                 .horario("2039-06-01 07:00")
                                 .sala("Sala 1")
                                 .profissional(medico)
                                 .planoDeSaude("Plano " + tag + "-Tabela 2026")
                                 .insert();
    db.exec(
        "insert into cirurgia_autorizacoes (cirurgia_id, plano_de_saude_id, "
        "plano_de_saude_nome, plano_de_saude_tabela_id, descricao, fator, quantidade, "
        "quantidade_autorizada, valor, tipo_procedimento, codigo_tuss, faturar_guia) "
        "select $1::bigint, $2::bigint, $3, $4::bigint, 'Procedimento ' || k, 1, 1, 1, "
        "100 + k, 'Cirurgia', (30300000 + k)::text, k % 2 = 0 "
        "from generate_series(1, $5::int) k",
        {cirurgia, plano, "Plano " + tag + "-Tabela 2026", tabela, QString::number(Procedimentos)});
    db.exec(
        "insert into cirurgia_taxas (cirurgia_id, descricao, valor, taxa_paga) "
        "select $1::bigint, 'Taxa ' || k, 500 + k, k % 3 = 0 from generate_series(1, $2::int) k",
        {cirurgia, QString::number(Taxas)});
    db.exec("insert into cirurgia_repasse (cirurgia_id, user_id, valor, repasse_pago) "
            "select $1::bigint, $2::uuid, 900 + k, k % 4 = 0 from generate_series(1, $3::int) k",
            {cirurgia, medico, QString::number(Repasses)});

    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    fixture.criarDM();
    dm::DM->Get_PlanosDeSaude_DM();

    // (a) The first opening reads the price table, as the first of the run does; the later
    // ones find it loaded.
    QList<double> total, pedidos, cliente;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        {
            TfrmMarcarCirurgiaCompleto frm;
            if (!frm.Abrir_Cirurgia(cirurgia.toLongLong())) {
                out << "the surgery could not be read\n";
                return 1;
            }
            frm.show();
            frm.repaint();
            total << Ms(relogio);
            const int linhas = Controle<TMemoryTable>(&frm, "mAutorizacoes")->recordCount() +
                               Controle<TMemoryTable>(&frm, "mTaxas")->recordCount() +
                               Controle<TMemoryTable>(&frm, "mRepasses")->recordCount();
            if (linhas != Procedimentos + Taxas + Repasses) {
                out << "expected " << Procedimentos + Taxas + Repasses << " rows, got " << linhas
                    << "\n";
                return 1;
            }
        }
        // The same requests, one after the other, without the window.
        relogio.restart();
        const QString id = cirurgia;
        for (const QString& pedido :
             {QString("user_roles?role=eq.M%C3%A9dico&select=id,role,user_id(*)"),
              QString("tipo_cirurgia_taxas?select=*&ativo=is.true"),
              "cirurgias?id=eq." + id + "&select=*",
              "cirurgia_autorizacoes?cirurgia_id=eq." + id + "&select=*",
              "cirurgia_repasse?cirurgia_id=eq." + id + "&select=*",
              "cirurgia_taxas?select=*&cirurgia_id=eq." + id})
            RestGet(pedido);
        pedidos << Ms(relogio);
        cliente << total.last() - pedidos.last();
    }
    out << "(a) surgery dialog, " << Procedimentos << " procedures, " << Taxas << " fees, "
        << Repasses << " payouts, medians of " << Rodadas << " openings (ms):\n"
        << "  whole opening   " << Mediana(total) << "  (goal: under 500)\n"
        << "  load requests   " << Mediana(pedidos) << "  (six; a seventh, the price table, "
        << "on the first opening of the run)\n"
        << "  client work     " << Mediana(cliente) << "\n";
    out.flush();

    // (b) A table of this back end alone: "none" holds only the rounds' own rows.
    db.exec("delete from cirurgias where id <> $1::bigint", {cirurgia});
    const QList<double> vazia = MedirPosts(paciente, medico, 0);
    // Laid out so that none clashes: the room check is left out of the load itself, which
    // would otherwise plan its look-ups on the table's statistics of before the load.
    db.exec("alter table cirurgias disable trigger cirurgias_sem_conflito_de_sala");
    db.exec("insert into cirurgias (paciente_nome, horario, sala, duracao) "
            "select 'Bench ' || k, timestamptz '2000-01-01 07:00-03' + k * interval '1 hour', "
            "(array['Sala 1', 'Sala 2', 'ARCO'])[1 + k % 3], 30 "
            "from generate_series(1, $1::int) k",
            {QString::number(Cirurgias)});
    db.exec("alter table cirurgias enable trigger cirurgias_sem_conflito_de_sala");
    db.exec("analyze cirurgias");
    const QList<double> cheia = MedirPosts(paciente, medico, Rodadas);
    if (vazia.isEmpty() || cheia.isEmpty()) {
        out << "a POST was refused\n";
        return 1;
    }
    out << "(b) POST of a new surgery, medians of " << Rodadas << " (ms):\n"
        << "  into none               " << Mediana(vazia) << "\n"
        << "  into " << Cirurgias << " surgeries  " << Mediana(cheia)
        << "  (goal: at most 1.5 x)\n";
    return 0;
}
