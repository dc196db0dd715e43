// The stand-in under a clinic's load, each figure printed with the machine's load average:
// - 200 clients at once, each on a kept-alive connection, sending the program's reads with one
//   upsert in ten, one request every 100 ms (50 to 150), timed one by one (goals: the 99th
//   percentile under 250 ms, none over a second);
// - 50 kept-alive clients sending the patient search as fast as they are answered, against the
//   same transactions (BEGIN, the caller's settings, the statement, COMMIT) sent to the database
//   directly by as many threads for as long, timed by the same clock (goal: at least 0.7 of that
//   throughput);
// - rounds of eight 60 MB bodies at once, to REST and to the storage (goal: the server's resident
//   memory back within a tenth of where it started);
// - eight 60 MB uploads of text without blank lines at once, beside a read on a fresh connection
//   every half second (goal: each read answered within a second);
// - sixteen of those uploads at once, the server's resident memory read every 20 ms (goal: under
//   200 MB while they arrive);
// - the bucket's root listed among 55,000 objects (goal: under 0.3 s).
// Given back ends as NAME=DATA_FOLDER (scripts/benchmark-standin-load gives this commit's, and
// with --old an older commit's as well), the program runs itself against each in turn, --runs N
// times, the order swapped each time so that both meet the same machine, and prints each
// figure's median per back end beside the median load average: compare commits in one sitting;
// on a machine busy with other work the figures say little. Not a test.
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
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

constexpr int Clientes = 200;
constexpr int PedidosPorCliente = 50;
constexpr int ClientesContinuos = 50;
constexpr int SegundosDeVazao = 5;
constexpr int Corpos = 8;
constexpr int RodadasDeCorpos = 3;
constexpr qsizetype MegasPorCorpo = 60;
constexpr int ObjetosNoBalde = 55000;
constexpr int Listagens = 5;
// Far longer than the program waits for a reply: a server that holds large bodies shows how long
// it takes, rather than uploads given up.
constexpr int EsperaPorCorpo = 10 * 60 * 1000;
constexpr const char* Senha = "senha da carga";

struct Cenario {
    QString email;
    QString tag;
    QString agenda;
    QString conta;    // the registered account of the statement lines; empty on a back end whose
                      // lines name none (an older commit's)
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

// A figure's goal, in the figure's unit.
struct Meta {
    bool abaixo = true; // under limite; else at least limite
    double limite = 0;

    bool cumprida(double valor) const { return abaixo ? valor < limite : valor >= limite; }
};

// One figure, in the line a comparing run reads back:
// "NAME: VALUE UNIT  (goal under|at least LIMIT UNIT: met|MISSED)  [load average LOAD]".
void Figura(QTextStream& out, const QString& nome, double valor, const QString& unidade,
            std::optional<Meta> meta = {}) {
    out << nome << ": " << valor << ' ' << unidade;
    if (meta)
        out << "  (goal " << (meta->abaixo ? "under " : "at least ") << meta->limite << ' '
            << unidade << ": " << (meta->cumprida(valor) ? "met" : "MISSED") << ')';
    out << "  [load average " << Carga() << "]\n";
    out.flush();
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
            QJsonObject linha{
                {"banco", c.tag},       {"fitid", QString("c%1-%2").arg(numero).arg(pedido % 20)},
                {"data", "2024-05-10"}, {"descricao", "Carga"},
                {"documento", "1"},     {"valor", 1.5}};
            QByteArray chave = "banco,agencia,numero,descricao_chave,fitid,documento,data,valor,"
                               "ocorrencia";
            if (!c.conta.isEmpty()) {
                linha.insert("conta_id", c.conta.toLongLong());
                chave.prepend("conta_id,");
            }
            reply = http.withToken("POST", "/rest/v1/extrato?on_conflict=" + chave + "&select=id",
                                   token,
                                   QJsonDocument(QJsonArray{linha}).toJson(QJsonDocument::Compact),
                                   {{"Prefer", "resolution=ignore-duplicates"}});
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
// the signed-in user, with the role's settings. The stand-in's idle connections are closed first,
// so that both sets fit in the database's limit (it opens them again as it needs them, as after a
// database restart): a second run against the same back end found them all held.
double VazaoDireta(const Cenario& c, const QString& token, PgSession& db) {
    db.exec("select pg_terminate_backend(pid) from pg_stat_activity where usename = 'standin' "
            "and state = 'idle'");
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
void Vazoes(const Cenario& c, double direto, QTextStream& out) {
    const QByteArray caminho = "/rest/v1/" + Busca(c);
    const QUrl base(QString::fromUtf8(StandinHttp().baseUrl()));
    const double http = Vazao([&] {
        thread_local SoqueteCru cliente(base);
        return cliente.enviar("GET", caminho, {{"Accept", "application/json"}}).status == 200;
    });
    const QString quem = QString::number(ClientesContinuos) + " kept-alive clients";
    Figura(out, quem + ", the patient search through the stand-in", http, "requests/s");
    Figura(out, quem + ", the same transactions sent to the database directly", direto,
           "transactions/s");
    Figura(out, quem + ", through the stand-in against directly", direto > 0 ? http / direto : 0,
           "x", Meta{false, 0.7});
}

enum class Destino { Rest, Armazenamento };

// What the server did while large bodies arrived.
struct Enquanto {
    double lentidao = 0; // its slowest answer to a read on a fresh connection, in ms
    double memoria = 0;  // the most resident memory it held, in MB
    double duracao = 0;  // until the last body was answered, in ms
    QStringList erradas; // answers other than the one expected
};

// quantos bodies at once, to REST (refused as too large) or to the storage (stored as nome-<i>,
// then deleted); meanwhile a read on a fresh connection every half second, as another desk's,
// and the server's memory every 20 ms.
Enquanto CorposGrandes(const Cenario& c, const QString& token, const QByteArray& corpo, int quantos,
                       Destino destino, const QByteArray& nome) {
    Enquanto visto;
    std::mutex guarda;
    const auto errada = [&](const QString& qual, const StandinHttp::Reply& resposta) {
        const std::lock_guard trava(guarda);
        visto.erradas << QString("%1: %2 %3")
                             .arg(qual)
                             .arg(resposta.status)
                             .arg(resposta.error + QString::fromUtf8(resposta.body.left(200)));
    };
    std::atomic<int> feitos = 0;
    QElapsedTimer relogio;
    relogio.start();
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < quantos; ++i) {
        threads.emplace_back(QThread::create([&, i] {
            StandinHttp http;
            const QByteArray caminho = "/storage/v1/object/exames/" +
                                       QUrl::toPercentEncoding(c.tag) + "/" + nome + "-" +
                                       QByteArray::number(i);
            const QByteArray cabeca =
                destino == Destino::Armazenamento
                    ? http.rawHead("POST", caminho, token) + "Content-Type: text/plain\r\n"
                    : http.rawHead("POST", "/rest/v1/pacientes", token) +
                          "Content-Type: application/json\r\n";
            const StandinHttp::Reply resposta =
                http.sendRaw(cabeca + "Content-Length: " + QByteArray::number(corpo.size()) +
                                 "\r\nConnection: close\r\n\r\n" + corpo,
                             EsperaPorCorpo);
            {
                const std::lock_guard trava(guarda);
                visto.duracao = std::max(visto.duracao, double(relogio.nsecsElapsed()) / 1e6);
            }
            if (resposta.status != (destino == Destino::Armazenamento ? 200 : 413))
                errada(nome + "-" + QByteArray::number(i), resposta);
            if (destino == Destino::Armazenamento)
                http.withToken("DELETE", caminho, token);
            ++feitos;
        }));
        threads.back()->start();
    }
    const QUrl base(QString::fromUtf8(StandinHttp().baseUrl()));
    const QByteArray busca = "/rest/v1/" + Busca(c);
    std::unique_ptr<QThread> leitor(QThread::create([&] {
        for (qint64 proxima = 0;; proxima += 500) {
            while (feitos < quantos && relogio.elapsed() < proxima)
                QThread::msleep(10);
            if (feitos == quantos)
                return;
            QElapsedTimer um;
            um.start();
            SoqueteCru novo(base);
            const SoqueteCru::Resposta resposta = novo.enviar(
                "GET", busca, {{"Accept", "application/json"}, {"Connection", "close"}});
            visto.lentidao = std::max(visto.lentidao, double(um.nsecsElapsed()) / 1e6);
            if (resposta.status != 200)
                errada("a read", {resposta.status, resposta.corpo, {}, {}});
        }
    }));
    leitor->start();
    while (feitos < quantos) {
        visto.memoria = std::max(visto.memoria, MemoriaDoServidor());
        QThread::msleep(20);
    }
    for (auto& thread : threads)
        thread->wait();
    leitor->wait();
    return visto;
}

// The answers other than the one expected, a line each.
void Erradas(QTextStream& out, const Enquanto& visto) {
    for (const QString& errada : visto.erradas)
        out << "  answered wrongly, " << errada << '\n';
}

// Lines of a text export, none of them empty, MegasPorCorpo MB in all.
QByteArray TextoSemLinhaVazia() {
    QByteArray texto;
    texto.reserve(MegasPorCorpo * 1024 * 1024);
    for (int i = 0; texto.size() < MegasPorCorpo * 1024 * 1024; ++i)
        texto += "linha " + QByteArray::number(i).rightJustified(8, '0') +
                 " do exame: 0,12;0,25;0,50;1,00\n";
    return texto.left(MegasPorCorpo * 1024 * 1024);
}

// The bucket's root listed among ObjetosNoBalde objects (put in and taken out here), Listagens
// times: the median in ms.
double ListagemDaRaiz(const Cenario& c, const QString& token, PgSession& db, QTextStream& out) {
    db.exec("insert into storage.objects (bucket_id, name, metadata) select 'exames', $1 || '/' "
            "|| (i % 500) || '/' || i || '.pdf', '{}'::jsonb from generate_series(1, $2::int) i",
            {c.tag + " muitos", QString::number(ObjetosNoBalde)});
    db.exec("analyze storage.objects");
    QList<double> tempos;
    for (int i = 0; i < Listagens; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        const StandinHttp::Reply resposta = StandinHttp().withToken(
            "POST", "/storage/v1/object/list/exames", token, R"({"prefix":"","limit":100})");
        tempos << Ms(relogio);
        if (resposta.status != 200)
            out << "  the root listing answered " << resposta.status << ' '
                << QString::fromUtf8(resposta.body.left(200)) << '\n';
    }
    db.exec("delete from storage.objects where bucket_id = 'exames' and name like $1 || '/%'",
            {c.tag + " muitos"});
    return Mediana(tempos);
}

// One run against the back end of VESMA_TEST_BACKEND.
int Medir(QTextStream& out) {
    StandinHttp http;
    if (!http.available()) {
        out << "no stand-in\n";
        return 1;
    }
    out << "load average at the start: " << Carga() << " (" << QThread::idealThreadCount()
        << " processors)\n";
    out.flush();
    Cenario c;
    c.tag = "Carga " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    c.email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@carga.bench";
    StandinHttp::createUser(c.email, Senha, "Carga", {"Recepção", "Financeiro"});
    PgSession db;
    c.agenda = Rows::Agenda(db).nome(c.tag).insert();
    if (db.scalar("select count(*) from information_schema.columns where table_schema = 'public' "
                  "and table_name = 'extrato' and column_name = 'conta_id'") == "1")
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
    signinstate::API_KEY = QString::fromUtf8(http.anonKey());
    signinstate::TOKEN = token;
    c.exame = "exames/" + QUrl::toPercentEncoding(c.tag) + "/laudo.pdf";
    http.withToken("POST", "/storage/v1/object/" + c.exame, token, QByteArray(200 * 1024, 'p'),
                   {{"Content-Type", "application/pdf"}});

    Vazoes(c, VazaoDireta(c, token, db), out);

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
    emParalelo(
        [&](int i) { Cliente(c, tokens[size_t(i)], i, tempos[size_t(i)], falhas[size_t(i)]); });
    std::vector<double> todos;
    int falhou = 0;
    for (int i = 0; i < Clientes; ++i) {
        todos.insert(todos.end(), tempos[size_t(i)].begin(), tempos[size_t(i)].end());
        if (!falhas[size_t(i)].isEmpty() && falhou++ < 3)
            out << "  client " << i << ": " << falhas[size_t(i)] << "\n";
    }
    const QString pacientes = QString::number(Clientes) + " paced clients";
    Figura(out, pacientes + ", the 99th percentile", Percentil(todos, 0.99), "ms", Meta{true, 250});
    Figura(out, pacientes + ", the slowest",
           todos.empty() ? 0 : *std::max_element(todos.begin(), todos.end()), "ms",
           Meta{true, 1000});
    Figura(out, pacientes + ", answered wrongly", falhou, "clients", Meta{true, 1});

    // Large bodies: the memory each round took is given back.
    const QByteArray repetido(MegasPorCorpo * 1024 * 1024, 'x');
    const QString rodadas = QString("%1 rounds of %2 bodies of %3 MB at once (REST and storage)")
                                .arg(RodadasDeCorpos)
                                .arg(Corpos)
                                .arg(MegasPorCorpo);
    const double antes = MemoriaDoServidor();
    double pico = antes;
    for (int rodada = 0; rodada < RodadasDeCorpos; ++rodada) {
        for (const Destino destino : {Destino::Rest, Destino::Armazenamento}) {
            const Enquanto visto = CorposGrandes(c, token, repetido, Corpos, destino,
                                                 "grande-" + QByteArray::number(rodada));
            Erradas(out, visto);
            pico = std::max(pico, visto.memoria);
        }
    }
    QThread::msleep(500);
    Figura(out, rodadas + ", resident memory before", antes, "MB");
    Figura(out, rodadas + ", resident memory at most", pico, "MB");
    Figura(out, rodadas + ", resident memory after against before",
           antes > 0 ? MemoriaDoServidor() / antes : 0, "x", Meta{true, 1.1});

    const QByteArray texto = TextoSemLinhaVazia();
    const QString textos = QString("%1 uploads of %2 MB of text without blank lines at once")
                               .arg(Corpos)
                               .arg(MegasPorCorpo);
    const Enquanto texto8 = CorposGrandes(c, token, texto, Corpos, Destino::Armazenamento, "texto");
    Erradas(out, texto8);
    Figura(out, textos + ", all answered in", texto8.duracao, "ms");
    Figura(out, textos + ", the slowest read on a fresh connection every 0.5 s beside them",
           texto8.lentidao, "ms", Meta{true, 1000});
    const Enquanto muitos =
        CorposGrandes(c, token, texto, 2 * Corpos, Destino::Armazenamento, "memoria");
    Erradas(out, muitos);
    Figura(out,
           QString("%1 uploads of %2 MB at once, resident memory at most while they arrive")
               .arg(2 * Corpos)
               .arg(MegasPorCorpo),
           muitos.memoria, "MB", Meta{true, 200});
    Figura(out, QString("the bucket's root listed among %1 objects").arg(ObjetosNoBalde),
           ListagemDaRaiz(c, token, db, out), "ms", Meta{true, 300});
    return 0;
}

// A back end the figures are compared on: what its runs gave, by figure.
struct Lado {
    struct Medidas {
        QString unidade;
        std::optional<Meta> meta;
        QList<double> valores;
        QList<double> cargas;
    };

    QString nome;
    QString pasta; // its data folder
    QMap<QString, Medidas> figuras;
};

// One run of this program against lado's back end, its lines echoed as they come under the back
// end's name, its figures kept (in the order first met, in ordem); false when it failed.
bool Rodar(Lado& lado, int rodada, QStringList& ordem, QTextStream& out) {
    static const QRegularExpression figura(
        R"(^(.+?): (\S+) (\S+)(?:  \(goal (under|at least) (\S+) .*\))?  \[load average (\S+)\]$)");
    QProcess filho;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("VESMA_TEST_BACKEND", lado.pasta);
    filho.setProcessEnvironment(ambiente);
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    filho.start(QCoreApplication::applicationFilePath(), {});
    const QString quem = QString("[%1, run %2] ").arg(lado.nome).arg(rodada + 1);
    for (;;) {
        while (filho.canReadLine()) {
            const QString linha = QString::fromUtf8(filho.readLine()).chopped(1);
            out << quem << linha << '\n';
            out.flush();
            const QRegularExpressionMatch lida = figura.match(linha);
            if (!lida.hasMatch())
                continue;
            Lado::Medidas& medidas = lado.figuras[lida.captured(1)];
            medidas.unidade = lida.captured(3);
            if (lida.hasCaptured(4))
                medidas.meta = Meta{lida.captured(4) == "under", lida.captured(5).toDouble()};
            medidas.valores << lida.captured(2).toDouble();
            medidas.cargas << lida.captured(6).toDouble();
            if (!ordem.contains(lida.captured(1)))
                ordem << lida.captured(1);
        }
        if (filho.state() == QProcess::NotRunning)
            break;
        filho.waitForReadyRead(-1);
    }
    return filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0;
}

// rodadas runs against each back end, the order swapped each time, then each figure's median
// per back end, with the median load average of the moments it was taken.
int Comparar(QList<Lado> lados, int rodadas, QTextStream& out) {
    QStringList ordem;
    for (int rodada = 0; rodada < rodadas; ++rodada) {
        for (qsizetype i = 0; i < lados.size(); ++i) {
            Lado& lado = lados[rodada % 2 == 0 ? i : lados.size() - 1 - i];
            if (!Rodar(lado, rodada, ordem, out)) {
                out << lado.nome << ": the run failed\n";
                return 1;
            }
        }
    }
    out << "\nmedians of " << rodadas << " runs each, the load average's beside them:\n";
    for (const QString& nome : ordem) {
        out << nome << '\n';
        for (const Lado& lado : lados) {
            const auto medidas = lado.figuras.constFind(nome);
            if (medidas == lado.figuras.cend())
                continue;
            const double valor = Mediana(medidas->valores);
            out << "    " << lado.nome << ": " << valor << ' ' << medidas->unidade
                << "  [load average " << Mediana(medidas->cargas) << ']';
            if (medidas->meta)
                out << "  goal " << (medidas->meta->abaixo ? "under " : "at least ")
                    << medidas->meta->limite << ": "
                    << (medidas->meta->cumprida(valor) ? "met" : "MISSED");
            out << '\n';
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QList<Lado> lados;
    for (const QString& argumento : app.arguments().mid(1)) {
        if (argumento.contains('='))
            lados.append({argumento.section('=', 0, 0), argumento.section('=', 1), {}});
    }
    return lados.isEmpty() ? Medir(out) : Comparar(lados, RodadasPedidas(app.arguments(), 3), out);
}
