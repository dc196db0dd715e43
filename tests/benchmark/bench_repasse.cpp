// Times the payout statement on a year of a busy doctor: 2,000 surgeries, 2,000 payments and
// 2,000 payouts, 2,000 room fees, 6,000 materials and 100 refunds. The full load (its requests
// and the client's own work apart) and the whole statement printed to PDF. Run by
// scripts/benchmark-repasse against a back end of its own; not a test.
#include "core/application.h"
#include "core/blocosdeids.h"
#include "core/rest.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/reportfolder.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmrepassecompleto.h"
#include "views/financeiro/reembolso.h"
#include "views/financeiro/repasse.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextStream>

namespace {

// The run has few rounds, since each one loads a whole year and prints it to PDF.
constexpr int Rodadas = 7;
// The range covers every seeded row. The last surgery, i = 1999, starts 523,738 minutes after
// 2025-01-01 07:00, that is 2025-12-30 23:58, and the last refund falls on 25 October.
const QDate Inicio(2025, 1, 1);
const QDate Fim(2025, 12, 31);

// The doctor's year, surgery i at 4 h 22 min from the one before, in ten rooms.
bool Semear(PgSession& db, const QString& medico) {
    // Because && short-circuits, no statement runs after the first one that fails, and Semear then
    // returns false.
    bool ok = true;
    // i % 10 spreads the surgeries over rooms "Sala 0" to "Sala 9". Every duration is 30.
    ok = ok && db.exec("insert into cirurgias (paciente_nome, horario, sala, duracao, "
                       "profissional, cirurgia) "
                       "select 'Paciente ' || i || ' da Silva Pereira', "
                       "timestamptz '2025-01-01 07:00' + i * interval '262 minutes', 'Sala ' || (i "
                       "% 10), 30, "
                       "$1, 'Facoemulsificação' from generate_series(0, 1999) i",
                       {medico})
                   .ok;
    // The payment, payout and fee inserts share this suffix, with $1 bound to the doctor, so each
    // of the doctor's 2,000 surgeries gets one of each.
    const QString minhas = "from cirurgias c where c.profissional = $1";
    ok =
        ok &&
        db.exec(
              "insert into cirurgia_pagamento (cirurgia_id, tipo_pagamento, data_pagamento, valor, "
              "deducao, conta, imposto_percentual, taxa01_percentual, taxa02_valor, taxa03_valor) "
              "select c.id, 'Cartão de crédito', c.data, 2500.15, 200, 'Banco', 6, 2.5, 1.5, 0.5 " +
                  minhas,
              {medico})
            .ok;
    ok = ok &&
         db.exec("insert into cirurgia_repasse (cirurgia_id, user_id, valor, data, observacoes) "
                 "select c.id, $1, 900, c.data, 'Cirurgião' " +
                     minhas,
                 {medico})
             .ok;
    ok = ok && db.exec("insert into cirurgia_taxas (cirurgia_id, descricao, data, valor) "
                       "select c.id, 'Facoemulsificação', c.data, 500 " +
                           minhas,
                       {medico})
                   .ok;
    // on conflict do nothing lets a rerun pass when a unique constraint rejects the row. The
    // materials then take whatever product has the highest id.
    ok = ok && db.exec("insert into produtos (descricao) values ('Material do banco de ensaio') "
                       "on conflict do nothing")
                   .ok;
    // The cross join with 1 to 3 gives three materials per surgery, 6,000 in all, and only k = 1
    // is marked as included in the package.
    ok = ok &&
         db.exec("insert into cirurgia_produtos (cirurgia_id, produto_id, descricao, quantidade, "
                 "valor_por_unidade, quantidade_gasta, valor_venda, incluido_pacote) "
                 "select c.id, (select max(id) from produtos), 'Material ' || k, 3, 90, 2.5, 225, "
                 "k = 1 "
                 "from cirurgias c cross join generate_series(1, 3) k where c.profissional = $1",
                 {medico})
             .ok;
    // The 100 refunds are three days apart, from 1 January (i = 0) to 25 October (i = 99).
    ok = ok && db.exec("insert into reembolsos (data, descricao, profissional, valor) "
                       "select date '2025-01-01' + i * 3, 'Táxi ' || i, $1, 85.5 "
                       "from generate_series(0, 99) i",
                       {medico})
                   .ok;
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    // The user gets both roles used by the payout screens.
    StandInFixture fixture("bench", "Bench", {"Médico", "Financeiro"});
    PgSession db;
    if (!Semear(db, fixture.userId)) {
        out << "seeding failed\n";
        return 1;
    }
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    // The data module is created only after sign-in succeeds.
    fixture.criarDM();
    ReportFolder modelos;
    // The report template is copied from the source tree into the report folder. If the file
    // cannot be opened, the run exits with 1 and prints no message.
    QFile modelo(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/repasse_cirurgias.lrf"));
    if (!modelo.open(QIODevice::ReadOnly))
        return 1;
    modelos.write("repasse_cirurgias.lrf", modelo.readAll());
    // Test mode is switched on for every print in the loop and switched off again before a normal
    // exit.
    TReport::setTestMode(true);

    TfrmRepasseCompleto janela;
    janela.show();
    Controle<QDateEdit>(janela, "dtInicio")->setDate(Inicio);
    Controle<QDateEdit>(janela, "dtFinal")->setDate(Fim);

    // These are the doctor's surgery ids in time order, the list that both the count and the
    // replay split into chunks.
    QList<qint64> ids;
    for (const QStringList& linha :
         db.exec("select id from cirurgias where profissional = $1 order by horario",
                 {fixture.userId})
             .rows)
        ids << linha.value(0).toLongLong();
    const QString medico = fixture.userId;
    // The URL is built with an empty id list, and its byte length goes to BlocosDeIds together
    // with the ids. The number of chunks that come back is the number of requests for that table.
    const auto pedidosEmBlocos = [&](const std::function<QString(const QString&)>& montar) {
        return BlocosDeIds(ids, montar(QString()).toUtf8().size()).size();
    };
    // The count is two whole-range requests (surgeries, payments), one for refunds and one per
    // chunk for fees, payouts and materials. When each chunk list fits in one piece, the count is
    // 6.
    const int pedidos = 2 + 1 +
                        pedidosEmBlocos([](const QString& l) { return UrlDasTaxas(l, {}); }) +
                        pedidosEmBlocos([&](const QString& l) {
                            return UrlDosRepasses(l, Inicio, Fim, medico, {});
                        }) +
                        pedidosEmBlocos([](const QString& l) { return UrlDosProdutos(l, {}); });

    QList<double> total, requisicoes, cliente, impressao;
    int linhas = 0;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        Controle<QPushButton>(janela, "BitBtn1")->click();
        total << Ms(relogio);

        // The same requests alone: what the load waits for.
        RestGet(
            UrlDasCirurgias(Inicio, Fim, "&profissional=not.is.null&profissional=eq." + medico));
        RestGet(UrlDosPagamentos(Inicio, Fim,
                                 "&cirurgias=not.is.null&cirurgias.profissional=eq." + medico));
        GetEmBlocos(ids, [](const QString& l) { return UrlDasTaxas(l, {}); });
        GetEmBlocos(ids,
                    [&](const QString& l) { return UrlDosRepasses(l, Inicio, Fim, medico, {}); });
        GetEmBlocos(ids, [](const QString& l) { return UrlDosProdutos(l, {}); });
        RestGet(UrlDosReembolsos(Inicio, Fim, "&profissional=eq." + medico));
        requisicoes << Ms(relogio);
        // Each round's client work comes from that round's last two entries.
        cliente << total.last() - requisicoes.last();

        TReport::takeOutputs();
        // The print is timed from zero, apart from the load before it.
        relogio.restart();
        Controle<QPushButton>(janela, "btnImprimir")->click();
        impressao << Ms(relogio);
        TReport::takeOutputs();
    }
    // The rows are counted once, after the last round, over five tables; the surgeries table is
    // not among them.
    for (const char* tabela : {"mPagamentos", "mRepasses", "mTaxas", "mProdutos", "mReembolsos"})
        linhas += Controle<TMemoryTable>(janela, tabela)->recordCount();

    out << QString("payout statement: a year, %1 surgeries, %2 rows listed; %3 rounds, medians\n")
               .arg(ids.size())
               .arg(linhas)
               .arg(Rodadas);
    out << QString("  requests of a full load          %1 (6 plus one per further piece)\n")
               .arg(pedidos);
    out << QString("  full load                        %1 ms  (goal < 3000 ms)\n")
               .arg(Mediana(total), 0, 'f', 1);
    out << QString("    requests                       %1 ms\n")
               .arg(Mediana(requisicoes), 0, 'f', 1);
    out << QString("    client work                    %1 ms  (goal < 1000 ms)\n")
               .arg(Mediana(cliente), 0, 'f', 1);
    // std::max(1, linhas) keeps the per-row figure from dividing by zero when nothing was listed.
    out << QString("  whole print to PDF               %1 ms, %2 ms per row\n")
               .arg(Mediana(impressao), 0, 'f', 1)
               .arg(Mediana(impressao) / std::max(1, linhas), 0, 'f', 3);
    TReport::setTestMode(false);
    return 0;
}
