// Times the billing conference on a month of 600 surgeries (2 procedures, 2 payments, a payout,
// a fee and 3 materials each): "Mês atual" to the list shown, each other tab to its rows,
// "Imprimir" to the report prepared, and the requests of each, counted on their way to the
// stand-in. Run by scripts/benchmark-conference against a back end of its own; not a test.
#include "core/application.h"
#include "core/dm.h"
#include "core/rest.h"
#include "core/signinstate.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>

namespace {

constexpr int Cirurgias = 600;
constexpr int Rodadas = 7;

// Passes every connection on to the stand-in and counts the requests that go through.
class Contador : public QObject {
public:
    explicit Contador(const QUrl& destino) : m_destino(destino) {
        m_servidor.listen(QHostAddress::LocalHost);
        connect(&m_servidor, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* cliente = m_servidor.nextPendingConnection()) {
                auto* backend = new QTcpSocket(cliente);
                backend->connectToHost(m_destino.host(), quint16(m_destino.port()));
                connect(cliente, &QTcpSocket::readyRead, backend, [this, cliente, backend] {
                    const QByteArray dados = cliente->readAll();
                    pedidos += int(dados.count(" HTTP/1.1\r\n"));
                    backend->write(dados);
                });
                connect(backend, &QTcpSocket::readyRead, cliente,
                        [cliente, backend] { cliente->write(backend->readAll()); });
                connect(backend, &QTcpSocket::disconnected, cliente,
                        &QTcpSocket::disconnectFromHost);
                connect(cliente, &QTcpSocket::disconnected, cliente, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QString("http://127.0.0.1:%1").arg(m_servidor.serverPort()); }
    int pedidos = 0;

private:
    QUrl m_destino;
    QTcpServer m_servidor;
};

// The month's surgeries, all of the benchmark's doctor, with their lists.
void Semear(PgSession& db, const QString& medico) {
    const QStringList comandos = {
        "insert into cirurgias (paciente_nome, horario, profissional, cirurgia, plano_de_saude) "
        "select 'Paciente ' || g || ' da Silva Pereira', date_trunc('month', now()) "
        "+ make_interval(days => g % 28, hours => 7 + g % 10), $1::uuid, "
        "(array['Facoemulsificação', 'Pterígio', 'Calázio'])[g % 3 + 1], 'Vida-Tabela 2026' "
        "from generate_series(1, %1) g",
        "insert into cirurgia_autorizacoes (cirurgia_id, descricao, plano_de_saude_nome, fator, "
        "quantidade, quantidade_autorizada, valor) select c.id, 'Procedimento ' || k, "
        "'Vida-Tabela 2026', 1, 1, 1, 1250 from cirurgias c, generate_series(1, 2) k "
        "where c.profissional = $1::uuid",
        "insert into cirurgia_pagamento (cirurgia_id, cirurgia_autorizacoes_id, tipo_pagamento, "
        "data_pagamento, valor, conta, imposto_percentual, taxa01_percentual, taxa02_valor, "
        "taxa03_valor) select a.cirurgia_id, a.id, 'Pix', c.data, 1250, 'Banco', 6, 1.5, 0.5, 0 "
        "from cirurgia_autorizacoes a join cirurgias c on c.id = a.cirurgia_id "
        "where c.profissional = $1::uuid",
        "insert into cirurgia_repasse (cirurgia_id, user_id, valor, data) select id, $1::uuid, "
        "900, data from cirurgias where profissional = $1::uuid",
        "insert into cirurgia_taxas (cirurgia_id, descricao, data, valor) select id, cirurgia, "
        "data, 650 from cirurgias where profissional = $1::uuid",
        "insert into produtos (descricao) values ('Material de bancada')",
        "insert into cirurgia_produtos (cirurgia_id, produto_id, descricao, lote, quantidade) "
        "select c.id, p.id, p.descricao, 'L' || k, 1 from cirurgias c, generate_series(1, 3) k, "
        "produtos p where c.profissional = $1::uuid and p.descricao = 'Material de bancada'"};
    for (const QString& comando : comandos) {
        const PgSession::Result r =
            db.exec(comando.contains("%1") ? comando.arg(Cirurgias) : comando, {medico});
        if (!r.ok)
            qFatal("seeding failed: %s", qPrintable(r.error));
    }
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const StandInFixture fixture("bench", "Bench", {"Médico"});
    if (!fixture.pronto()) {
        out << fixture.erro() << "\n";
        return 1;
    }
    PgSession db;
    Semear(db, fixture.userId);
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    dm::DM = new TDM(&app);
    Contador contador{QUrl(BackendBase())};
    signinstate::CONFIG_URL = contador.url();
    ReportFolder pasta;
    QFile modelo(VESMA_SOURCE_DIR "/relatorios/conferencia_cirurgias.lrf");
    if (!modelo.open(QIODevice::ReadOnly))
        return 1;
    pasta.write("conferencia_cirurgias.lrf", modelo.readAll());
    TReport::setTestMode(true);

    QList<double> mes, impressao;
    QList<QList<double>> abas(5);
    int pedidosMes = 0, pedidosAbas = 0, pedidosNavegar = 0, pedidosImpressao = 0, linhas = 0;
    for (int rodada = 0; rodada < Rodadas; ++rodada) {
        TfrmConferirCirurgiasProdutos janela;
        janela.resize(1600, 900);
        janela.show();
        QElapsedTimer relogio;

        contador.pedidos = 0;
        relogio.start();
        Controle<QPushButton>(janela, "btnMesAtual")->click();
        janela.repaint();
        mes << Ms(relogio);
        pedidosMes = contador.pedidos;
        linhas = Controle<TMemoryTable>(janela, "mCirurgias")->recordCount();

        contador.pedidos = 0;
        for (int aba = 1; aba < 5; ++aba) {
            relogio.restart();
            Controle<QTabWidget>(janela, "pagControl")->setCurrentIndex(aba);
            janela.repaint();
            abas[aba] << Ms(relogio);
        }
        pedidosAbas = contador.pedidos;

        contador.pedidos = 0;
        auto* lista = Controle<QTableView>(janela, "gridListaCirurgias");
        for (int linha = 0; linha < lista->model()->rowCount(); ++linha)
            lista->setCurrentIndex(lista->model()->index(linha, 1));
        pedidosNavegar = contador.pedidos;

        // A fresh load has only the current tab's list: the print reads the other four.
        Controle<QTabWidget>(janela, "pagControl")->setCurrentIndex(0);
        contador.pedidos = 0;
        Controle<QPushButton>(janela, "btnMesAtual")->click();
        relogio.restart();
        Controle<QPushButton>(janela, "Button2")->click();
        impressao << Ms(relogio);
        pedidosImpressao = contador.pedidos;
        if (TReport::takeOutputs().size() != 1) {
            out << "the report was not prepared\n";
            return 1;
        }
    }
    out << "surgeries listed: " << linhas << "\n";
    out << "\"Mês atual\" to the list shown: " << Mediana(mes) << " ms, " << pedidosMes
        << " requests\n";
    const char* const nomes[] = {"", "Pagamentos", "Repasses", "Taxas de sala", "Produtos"};
    for (int aba = 1; aba < 5; ++aba)
        out << "tab \"" << nomes[aba] << "\" to its rows: " << Mediana(abas[aba]) << " ms\n";
    out << "the four other tabs: " << pedidosAbas << " requests\n";
    out << "browsing all " << linhas << " surgeries: " << pedidosNavegar << " requests\n";
    out << "\"Imprimir\" to the report prepared: " << Mediana(impressao) << " ms, "
        << pedidosImpressao << " requests with its load\n";
    return 0;
}
