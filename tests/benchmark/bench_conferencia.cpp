// Times the billing conference on a month of 600 surgeries (2 procedures, 2 payments, a payout,
// a fee and 3 materials each): "Mês atual" to the list shown, each other tab to its rows,
// "Imprimir" to the report prepared (its pages written to PDF), and browsing every surgery; then
// counts the requests of each on their way to the stand-in, in a round of their own so that the
// counting does not weigh on the times. Run by scripts/benchmark-conference against a back end
// of its own; not a test.
#include "core/application.h"
#include "core/dm.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/contadordepedidos.h"
#include "support/controle.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/reportfolder.h"
#include "support/standinfixture.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>

namespace {

constexpr int Cirurgias = 600;
constexpr int Rodadas = 7;
const char* const Abas[] = {"Autorizações", "Pagamentos", "Repasses", "Taxas de sala", "Produtos"};

// The month's surgeries of the benchmark's doctor, from the first of the clinic's month: 24 a
// day over three rooms, each room every 45 minutes from 07:00 for 40, so that the room check
// finds no clash and the month holds them in its first 25 days.
const char* const Semeadura[] = {
    "insert into tipo_cirurgia_taxas (descricao, valor) "
    "values ('Facoemulsificação', 1200), ('Pterígio', 650), ('Calázio', 300)",
    "insert into cirurgias (paciente_nome, horario, sala, duracao, profissional, cirurgia, "
    "plano_de_saude) "
    "select 'Paciente ' || g || ' da Silva Pereira', "
    "(date_trunc('month', timezone(public.clinic_zone(), now())) + (g / 24) * interval '1 day' "
    "+ time '07:00' + (g % 24 / 3) * interval '45 minutes') at time zone public.clinic_zone(), "
    "(array['Sala 1', 'Sala 2', 'ARCO'])[g % 3 + 1], 40, $1::uuid, "
    "(array['Facoemulsificação', 'Pterígio', 'Calázio'])[g % 3 + 1], 'Vida-Tabela 2026' "
    "from generate_series(0, $2::int - 1) g",
    "insert into cirurgia_autorizacoes (cirurgia_id, descricao, plano_de_saude_nome, fator, "
    "quantidade, quantidade_autorizada, valor, conferido) "
    "select c.id, 'Procedimento ' || k, 'Vida-Tabela 2026', 1, 1, 1, 1250, c.id % 4 = 0 "
    "from cirurgias c, generate_series(1, 2) k",
    "insert into cirurgia_pagamento (cirurgia_id, cirurgia_autorizacoes_id, tipo_pagamento, "
    "data_pagamento, valor, deducao, conta, imposto_percentual, taxa01_percentual, "
    "taxa02_valor, taxa03_valor) "
    "select a.cirurgia_id, a.id, 'Pix', c.data, 1250, 50, 'Banco', 6, 1.5, 0.5, 0 "
    "from cirurgia_autorizacoes a join cirurgias c on c.id = a.cirurgia_id",
    "insert into cirurgia_repasse (cirurgia_id, user_id, valor, data) "
    "select id, $1::uuid, 900, data from cirurgias",
    "insert into cirurgia_taxas (cirurgia_id, tipo_cirurgia_taxa_id, descricao, data, valor) "
    "select c.id, t.id, t.descricao, c.data, t.valor "
    "from cirurgias c join tipo_cirurgia_taxas t on t.descricao = c.cirurgia",
    // The materials come out of batches that an entry filled.
    "insert into produtos (descricao, conteudo_apresentacao) "
    "values ('Lente intraocular', 'Unidade'), ('Viscoelástico', 'Seringa'), "
    "('Fio de sutura 10-0', 'Envelope')",
    "insert into produtos_entrada (produto_id, data, descricao, lote, quantidade, preco_compra, "
    "data_validade) "
    "select id, current_date - 30, descricao, 'L' || id, 1000, 40000, current_date + 365 "
    "from produtos",
    "insert into cirurgia_produtos (cirurgia_id, produto_id, produto_estoque_id, descricao, "
    "conteudo_apresentacao, lote, data_validade, quantidade, preco_custo, valor_venda) "
    "select c.id, p.id, e.id, p.descricao, p.conteudo_apresentacao, e.lote, e.data_validade, 1, "
    "40, 120 from cirurgias c cross join produtos p join produtos_estoque e on e.produto_id = p.id",
    "insert into produtos_saida (produto_id, produto_estoque_id, cirurgia_id, "
    "cirurgia_produto_id, data, descricao, lote, quantidade, preco_custo, tipo_de_saida) "
    "select m.produto_id, m.produto_estoque_id, m.cirurgia_id, m.id, c.data, m.descricao, "
    "m.lote, m.quantidade, m.preco_custo, 'Uso em cirurgia' "
    "from cirurgia_produtos m join cirurgias c on c.id = m.cirurgia_id",
    "analyze"};

bool Semear(PgSession& db, const QString& medico, QTextStream& out) {
    for (const char* comando : Semeadura) {
        // A statement takes as many parameters as it names, not one more.
        const QString sql = QString::fromUtf8(comando);
        QStringList parametros;
        if (sql.contains("$1"))
            parametros << medico;
        if (sql.contains("$2"))
            parametros << QString::number(Cirurgias);
        const PgSession::Result r = db.exec(sql, parametros);
        if (!r.ok) {
            out << "seeding failed: " << r.error << "\n" << comando << "\n";
            return false;
        }
    }
    return true;
}

// What a round measures, in milliseconds.
struct TTempos {
    QList<double> mes, navegar, impressao;
    QList<QList<double>> abas = QList<QList<double>>(5);
};

// One window: "Mês atual", each other tab, every surgery in turn, then a fresh load and its
// print. False when the month or the print did not come out whole.
bool Rodada(TTempos& tempos, QTextStream& out) {
    TfrmConferirCirurgiasProdutos janela;
    janela.resize(1600, 900);
    janela.show();
    auto* abas = Controle<QTabWidget>(janela, "pagControl");
    auto* mesAtual = Controle<QPushButton>(janela, "btnMesAtual");
    QElapsedTimer relogio;

    relogio.start();
    mesAtual->click();
    janela.repaint();
    tempos.mes << Ms(relogio);
    const int linhas = Controle<TMemoryTable>(janela, "mCirurgias")->recordCount();
    if (linhas != Cirurgias) {
        out << "the month listed " << linhas << " surgeries\n";
        return false;
    }

    for (int aba = 1; aba < 5; ++aba) {
        relogio.restart();
        abas->setCurrentIndex(aba);
        janela.repaint();
        tempos.abas[aba] << Ms(relogio);
    }

    auto* lista = Controle<QTableView>(janela, "gridListaCirurgias");
    relogio.restart();
    for (int linha = 0; linha < lista->model()->rowCount(); ++linha)
        lista->setCurrentIndex(lista->model()->index(linha, 1));
    janela.repaint();
    tempos.navegar << Ms(relogio);

    // A fresh load holds the current tab's list only: the print reads the other four.
    abas->setCurrentIndex(0);
    mesAtual->click();
    relogio.restart();
    Controle<QPushButton>(janela, "Button2")->click();
    tempos.impressao << Ms(relogio);
    const QList<TReportOutput> saidas = TReport::takeOutputs();
    if (saidas.size() != 1 || QFile(saidas[0].pdfPath).size() == 0) {
        out << "the report was not prepared\n";
        return false;
    }
    return Dialogs::shown().isEmpty();
}

// The requests of each step of one more window, counted on their way to the stand-in.
struct TPedidos {
    int mes = 0, abas = 0, navegar = 0, recarga = 0, impressao = 0;
};

TPedidos ContarPedidos(ContadorDePedidos& contador) {
    TfrmConferirCirurgiasProdutos janela;
    janela.show();
    auto* abas = Controle<QTabWidget>(janela, "pagControl");
    auto* mesAtual = Controle<QPushButton>(janela, "btnMesAtual");
    auto* lista = Controle<QTableView>(janela, "gridListaCirurgias");
    TPedidos pedidos;
    pedidos.mes = Pedidos(contador, [mesAtual] { return mesAtual->click(), true; });
    pedidos.abas = Pedidos(contador, [abas] {
        for (int aba = 1; aba < 5; ++aba)
            abas->setCurrentIndex(aba);
        return true;
    });
    pedidos.navegar = Pedidos(contador, [lista] {
        for (int linha = 0; linha < lista->model()->rowCount(); ++linha)
            lista->setCurrentIndex(lista->model()->index(linha, 1));
        return true;
    });
    abas->setCurrentIndex(0);
    pedidos.recarga = Pedidos(contador, [mesAtual] { return mesAtual->click(), true; });
    pedidos.impressao = Pedidos(contador, [&janela] {
        Controle<QPushButton>(janela, "Button2")->click();
        return TReport::takeOutputs().size() == 1;
    });
    return pedidos;
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    StandInFixture fixture("bench", "Dr. Bench", {"Médico"});
    if (!fixture.pronto()) {
        out << fixture.erro() << "\n";
        return 1;
    }
    PgSession db;
    if (!Semear(db, fixture.userId, out))
        return 1;
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    fixture.criarDM();
    // The fee tab reads the data module's surgery types once a run; the rounds find them read.
    dm::DM->GetTipoCirurgiaTaxas();
    ReportFolder pasta;
    QFile modelo(VESMA_SOURCE_DIR "/relatorios/conferencia_cirurgias.lrf");
    if (!modelo.open(QIODevice::ReadOnly))
        return 1;
    pasta.write("conferencia_cirurgias.lrf", modelo.readAll());
    TReport::setTestMode(true);
    Dialogs::setTestMode(true);

    TTempos tempos;
    for (int rodada = 0; rodada < Rodadas; ++rodada)
        if (!Rodada(tempos, out))
            return 1;
    ContadorDePedidos contador{QUrl(signinstate::CONFIG_URL)};
    const TPedidos pedidos = ContarPedidos(contador);

    const auto linha = [&out](const QString& passo, double ms, const QString& nota) {
        out << "  " << passo.leftJustified(38) << QString::number(ms, 'f', 0).rightJustified(6)
            << (nota.isEmpty() ? "" : "  " + nota) << "\n";
    };
    out << "billing conference, " << Cirurgias << " surgeries in the month, medians of " << Rodadas
        << " rounds (ms):\n";
    linha("\"Mês atual\" to the list shown", Mediana(tempos.mes),
          QString("%1 requests (goal: 3)").arg(pedidos.mes));
    double carga = Mediana(tempos.mes);
    for (int aba = 1; aba < 5; ++aba) {
        carga += Mediana(tempos.abas[aba]);
        linha(QString("tab \"%1\" to its rows").arg(QString::fromUtf8(Abas[aba])),
              Mediana(tempos.abas[aba]), {});
    }
    linha("the month and all its tabs", carga,
          QString("%1 + %2 requests (goal: under 2000)").arg(pedidos.mes).arg(pedidos.abas));
    linha(QString("browsing all %1 surgeries").arg(Cirurgias), Mediana(tempos.navegar),
          QString("%1 requests (goal: none)").arg(pedidos.navegar));
    linha("\"Imprimir\" to the report prepared", Mediana(tempos.impressao),
          QString("%1 + %2 requests with its load (goal: under 5000, 7)")
              .arg(pedidos.recarga)
              .arg(pedidos.impressao));
    return 0;
}
