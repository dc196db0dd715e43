// Times the local price-table copy on a large price list (23 plans x 3 tables x 2,000
// procedures, loaded by the script from large_price_list.sql): the full copy of the three tables
// against merely fetching the same pages, and the start-up update when nothing changed and when
// one procedure changed, with the requests each sends. Run by scripts/benchmark-localdb against
// a back end of its own; not a test.
#include "core/application.h"
#include "core/copiarpaginas.h"
#include "core/createlocaldatabase.h"
#include "core/getatualizarplanosdesaude.h"
#include "core/getcopiarplanosdesaude.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "core/transacaolocalparalela.h"
#include "platform/dialogs.h"
#include "support/bancolocal.h"
#include "support/contadordepedidos.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/standinfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

namespace {

// As large_price_list.sql loads them.
constexpr int Planos = 23;
constexpr int TabelasPorPlano = 3;
constexpr int ProcedimentosPorTabela = 2000;

// The requests of the full copy and nothing else: the two whole tables and every procedure
// page.
bool SoBuscar() {
    const bool ok =
        RestGet("plano_de_saude").status == 200 && RestGet("plano_de_saude_tabelas").status == 200;
    // The same way as the copy, with nothing written.
    TTransacaoLocalParalela nada;
    return ok && CopiarPaginas("plano_de_saude_procedimentos?order=id.asc",
                               "planos de saúde procedimentos", nada,
                               [](const QByteArray&) { return [] {}; });
}

bool CopiaCompleta() {
    return Get_Copiar_PlanosDeSaude_ParaLocal() && Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal() &&
           Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal();
}

// What the opening window does on a later start.
bool Atualizacao() {
    return Get_Copiar_PlanosDeSaude_ComTabelas_ParaLocal() &&
           Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal();
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const int rodadas = RodadasPedidas(app.arguments(), 5);

    StandInFixture fixture("bench", "Bench", {"Financeiro"});
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    fixture.criarDM();
    CreateLocalDataBase();

    PgSession banco;
    const QString alterar = "update plano_de_saude_procedimentos set valor = valor + 1 "
                            "where id = (select min(id) from plano_de_saude_procedimentos)";
    QList<double> busca, copia, atualizacao, umaAlteracao;
    QElapsedTimer relogio;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        relogio.start();
        const bool buscou = SoBuscar();
        busca << double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        const bool copiou = CopiaCompleta();
        copia << double(relogio.nsecsElapsed()) / 1e6;
        relogio.restart();
        const bool atualizou = Atualizacao();
        atualizacao << double(relogio.nsecsElapsed()) / 1e6;
        banco.scalar(alterar + " returning id");
        relogio.restart();
        const bool alterou = Atualizacao();
        umaAlteracao << double(relogio.nsecsElapsed()) / 1e6;
        if (!buscou || !copiou || !atualizou || !alterou || !Dialogs::shown().isEmpty()) {
            out << "a step failed\n";
            return 1;
        }
    }
    ContadorDePedidos contador(QUrl(signinstate::CONFIG_URL));
    const int pedidosSemAlteracao = Pedidos(contador, Atualizacao);
    banco.scalar(alterar + " returning id");
    const int pedidosComAlteracao = Pedidos(contador, Atualizacao);
    const QString arquivo = QDir(fixture.pasta()).filePath("localDB.db3");
    const QString procedimentos =
        LinhasDoArquivo(arquivo, "select count(*) from plano_de_saude_procedimentos").value(0);

    const double razao = Mediana(copia) / Mediana(busca);
    out << QString("local copy: %1 plans x %2 tables x %3 procedures (%4 in the file); "
                   "%5 rounds, medians\n")
               .arg(Planos)
               .arg(TabelasPorPlano)
               .arg(ProcedimentosPorTabela)
               .arg(procedimentos)
               .arg(rodadas);
    out << QString("  fetching the pages only           %1 ms\n").arg(Mediana(busca), 0, 'f', 0);
    out << QString("  full copy of the three tables     %1 ms  (%2x the fetching; goal <= 1.2x)\n")
               .arg(Mediana(copia), 0, 'f', 0)
               .arg(razao, 0, 'f', 2);
    out << QString(
               "  start-up update, nothing changed  %1 ms  (%2 requests; goal <= 3, < 100 ms)\n")
               .arg(Mediana(atualizacao), 0, 'f', 0)
               .arg(pedidosSemAlteracao);
    out << QString("  start-up update, one changed      %1 ms  (%2 requests)\n")
               .arg(Mediana(umaAlteracao), 0, 'f', 0)
               .arg(pedidosComAlteracao);
    return procedimentos.toInt() == Planos * TabelasPorPlano * ProcedimentosPorTabela ? 0 : 1;
}
