// The stand-in under a clinic's load: 200 clients at once, each on a kept-alive connection,
// sending the program's reads with one upsert in ten, one request every 100 ms (50 to 150), timed
// one by one (goals: the 99th percentile under 250 ms, none over a second); 50 kept-alive clients
// sending one of the program's reads as fast as they are answered, against the same transactions
// (BEGIN, the caller's settings, the statement, COMMIT) sent to the database directly on 50
// connections (goal: at least 0.7 of that throughput); then rounds of 60 MB bodies, to REST and
// to the storage, eight at a time, with the server's resident memory read before and after (goal:
// back within a tenth of where it started). The machine's load average is printed beside each
// figure: on a machine busy with other work the figures say little. Run by
// scripts/benchmark-standin-load against a back end of its own; not a test.
#include "callertransaction.h"
#include "core/signinstate.h"
#include "postgrest/engine.h"
#include "rolesettings.h"
#include "support/mediana.h"
#include "support/ownstandin.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/soquetecru.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Clientes = 200;
constexpr int PedidosPorCliente = 50;
constexpr int ClientesContinuos = 50;
constexpr int SegundosDeVazao = 5;
constexpr int Corpos = 8;
constexpr qsizetype MegasPorCorpo = 60;
constexpr const char* Senha = "senha da carga";

struct Cenario {
    QString email;
    QString tag;
    QString agenda;
    QString conta;    // the registered account of the statement lines
    QByteArray exame; // the path of a small exam file, as the URL writes it
};

// The memory the stand-in holds, in MB (VmRSS of its process).
double MemoriaDoServidor() {
    QFile pid(TestBackend::get().dataFolder + "/standin.pid");
    if (!pid.open(QIODevice::ReadOnly))
        return 0;
    QFile status("/proc/" + QString::fromLatin1(pid.readAll().trimmed()) + "/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The machine's load average over the last minute, as /proc/loadavg gives it.
QString Carga() {
    QFile loadavg("/proc/loadavg");
    return loadavg.open(QIODevice::ReadOnly) ? QString::fromLatin1(loadavg.readAll().split(' ')[0])
                                             : QString("?");
}

// The program's patient search, a read every desk sends.
QByteArray Busca(const Cenario& c) {
    return "pacientes?select=id,nome&nome=ilike.*" + QUrl::toPercentEncoding(c.tag) + "*&limit=25";
}

// One client's requests, one every 100 ms (50 to 150), each one's milliseconds appended to
// tempos; false on a wrong answer.
bool Cliente(const Cenario& c, const QString& token, int numero, std::vector<double>& tempos,
             QString& falha) {
    StandinHttp http;
    if (token.isEmpty()) {
        falha = "sign-in refused";
        return false;
    }
    const QByteArray agenda = c.agenda.toUtf8();
    const QByteArray tag = QUrl::toPercentEncoding(c.tag);
    QElapsedTimer relogio;
    for (int pedido = 0; pedido < PedidosPorCliente; ++pedido) {
        relogio.start();
        StandinHttp::Reply reply;
        int esperado = 200;
        switch (pedido % 10) {
        case 0:
            reply =
                http.withToken("GET", "/rest/v1/agendas?select=*&order=ordem.asc.nullslast", token);
            break;
        case 1:
        case 6:
            reply = http.withToken("GET",
                                   "/rest/v1/agendamentos?select=*&agenda_id=eq." + agenda +
                                       "&date=eq.2024-05-10&order=horario",
                                   token);
            break;
        case 2:
        case 7:
            reply = http.withToken("GET", "/rest/v1/" + Busca(c), token);
            break;
        case 3:
            reply = http.send("GET", "/ws/01310100/json/");
            break;
        case 4:
            reply = http.withToken("GET", "/storage/v1/object/authenticated/" + c.exame, token);
            break;
        case 5: {
            // The statement import's request: the same lines again leave the stored ones alone.
            const QByteArray linha =
                QJsonDocument(QJsonArray{QJsonObject{
                                  {"banco", c.tag},
                                  {"fitid", QString("c%1-%2").arg(numero).arg(pedido % 20)},
                                  {"data", "2024-05-10"},
                                  {"descricao", "Carga"},
                                  {"documento", "1"},
                                  {"valor", 1.5},
                                  {"conta_id", c.conta.toLongLong()}}})
                    .toJson(QJsonDocument::Compact);
            reply =
                http.withToken("POST",
                               "/rest/v1/extrato?on_conflict=conta_id,banco,agencia,numero,"
                               "descricao_chave,fitid,documento,data,valor,ocorrencia&select=id",
                               token, linha, {{"Prefer", "resolution=ignore-duplicates"}});
            esperado = 201;
            break;
        }
        case 8:
            reply = http.withToken("GET", "/rest/v1/agendas_horarios?select=*&agendas=eq." + agenda,
                                   token);
            break;
        default:
            reply = http.withToken("GET",
                                   "/rest/v1/extrato?select=fitid,valor&banco=eq." + tag +
                                       "&order=fitid&limit=20",
                                   token);
            break;
        }
        tempos.push_back(double(relogio.nsecsElapsed()) / 1e6);
        QThread::msleep(QRandomGenerator::global()->bounded(50, 151));
        if (reply.status != esperado) {
            falha = QString("request %1: %2 %3")
                        .arg(pedido)
                        .arg(reply.status)
                        .arg(QString::fromUtf8(reply.body.left(200)));
            return false;
        }
    }
    return true;
}

double Percentil(std::vector<double> valores, double p) {
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    return valores[std::min(valores.size() - 1, size_t(double(valores.size()) * p))];
}

// Requests answered a second by ClientesContinuos threads, each repeating pedido (false: a wrong
// answer) for SegundosDeVazao seconds.
double Vazao(const std::function<bool()>& pedido) {
    std::atomic<long> feitos = 0;
    std::atomic<bool> falhou = false;
    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < ClientesContinuos; ++i) {
        threads.emplace_back(QThread::create([&] {
            while (relogio.elapsed() < SegundosDeVazao * 1000) {
                if (!pedido())
                    falhou = true;
                ++feitos;
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
    return falhou ? 0 : double(feitos) * 1000.0 / double(relogio.elapsed());
}

// The same transactions as the search through the stand-in, sent to the database by the
// stand-in's own routines on ClientesContinuos connections: the statements its planner makes, as
// the signed-in user, with the role's settings. Measured before the stand-in has opened its own
// connections, so that both sets fit in the database's limit.
double VazaoDireta(const Cenario& c, const QString& token) {
    ConnectionPool pool(OwnStandin::fixtureSetting("database").toStdString(), ClientesContinuos);
    auto lease = std::make_unique<ConnectionPool::Lease>(pool.acquire());
    const auto catalogo = postgrest::Catalogue::load(lease->get());
    const RoleSettings papeis = RoleSettings::load(lease->get());
    lease.reset();
    postgrest::Request pedido;
    pedido.method = "GET";
    pedido.path = "pacientes";
    pedido.rawQuery = Busca(c).mid(QByteArray("pacientes?").size()).toStdString();
    const auto plano = std::get<postgrest::Plan>(postgrest::plan(catalogo, pedido));
    const QByteArray carga =
        QByteArray::fromBase64(token.split('.').value(1).toLatin1(),
                               QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    gateway::Caller quem;
    quem.role = "authenticated";
    quem.subject = QJsonDocument::fromJson(carga).object().value("sub").toString().toStdString();
    quem.claimsText = carga.toStdString();
    quem.statementTimeout = papeis.statementTimeout(quem.role);
    return Vazao(
        [&] { return PQntuples(runAsCaller(pool, quem, true, plano.statements).get()) == 1; });
}

// The search through the stand-in by ClientesContinuos kept-alive clients, against direto. Each
// client is a bare socket, the request in one write and its reply read whole, as light a client
// as libpq is to the direct figure: through the toolkit's network stack the clients took more of
// the machine than the stand-in and the database together, and the figure measured them.
void Vazoes(const Cenario& c, const QString& token, double direto, QTextStream& out) {
    const QByteArray caminho = "/rest/v1/" + Busca(c);
    signinstate::API_KEY = QString::fromUtf8(StandinHttp().anonKey());
    signinstate::TOKEN = token;
    const QUrl base(QString::fromUtf8(StandinHttp().baseUrl()));
    const double http = Vazao([&] {
        thread_local SoqueteCru cliente(base);
        return cliente.enviar("GET", caminho, {{"Accept", "application/json"}}).status == 200;
    });
    out << ClientesContinuos << " kept-alive clients, the patient search for " << SegundosDeVazao
        << " s: " << http << " requests/s through the stand-in, " << direto
        << " transactions/s sent to the database directly: " << (direto > 0 ? http / direto : 0)
        << "x" << (direto > 0 && http >= 0.7 * direto ? "  (goal met)" : "  (GOAL MISSED)")
        << "  [load average " << Carga() << "]\n";
    out.flush();
}

// Corpos bodies of MegasPorCorpo MB at once, to REST (refused as too large) or to the storage
// (stored, then deleted).
void CorposGrandes(const Cenario& c, const QString& token, bool armazenamento, int rodada) {
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < Corpos; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            StandinHttp http;
            const QByteArray corpo(MegasPorCorpo * 1024 * 1024, 'x');
            if (armazenamento) {
                const QByteArray caminho = "exames/" + QUrl::toPercentEncoding(c.tag) + "/grande-" +
                                           QByteArray::number(rodada) + "-" +
                                           QByteArray::number(i) + ".bin";
                http.withToken("POST", "/storage/v1/object/" + caminho, token, corpo,
                               {{"Content-Type", "application/octet-stream"}});
                http.withToken("DELETE", "/storage/v1/object/" + caminho, token);
            } else {
                http.withToken("POST", "/rest/v1/pacientes", token, corpo);
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        thread->wait();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int rodadas = RodadasPedidas(app.arguments(), 3);
    StandinHttp http;
    if (!http.available()) {
        out << "no stand-in\n";
        return 1;
    }
    out << "load average at the start: " << Carga() << " (" << QThread::idealThreadCount()
        << " processors)\n";
    Cenario c;
    c.tag = "Carga " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    c.email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@carga.bench";
    StandinHttp::createUser(c.email, Senha, "Carga", {"Recepção", "Financeiro"});
    PgSession db;
    c.agenda = Rows::Agenda(db).nome(c.tag).insert();
    c.conta = Rows::ContaRecebimento(db).descricao(c.tag).insert();
    for (int i = 0; i < 40; ++i) {
        Rows::Agendamento(db, c.agenda)
            .date("2024-05-10")
            .horario(QString("%1:%2")
                         .arg(7 + i / 4, 2, 10, QChar('0'))
                         .arg((i % 4) * 15, 2, 10, QChar('0')))
            .insert();
        Rows::Paciente(db).nome(c.tag + " paciente " + QString::number(i)).insert();
    }
    Rows::LocalCep(db, "01310100").logradouro("Avenida Paulista").localidade("São Paulo").insert();
    const QString token = http.signIn(c.email, Senha);
    c.exame = "exames/" + QUrl::toPercentEncoding(c.tag) + "/laudo.pdf";
    http.withToken("POST", "/storage/v1/object/" + c.exame, token, QByteArray(200 * 1024, 'p'),
                   {{"Content-Type", "application/pdf"}});

    const double direto = VazaoDireta(c, token);

    // Each client signs in first (a password check costs far more than a read, and the program
    // does it once a day), then all of them send at once.
    const auto emParalelo = [](const std::function<void(int)>& tarefa) {
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < Clientes; ++i) {
            threads.emplace_back(QThread::create([&tarefa, i] { tarefa(i); }));
            threads.back()->start();
        }
        for (auto& thread : threads)
            thread->wait();
    };
    std::vector<QString> tokens(Clientes);
    emParalelo([&](int i) { tokens[size_t(i)] = StandinHttp().signIn(c.email, Senha); });
    std::vector<std::vector<double>> tempos(Clientes);
    std::vector<QString> falhas(Clientes);
    QElapsedTimer total;
    total.start();
    emParalelo(
        [&](int i) { Cliente(c, tokens[size_t(i)], i, tempos[size_t(i)], falhas[size_t(i)]); });
    std::vector<double> todos;
    int falhou = 0;
    for (int i = 0; i < Clientes; ++i) {
        todos.insert(todos.end(), tempos[size_t(i)].begin(), tempos[size_t(i)].end());
        if (!falhas[size_t(i)].isEmpty() && falhou++ < 3)
            out << "client " << i << ": " << falhas[size_t(i)] << "\n";
    }
    const double p99 = Percentil(todos, 0.99);
    const double maior = todos.empty() ? 0 : *std::max_element(todos.begin(), todos.end());
    out << Clientes << " paced clients, " << todos.size() << " requests in " << Ms(total)
        << " ms: p50 " << Percentil(todos, 0.5) << " ms, p99 " << p99 << " ms, slowest " << maior
        << " ms" << (p99 < 250 && maior < 1000 && falhou == 0 ? "  (goal met)" : "  (GOAL MISSED)")
        << "  [load average " << Carga() << "]\n";
    out.flush();
    Vazoes(c, token, direto, out);

    // Large bodies: the memory each round took is given back.
    const double antes = MemoriaDoServidor();
    double pico = antes;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        CorposGrandes(c, token, false, rodada);
        CorposGrandes(c, token, true, rodada);
        pico = std::max(pico, MemoriaDoServidor());
    }
    QThread::msleep(500);
    const double depois = MemoriaDoServidor();
    out << rodadas << " rounds of " << Corpos << " bodies of " << MegasPorCorpo
        << " MB (REST and storage): resident memory " << antes << " MB before, " << pico
        << " MB at most between rounds, " << depois << " MB after"
        << (depois <= antes * 1.1 ? "  (goal met)" : "  (GOAL MISSED)") << "  [load average "
        << Carga() << "]\n";
    return 0;
}
