// Counts and times the round trips of a far-away back end: sign-in to the drawn board, the record,
// the surgery dialog and the payments list, each through a link of the benchmark's own that holds
// every byte 80 ms each way (loopback only; the machine's network settings are never touched), in
// front of the stand-in and of the TLS proxy (HTTP/2 and HTTP/1.1). A window's round trips are
// its time through the link less its time without it, over the 160 ms a round trip costs.
// "periodo" times the payments list's "Vencidos" period of 5,000 payments through the link with
// HTTP/2, however many replies the back end's cap cuts it into. Run by scripts/benchmark-link
// against a back end and a proxy of its own; not a test.
#include "app/startup.h"
#include "core/application.h"
#include "core/dm.h"
#include "core/signinstate.h"
#include "platform/memtable/memorytable.h"
#include "shell/frmmain.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/gridsdoquadro.h"
#include "support/logindriver.h"
#include "support/mediana.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/settingsfolder.h"
#include "support/standinfixture.h"
#include "support/testbackend.h"
#include "views/acesso/frmabrindo.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/exames/examescontroller.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"
#include "views/financeiro/frmextrato.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/financeiro/frmrepassecompleto.h"
#include "views/maindm.h"
#include "views/prontuario/frmprontuario.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace {

constexpr int AtrasoMs = 80;
constexpr double IdaEVoltaMs = 2 * AtrasoMs;
constexpr int PagamentosDoPeriodo = 5000;
// The conference's previous month: past the hosted cap of 1,000 rows a reply.
constexpr int CirurgiasDoMesAnterior = 1100;

// One direction of a connection: what came, each piece with the time it may go on.
struct Sentido {
    std::deque<std::pair<qint64, QByteArray>> pendentes;
    qint64 fechaEm = -1; // the other side closed: close this one once its bytes have gone
};

// A connection through the link: the client's socket and the one to the destination.
struct Ligacao {
    std::unique_ptr<QTcpSocket> cliente;
    std::unique_ptr<QTcpSocket> destino;
    Sentido ida;   // client to destination
    Sentido volta; // destination to client
};

// The link: a loopback port that passes every connection on to `destino`, each byte held
// AtrasoMs in each direction. It lives in a thread of its own, so the program's waits (which run
// its event loop only for what they wait for) never hold it.
class Enlace {
public:
    Enlace(const QUrl& destino) {
        std::promise<quint16> porta;
        m_contexto.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_contexto, [this, destino, &porta] { porta.set_value(iniciar(destino)); },
            Qt::QueuedConnection);
        m_porta = porta.get_future().get();
    }
    ~Enlace() {
        QMetaObject::invokeMethod(
            &m_contexto,
            [this] {
                m_ligacoes.clear();
                m_servidor.reset();
                m_relogioDoEnlace.reset();
                m_contexto.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 porta() const { return m_porta; }

private:
    quint16 iniciar(const QUrl& destino) {
        m_relogio.start();
        m_servidor = std::make_unique<QTcpServer>();
        m_servidor->listen(QHostAddress::LocalHost);
        QObject::connect(m_servidor.get(), &QTcpServer::newConnection, &m_contexto,
                         [this, destino] {
                             while (QTcpSocket* cliente = m_servidor->nextPendingConnection()) {
                                 cliente->setParent(nullptr);
                                 auto ligacao = std::make_shared<Ligacao>();
                                 ligacao->cliente.reset(cliente);
                                 ligacao->destino = std::make_unique<QTcpSocket>();
                                 ligar(ligacao);
                                 ligacao->destino->connectToHost(
                                     destino.host() == "localhost" ? "127.0.0.1" : destino.host(),
                                     quint16(destino.port()));
                                 m_ligacoes.push_back(ligacao);
                             }
                         });
        // Precise enough for a delay of 80 ms; the pieces go in order in each direction.
        m_relogioDoEnlace = std::make_unique<QTimer>();
        m_relogioDoEnlace->setTimerType(Qt::PreciseTimer);
        m_relogioDoEnlace->setInterval(1);
        QObject::connect(m_relogioDoEnlace.get(), &QTimer::timeout, &m_contexto,
                         [this] { passar(); });
        m_relogioDoEnlace->start();
        return m_servidor->serverPort();
    }

    void ligar(const std::shared_ptr<Ligacao>& l) {
        Ligacao* p = l.get();
        QObject::connect(p->cliente.get(), &QTcpSocket::readyRead, &m_contexto, [this, p] {
            p->ida.pendentes.emplace_back(m_relogio.elapsed() + AtrasoMs, p->cliente->readAll());
        });
        QObject::connect(p->destino.get(), &QTcpSocket::readyRead, &m_contexto, [this, p] {
            p->volta.pendentes.emplace_back(m_relogio.elapsed() + AtrasoMs, p->destino->readAll());
        });
        QObject::connect(p->cliente.get(), &QTcpSocket::disconnected, &m_contexto,
                         [this, p] { p->ida.fechaEm = m_relogio.elapsed() + AtrasoMs; });
        QObject::connect(p->destino.get(), &QTcpSocket::disconnected, &m_contexto,
                         [this, p] { p->volta.fechaEm = m_relogio.elapsed() + AtrasoMs; });
    }

    // What is due goes on; a side whose peer closed closes once its bytes have gone.
    void passar() {
        const qint64 agora = m_relogio.elapsed();
        for (auto it = m_ligacoes.begin(); it != m_ligacoes.end();) {
            Ligacao& l = **it;
            const bool conectado = l.destino->state() == QAbstractSocket::ConnectedState;
            const auto enviar = [agora](Sentido& s, QTcpSocket& para, bool pronto) {
                while (pronto && !s.pendentes.empty() && s.pendentes.front().first <= agora) {
                    para.write(s.pendentes.front().second);
                    s.pendentes.pop_front();
                }
                return s.pendentes.empty() && s.fechaEm >= 0 && s.fechaEm <= agora;
            };
            const bool idaFechada = enviar(l.ida, *l.destino, conectado);
            const bool voltaFechada = enviar(l.volta, *l.cliente, true);
            if (idaFechada || voltaFechada ||
                (l.destino->state() == QAbstractSocket::UnconnectedState && l.ida.fechaEm >= 0)) {
                l.cliente->disconnectFromHost();
                l.destino->disconnectFromHost();
                it = m_ligacoes.erase(it);
            } else {
                ++it;
            }
        }
    }

    QThread m_thread;
    QObject m_contexto;
    std::unique_ptr<QTcpServer> m_servidor;
    std::unique_ptr<QTimer> m_relogioDoEnlace;
    std::vector<std::shared_ptr<Ligacao>> m_ligacoes;
    QElapsedTimer m_relogio;
    quint16 m_porta = 0;
};

// The same address through the link.
QString PeloEnlace(const QString& base, const Enlace& enlace) {
    QUrl url(base);
    url.setPort(enlace.porta());
    return url.toString();
}

struct Janela {
    const char* nome;
    int meta; // round trips on top of the client's work
    std::function<bool()> abrir;
};

// Medians of the rounds, the first of each (connections opened) left out.
double Medir(const std::function<bool()>& abrir, int rodadas, bool& falhou) {
    QList<double> tempos;
    for (int r = -1; r < rodadas; ++r) {
        QElapsedTimer relogio;
        relogio.start();
        // Every round opens the window: a failed one is marked, never skipped, or the rounds
        // after it would time nothing.
        if (!abrir())
            falhou = true;
        if (r >= 0)
            tempos << Ms(relogio);
    }
    return Mediana(tempos);
}

} // namespace

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    QTextStream out(stdout);
    const bool periodo = app.arguments().contains("periodo");
    const int rodadas = RodadasPedidas(app.arguments(), periodo ? 5 : 7);
    StandInFixture fixture("bench.link", "Dra Link", {"Admin", "Médico", "Financeiro"});
    const TestBackend& backend = TestBackend::get();
    PgSession db;
    const QString tag = fixture.tag;

    if (periodo) {
        // The open payments of "Vencidos", made once for both runs of the script.
        if (db.scalar("select count(*) from cirurgia_pagamento where conta = 'Link'").toInt() <
            PagamentosDoPeriodo) {
            const QString cirurgia = Rows::Cirurgia(db).horario("2026-01-05 08:00-03").insert();
            db.exec("insert into cirurgia_pagamento (cirurgia_id, tipo_pagamento, data_pagamento, "
                    "valor, conta, imposto_percentual, taxa01_percentual, taxa02_valor, "
                    "taxa03_valor) select $1::bigint, 'Pix', "
                    "date_trunc('month', current_date)::date - 300 + k % 300, 10 + k % 900, "
                    "'Link', 6, 3.2, 0.5, 0 from generate_series(1, $2::int) k",
                    {cirurgia, QString::number(PagamentosDoPeriodo)});
        }
        if (!fixture.entrar()) {
            out << "sign-in failed\n";
            return 1;
        }
        const Enlace enlace(QUrl(backend.proxy.url));
        signinstate::CONFIG_URL = PeloEnlace(backend.proxy.url, enlace);
        TfrmFinanceiroListaPagamentos janela;
        janela.show();
        const TMemoryTable* tabela =
            Controle<TMemoryTable>(janela, "rxMemFinanceiroListaPagamentos");
        bool falhou = false;
        const double ms = Medir(
            [&] {
                Controle<QPushButton>(janela, "btnVencidos")->click();
                return tabela->recordCount() >= PagamentosDoPeriodo;
            },
            rodadas, falhou);
        if (falhou) {
            out << "the period did not show its " << PagamentosDoPeriodo << " payments\n";
            return 1;
        }
        out << "period of " << tabela->recordCount() << " payments, cap " << backend.maxRows
            << " rows a reply, through the link with HTTP/2: " << ms << " ms\n";
        return 0;
    }

    // A board of four agendas with the day's bookings, a record of twelve visits, a surgery with
    // its lists, and the day's payments. The board shows active agendas only (the builder makes
    // them inactive, out of other tests' boards), with hours for every day of the week.
    const QString medico = fixture.userId;
    QStringList agendas;
    for (int k = 1; k <= 4; ++k) {
        const QString agenda = Rows::Agenda(db)
                                   .nome("Link " + tag + " " + QString::number(k))
                                   .userId(medico)
                                   .ativo(true)
                                   .ordem(k)
                                   .insert();
        Rows::AgendaHorario(db, agenda)
            .inicio("2020-01-01")
            .semana("08:00", "18:00", 15, {})
            .insert();
        agendas << agenda;
    }
    const QString paciente =
        Rows::Paciente(db).nome("Paciente Link " + tag).dataNascimento("1950-06-01").insert();
    db.exec("insert into agendamentos (paciente_id, paciente_nome, date, horario, agenda_id, "
            "user_id, situacao_atendimento) "
            "select $1::bigint, 'Paciente Link', current_date - 7 * k, '09:00', $2::bigint, "
            "$3::uuid, 'Liberado' from generate_series(0, 11) k",
            {paciente, agendas.first(), medico});
    db.exec(
        "insert into prontuario (agendamento_id, paciente_id, paciente_nome, agenda_id, "
        "user_id, anamnese) select g.id, g.paciente_id, g.paciente_nome, g.agenda_id, "
        "g.user_id, 'Refere baixa visual.' from agendamentos g where g.paciente_id = $1::bigint",
        {paciente});
    const QString consulta =
        db.scalar("select id from agendamentos where paciente_id = $1::bigint and date = "
                  "current_date",
                  {paciente});
    const QString cirurgia = Rows::Cirurgia(db)
                                 .pacienteNome("Paciente Link")
                                 .horario("2039-06-01 07:00")
                                 .sala("Sala 1")
                                 .profissional(medico)
                                 .insert();
    db.exec("insert into cirurgia_taxas (cirurgia_id, descricao, valor) "
            "select $1::bigint, 'Taxa ' || k, 500 + k from generate_series(1, 3) k",
            {cirurgia});
    db.exec("insert into cirurgia_pagamento (cirurgia_id, tipo_pagamento, data_pagamento, valor, "
            "conta) select $1::bigint, 'Pix', current_date, 100 + k, 'Hoje' "
            "from generate_series(1, 20) k",
            {cirurgia});
    // The previous month's surgeries of a busy centre, for the conference, two minutes apart in
    // their room (it holds one at a time); an account for the bank statement.
    db.exec("insert into cirurgias (paciente_nome, horario, sala, profissional, cirurgia) "
            "select 'Paciente Link', date_trunc('month', current_date) - interval '1 month' + "
            "(k % 27) * interval '1 day' + interval '10 hours' + (k / 27) * interval '2 minutes', "
            "'Sala 1', $1::uuid, 'Catarata' "
            "from generate_series(1, $2::int) k",
            {medico, QString::number(CirurgiasDoMesAnterior)});
    db.exec("insert into contas_recebimento (descricao) values ('Link ' || $1)", {tag});
    // A clinic's price list: "Abrindo…" brings the local copy up to date, as at every start but
    // the first. With none on either side it would copy the empty list whole at each start.
    db.exec("insert into plano_de_saude (nome, ativo) values ('Plano Link ' || $1, true)", {tag});
    db.exec("insert into plano_de_saude_tabelas (plano_de_saude_id, descricao, ativo) "
            "select id, 'Tabela Link', true from plano_de_saude where nome = 'Plano Link ' || $1",
            {tag});
    db.exec("insert into plano_de_saude_procedimentos (plano_de_saude_tabela_id, descricao, "
            "quantidade, valor) select t.id, 'Procedimento ' || k, 1, 100 + k "
            "from plano_de_saude_tabelas t join plano_de_saude p on p.id = t.plano_de_saude_id "
            "cross join generate_series(1, 300) k where p.nome = 'Plano Link ' || $1",
            {tag});
    if (!fixture.entrar()) {
        out << "sign-in failed\n";
        return 1;
    }
    fixture.criarDM();
    dm::DM->Get_PlanosDeSaude_DM();
    const TExamesController exames;
    // The payout statement and the conference stay open, as at a desk: a round is a period read
    // again.
    TfrmRepasseCompleto repasse;
    auto* medicos = Controle<QComboBox>(&repasse, "cbListaDeMedicos");
    EscolherItemNaLista(medicos, medicos->findData(medico));
    TfrmConferirCirurgiasProdutos conferencia;

    const QList<Janela> janelas = {
        {"sign-in to the drawn board", 5,
         [&] {
             // As the program starts: the login dialog, then the main window with its board.
             OnNextLoginDialog([&](TResourcelessLoginForm* dialog) {
                 PressLogin(dialog, fixture.email, fixture.senha);
             });
             TDM* anterior = dm::DM;
             std::unique_ptr<TfrmMain> janela = StartRun();
             // "Abrindo…", as the main window runs it once it is first active: the round ends
             // when it has closed.
             if (janela)
                 TfrmAbrindo::Abrir(janela.get());
             const bool quadro = janela && GridsDoQuadro(janela.get()).size() == 4;
             janela.reset();
             frmmain::frmMain = nullptr;
             delete maindm::Main_DM;
             maindm::Main_DM = nullptr;
             if (dm::DM != anterior)
                 delete dm::DM;
             dm::DM = anterior;
             return quadro;
         }},
        {"record", 3,
         [&] {
             TfrmProntuario janela;
             janela.AbrirProntuarioEExames(exames, paciente.toInt(), consulta.toInt());
             return Controle<TMemoryTable>(&janela, "mAgendamentos")->recordCount() == 12;
         }},
        {"surgery dialog", 3,
         [&] {
             TfrmMarcarCirurgiaCompleto janela;
             return janela.Abrir_Cirurgia(cirurgia.toLongLong()) &&
                    Controle<TMemoryTable>(&janela, "mTaxas")->recordCount() == 3;
         }},
        {"payments list", 3,
         [&] {
             TfrmFinanceiroListaPagamentos janela;
             janela.show();
             return Controle<TMemoryTable>(janela, "rxMemFinanceiroListaPagamentos")
                        ->recordCount() >= 20;
         }},
        {"bank statement's opening", 2,
         [&] {
             TfrmExtrato janela;
             return Controle<QComboBox>(&janela, "cbContasBancarias")->count() > 0;
         }},
        {"payout statement, a period", 3,
         [&] {
             Controle<QPushButton>(&repasse, "BitBtn1")->click();
             return Controle<TMemoryTable>(&repasse, "mPagamentos")->recordCount() >= 20;
         }},
        {"conference, \"Mês anterior\"", 3,
         [&] {
             Controle<QPushButton>(&conferencia, "btnMesAnterior")->click();
             return Controle<TMemoryTable>(&conferencia, "mCirurgias")->recordCount() >=
                    CirurgiasDoMesAnterior;
         }},
    };
    const QList<QPair<const char*, QString>> caminhos = {
        {"stand-in, HTTP/1.1", backend.standinUrl},
        {"proxy, TLS and HTTP/2", backend.proxy.url},
        {"proxy, TLS and HTTP/1.1", backend.proxy.h1Url},
    };
    out << "medians of " << rodadas << " rounds; a round trip is " << IdaEVoltaMs
        << " ms through the link\n";
    bool falhou = false;
    for (const auto& [onde, base] : caminhos) {
        const Enlace enlace{QUrl(base)};
        const QString longe = PeloEnlace(base, enlace);
        // The login dialog reads the address from the settings, the windows from the state.
        for (const Janela& j : janelas) {
            double ms[2] = {};
            int i = 0;
            bool estaFalhou = false;
            for (const QString& url : {base, longe}) {
                const SettingsFolder pasta(SettingsFolder::geral(url, backend.anonKey));
                signinstate::CONFIG_URL = url;
                ms[i++] = Medir(j.abrir, rodadas, estaFalhou);
            }
            const double idasEVoltas = (ms[1] - ms[0]) / IdaEVoltaMs;
            out << "  " << onde << ", " << j.nome << ":  " << ms[0] << " ms here, " << ms[1]
                << " ms far: " << QString::number(idasEVoltas, 'f', 1)
                << " round trips (goal <= " << j.meta << ")"
                << (estaFalhou                      ? "  (DID NOT SHOW WHAT IT READ)"
                    : qRound(idasEVoltas) <= j.meta ? "  (met)"
                                                    : "  (missed)")
                << "\n";
            falhou = falhou || estaFalhou;
        }
    }
    if (falhou) {
        out << "a window did not show what it read\n";
        return 1;
    }
    return 0;
}
