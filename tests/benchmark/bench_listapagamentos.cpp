// Times the payments list with 20,000 open payments in the "Vencidos" period: the request, the
// client's load (rows, net values, sort) and a change of the payment-type filter. Run by
// scripts/benchmark-payments against a back end of its own; not a test.
#include "core/application.h"
#include "core/relogio.h"
#include "core/rest.h"
#include "platform/memtable/memorytable.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"

#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>

namespace {

// Feeds both the generate_series of the seed insert and the row check after the first load.
constexpr int Pagamentos = 20000;
// An odd count, so the eleven times of each kind have a single middle value.
constexpr int Rodadas = 11;

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const StandInFixture fixture("bench", "Financeiro Bench", {"Financeiro"});

    PgSession db;
    // One surgery owns every seeded payment; its id is the $1 of the payment insert.
    const QString cirurgia = Rows::Cirurgia(db).horario("2026-01-05 08:00-03").insert();
    // The types the filter box offers, as the register holds them.
    db.exec("insert into tipo_pagamento (descricao) select unnest(array['Pix','Dinheiro',"
            "'Cartão de crédito','Cartão de débito','Convênio']) on conflict do nothing");
    // Spread over the last twelve months and this one, five payment types, two accounts.
    db.exec("insert into cirurgia_pagamento (cirurgia_id, tipo_pagamento, data_pagamento, valor, "
            "conta, imposto_percentual, taxa01_percentual, taxa02_valor, taxa03_valor) "
            "select $1::bigint, (array['Pix','Dinheiro','Cartão de crédito','Cartão de débito',"
            "'Convênio'])[1 + k % 5], date_trunc('month', current_date)::date - 360 + k % 390, "
            "10 + (k % 9000) / 7.0, (array['Itaú','Banco do Brasil'])[1 + k % 2], 6, 3.2, 0.5, 0 "
            "from generate_series(1, $2::int) k",
            {cirurgia, QString::number(Pagamentos)});

    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }

    TfrmFinanceiroListaPagamentos janela;
    janela.show();
    // This click fills the memory table that is checked just below.
    Controle<QPushButton>(janela, "btnVencidos")->click();
    const TMemoryTable* tabela = Controle<TMemoryTable>(janela, "rxMemFinanceiroListaPagamentos");
    // k % 390 dates payments up to 29 days past the first of this month, which a shorter month
    // does not reach, so the check asks for only 9/10 of the rows: 18,000 of 20,000.
    if (tabela->recordCount() < Pagamentos * 9 / 10) {
        out << "expected about " << Pagamentos << " payments, got " << tabela->recordCount()
            << "\n";
        return 1;
    }
    const QDate hoje = relogio::Agora().date();
    // Asks for unconfirmed payments from the first day of this month a year back to the last day
    // of this month.
    const QString consulta =
        "cirurgia_pagamento?and=(data_pagamento.gte." +
        QDate(hoje.year() - 1, hoje.month(), 1).toString("yyyy-MM-dd") + ",data_pagamento.lte." +
        QDate(hoje.year(), hoje.month(), hoje.daysInMonth()).toString("yyyy-MM-dd") +
        ",pagamento_confirmado.is.false)";
    auto* tipos = Controle<QComboBox>(janela, "cbTipoPagamento");
    // A missing "Pix" means the box was not filled from the tipo_pagamento rows seeded above, and
    // the filter step would change nothing.
    if (tipos->findText("Pix") < 0) {
        out << "the payment types were not loaded\n";
        return 1;
    }
    QList<double> pedido, carga, filtro;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        QElapsedTimer relogio;
        relogio.start();
        // Only the network request is timed here; its body is then reused, so the load time leaves
        // the network out.
        const RestResponse resposta = RestGet(consulta);
        pedido << Ms(relogio);
        // Puts the box back on its first entry, so each load starts from the same filter and not
        // from the previous round's choice.
        tipos->setCurrentIndex(0);
        relogio.restart();
        janela.CarregarFinanceiroListaPagamentosNoDataSet(resposta.body);
        carga << Ms(relogio);
        // Alternates the filter: even rounds pick "Convênio", odd rounds pick "Pix".
        tipos->setCurrentText(rodada % 2 ? "Pix" : "Convênio");
        filtro << Ms(relogio);
    }
    // The last round is 10, which is even, so the count is the rows left under "Convênio". The
    // seed gives that type 20,000 / 5 = 4,000 payments.
    out << Pagamentos << " payments, " << tabela->recordCount() << " shown after the filter\n";
    out << "request: median " << Mediana(pedido) << " ms\n";
    out << "client load (rows, net values, sort): median " << Mediana(carga) << " ms\n";
    out << "payment-type change: median " << Mediana(filtro) << " ms\n";
    return 0;
}
