// Times the stock windows on a large clinic: the product register's pages over 50,000 products,
// eight stations recording exits at once (half of them from one batch) with the balances kept
// by the back end against the same inserts with that upkeep switched off, and the balances
// window over 10,000 batches. Run by scripts/benchmark-stock against a back end of its own; not
// a test.
#include "core/application.h"
#include "core/rest.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/restcheck.h"
#include "support/standinfixture.h"
#include "views/estoque/frmcadastrodeprodutos.h"
#include "views/estoque/frmprodutosestoque.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int Produtos = 50000;
constexpr int Lotes = 10000;
constexpr int Estacoes = 8;
constexpr int SaidasPorEstacao = 500;
constexpr int Rodadas = 11;
constexpr int RodadasDeSaidas = 3;
constexpr int SaldoInicial = 1000000;

// The products, named so that the register's order is their number's, and one batch for each
// of the first 10,000; plain rows, as an import would leave them.
bool Semear(PgSession& db) {
    return db.exec("insert into produtos (descricao, codigo_barras, forma_farmaceutica, "
                   "conteudo_apresentacao, conteudo, qdade_minima, aviso_vencimento, "
                   "tipo_produto, observacoes) "
                   "select 'Produto ' || lpad(i::text, 5, '0'), '789' || lpad(i::text, 10, '0'), "
                   "'caixa(s)', 'unidade(s)', 10, 5, 60, "
                   "(array['Material','Medicamento'])[1 + i % 2], 'Lote de ensaio' "
                   "from generate_series(1, $1::int) i",
                   {QString::number(Produtos)})
               .ok &&
           db.exec(
                 "insert into produtos_estoque (produto_id, lote, estoque, preco_medio, "
                 "data_validade) "
                 "select p.id, 'L-' || p.id, $1::int, 12.50, date '2027-06-30' + (p.id % 300)::int "
                 "from produtos p order by p.id limit $2::int",
                 {QString::number(SaldoInicial), QString::number(Lotes)})
               .ok &&
           // What the back end's own upkeep does soon after a bulk load: without it the planner
           // still counts the tables empty and sorts the whole list for a deep page.
           db.exec("analyze produtos, produtos_estoque").ok;
}

struct TLote {
    QString id;
    QString produtoId;
    QString lote;
};

// An exit as the exit window sends it.
QString CorpoDaSaida(const TLote& l) {
    return "{\"produto_id\" : " + l.produtoId +
           ",\"data\" : \"2026-05-04\",\"descricao\" : " + "\"Produto de ensaio\",\"lote\" : \"" +
           l.lote + "\",\"produto_estoque_id\" : " + l.id +
           ",\"quantidade\" : 1.00,\"preco_custo\" : 12.50,\"tipo_de_saida\" : \"Perda\","
           "\"preco_venda\" : 12.50}";
}

// Eight stations, each recording its exits one after the other, every second one from the
// shared batch and the rest from its own. The milliseconds until the last is in; -1 when one
// was refused.
double SaidasSimultaneas(const RestCaller& caller, const TLote& comum,
                         const QList<TLote>& proprios) {
    std::atomic<int> falhas = 0;
    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::thread> estacoes;
    for (int e = 0; e < Estacoes; ++e)
        estacoes.emplace_back([&, e] {
            const QString doComum = CorpoDaSaida(comum);
            const QString doProprio = CorpoDaSaida(proprios.at(e));
            for (int i = 0; i < SaidasPorEstacao; ++i)
                if (caller
                        .call("POST", "produtos_saida", i % 2 ? doProprio : doComum,
                              {{"Prefer", "return=representation"}})
                        .status != 201)
                    ++falhas;
        });
    for (auto& t : estacoes)
        t.join();
    const double ms = Ms(relogio);
    return falhas == 0 ? ms : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const StandInFixture fixture("bench", "Estoque Bench", {"Centro cirúrgico"});
    PgSession db;
    QElapsedTimer semeadura;
    semeadura.start();
    if (!Semear(db)) {
        out << "seeding failed\n";
        return 1;
    }
    out << "seeded " << Produtos << " products and " << Lotes << " batches in " << Ms(semeadura)
        << " ms\n";
    out.flush();
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }

    // The register's pages, each request as the window sends it, and a page of 200 into the
    // window.
    TfrmCadastroDeProdutos cadastro;
    cadastro.show();
    const QString consulta = "produtos?select=*&order=descricao.asc";
    const auto pagina = [&](int primeira, int ultima) {
        return RestGet(consulta,
                       {{"Range-Unit", "items"},
                        {"Range", QString("%1-%2").arg(primeira).arg(ultima).toLatin1()}});
    };
    QList<double> pagina1, pagina1000, pagina200, carga200;
    QByteArray ultima1000;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        pagina(0, 24);
        pagina1 << Ms(relogio);
        ultima1000 = pagina(24975, 24999).body;
        pagina1000 << Ms(relogio);
        const RestResponse r200 = pagina(0, 199);
        pagina200 << Ms(relogio);
        cadastro.CarregarProdutosNoDataSet(r200.body);
        carga200 << Ms(relogio);
    }
    const int linhas1000 = int(JsonParseArray(ultima1000).size());
    const int linhas200 = Controle<TMemoryTable>(cadastro, "mProdutos")->recordCount();
    if (linhas1000 != 25 || linhas200 != 200 ||
        !JsonParseArray(ultima1000).first()["descricao"].toString().endsWith("24976")) {
        out << "pages: expected 25 rows from Produto 24976 and 200 rows, got " << linhas1000
            << " and " << linhas200 << "\n";
        return 1;
    }

    // Exits at once: the balances kept by the back end, then the same inserts without that
    // upkeep, in turns, so that both meet the same table sizes.
    const RestCaller caller({"Centro cirúrgico"});
    QList<TLote> lotes;
    for (const QStringList& linha :
         db.exec("select id, produto_id, lote from produtos_estoque order by id limit $1::int",
                 {QString::number(Estacoes + 1)})
             .rows)
        lotes << TLote{linha.value(0), linha.value(1), linha.value(2)};
    QStringList ids;
    for (const TLote& l : lotes)
        ids << l.id;
    const TLote comum = lotes.takeFirst();
    const auto saldos = [&] {
        return db.scalar("select string_agg(estoque::text, ' ' order by id) from "
                         "produtos_estoque where id = any($1::bigint[])",
                         {"{" + ids.join(',') + "}"});
    };
    const auto esperado = [&](int rodadasComSaldo) {
        QStringList s{
            QString::number(SaldoInicial - rodadasComSaldo * Estacoes * (SaidasPorEstacao / 2))};
        for (int e = 0; e < Estacoes; ++e)
            s << QString::number(SaldoInicial - rodadasComSaldo * (SaidasPorEstacao / 2));
        return s.join(' ');
    };
    const QString semSaldo = "alter table produtos_saida %1 trigger produtos_saida_move_estoque";
    QList<double> comSaldo, semAtualizar;
    for (int rodada = 0; rodada < RodadasDeSaidas; ++rodada) {
        comSaldo << SaidasSimultaneas(caller, comum, lotes);
        if (saldos() != esperado(rodada + 1)) {
            out << "balances after round " << rodada + 1 << ": " << saldos() << ", expected "
                << esperado(rodada + 1) << "\n";
            return 1;
        }
        db.exec(semSaldo.arg("disable"));
        semAtualizar << SaidasSimultaneas(caller, comum, lotes);
        db.exec(semSaldo.arg("enable"));
        if (comSaldo.last() < 0 || semAtualizar.last() < 0 || saldos() != esperado(rodada + 1)) {
            out << "an exit was refused, or the balances moved without their upkeep\n";
            return 1;
        }
    }

    // The balances window: its opening (the active products for its lists, then every batch),
    // then each of the two loads again, its request and the client's part apart.
    QList<double> abertura, pedidoProdutos, cargaProdutos, pedidoLotes, cargaLotes;
    int linhasLotes = 0;
    for (int rodada = 0; rodada < 5; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        TfrmProdutosEstoque estoque;
        abertura << Ms(relogio);
        const RestResponse produtos = RestGet("produtos?select=*&ativo=is.true");
        pedidoProdutos << Ms(relogio);
        estoque.Carregar_ProdutosNoDataSet(produtos.body);
        cargaProdutos << Ms(relogio);
        const RestResponse lotes = RestGet("produtos_estoque?select=*,produtos(*)");
        pedidoLotes << Ms(relogio);
        estoque.Carregar_ProdutosEstoqueNoDataSet(lotes.body);
        cargaLotes << Ms(relogio);
        linhasLotes = Controle<TMemoryTable>(estoque, "mProdutosEstoque")->recordCount();
    }
    if (linhasLotes != Lotes) {
        out << "balances window: expected " << Lotes << " batches, got " << linhasLotes << "\n";
        return 1;
    }

    out << QString("stock: %1 products, %2 batches; medians of %3 rounds (%4 for the exits)\n")
               .arg(Produtos)
               .arg(Lotes)
               .arg(Rodadas)
               .arg(RodadasDeSaidas);
    out << QString("  register page 1 of 25             %1 ms  (goal < 50 ms)\n")
               .arg(Mediana(pagina1), 0, 'f', 1);
    out << QString("  register page 1,000 of 25         %1 ms  (goal < 50 ms)\n")
               .arg(Mediana(pagina1000), 0, 'f', 1);
    out << QString("  register page 1 of 200            %1 ms  (goal < 50 ms)\n")
               .arg(Mediana(pagina200), 0, 'f', 1);
    out << QString("    200 rows loaded into the window %1 ms  (goal < 20 ms)\n")
               .arg(Mediana(carga200), 0, 'f', 1);
    const double com = Mediana(comSaldo);
    const double sem = Mediana(semAtualizar);
    out << QString("  %1 stations x %2 exits, half on one batch\n")
               .arg(Estacoes)
               .arg(SaidasPorEstacao);
    out << QString("    balances kept                   %1 ms (%2 exits/s), balances exact\n")
               .arg(com, 0, 'f', 1)
               .arg(Estacoes * SaidasPorEstacao * 1000.0 / com, 0, 'f', 0);
    out << QString("    same inserts, upkeep off        %1 ms; ratio %2  (goal <= 1.5)\n")
               .arg(sem, 0, 'f', 1)
               .arg(com / sem, 0, 'f', 2);
    out << QString("  balances window, %1 batches: opening %2 ms  (goal < 1000 ms)\n")
               .arg(linhasLotes)
               .arg(Mediana(abertura), 0, 'f', 1);
    out << QString("    batches: request %1 ms, client's load %2 ms\n")
               .arg(Mediana(pedidoLotes), 0, 'f', 1)
               .arg(Mediana(cargaLotes), 0, 'f', 1);
    out << QString("    the %1 active products of its lists: request %2 ms, client's load %3 ms\n")
               .arg(Produtos)
               .arg(Mediana(pedidoProdutos), 0, 'f', 1)
               .arg(Mediana(cargaProdutos), 0, 'f', 1);
    return 0;
}
