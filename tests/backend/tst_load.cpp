#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinhttp.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <latch>
#include <memory>
#include <vector>

namespace tst_load {

// Several clients at once on loopback, each working on rows and files of its own with the mix
// of requests the program makes: every answer must be the right one, none crossed with another
// client's. With many clients, each kept-alive connection idles between its requests, and no
// request waits behind the idle ones.
class TestLoad : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void clientsAtOnce_data();
    void clientsAtOnce();

private:
    QString email;
    QString userId;
    QString tag;
};

namespace {

constexpr const char* kPassword = "senha da carga";

struct ClientRun {
    QStringList faults;   // empty when every answer was right
    qint64 slowestMs = 0; // the slowest request other than a sign-in
};

// One client's run of requests requests.
ClientRun runClient(int client, int requests, bool signIns, std::latch& signedIn,
                    const QString& email, const QString& userId, const QString& tag) {
    StandinHttp http;
    ClientRun run;
    QStringList& faults = run.faults;
    // Every client starts once all have signed in: a sign-in is a password hash at the hosted
    // cost, and the clients' first requests would otherwise be timed behind the others' hashing.
    const QString token = http.signIn(email, kPassword);
    signedIn.arrive_and_wait();
    if (token.isEmpty())
        return {{"sign-in refused"}, 0};
    const QByteArray folder = "exames/" + tag.toUtf8() + "-" + QByteArray::number(client);
    const auto expect = [&](int request, const StandinHttp::Reply& reply, int status, bool ok) {
        if (reply.status != status || !ok)
            faults << QString("client %1, request %2: %3 %4")
                          .arg(client)
                          .arg(request)
                          .arg(reply.status)
                          .arg(QString::fromUtf8(reply.body.left(200)));
    };
    QByteArray id;
    QString name;
    QElapsedTimer timer;
    for (int request = 0; request < requests; ++request) {
        if (request > 0 && request % 10 != 9)
            run.slowestMs = std::max(run.slowestMs, timer.elapsed());
        timer.start();
        const int round = request / 10;
        const QByteArray file = folder + "/exame " + QByteArray::number(round) + ".txt";
        const QByteArray fileInUrl = QUrl::toPercentEncoding(QString::fromUtf8(file), "/");
        const QByteArray content = "conteúdo " + file;
        switch (request % 10) {
        case 0: {
            name = QString("%1 cliente %2 volta %3").arg(tag).arg(client).arg(round);
            const auto reply = http.withToken(
                "POST", "/rest/v1/pacientes?select=id,nome", token,
                QJsonDocument(QJsonObject{{"nome", name}}).toJson(QJsonDocument::Compact),
                {{"Prefer", "return=representation"}});
            const QJsonObject row = reply.json().array().first().toObject();
            id = QByteArray::number(row.value("id").toInteger());
            expect(request, reply, 201, row.value("nome").toString() == name);
            break;
        }
        case 1: {
            const auto reply =
                http.withToken("GET", "/rest/v1/pacientes?select=id,nome&id=eq." + id, token);
            const QJsonArray rows = reply.json().array();
            expect(request, reply, 200,
                   rows.size() == 1 && rows[0].toObject().value("nome").toString() == name);
            break;
        }
        case 2: {
            const auto reply =
                http.withToken("PATCH", "/rest/v1/pacientes?id=eq." + id, token,
                               R"({"obs":"volta )" + QByteArray::number(round) + R"("})",
                               {{"Prefer", "return=representation"}});
            const QJsonArray rows = reply.json().array();
            expect(request, reply, 200,
                   rows.size() == 1 && rows[0].toObject().value("obs").toString() ==
                                           "volta " + QString::number(round));
            break;
        }
        case 3: {
            const auto reply = http.send("GET", "/ws/01310100/json/");
            expect(request, reply, 200,
                   reply.json().object().value("localidade").toString() == "São Paulo");
            break;
        }
        case 4: {
            const auto reply =
                http.withToken("POST", "/storage/v1/object/" + fileInUrl, token, content,
                               {{"Content-Type", "application/octet-stream"}});
            expect(request, reply, 200,
                   reply.json().object().value("Key").toString() == QString::fromUtf8(file));
            break;
        }
        case 5: {
            const auto reply =
                http.withToken("GET", "/storage/v1/object/authenticated/" + fileInUrl, token, {},
                               {{"Content-Type", "application/octet-stream"}});
            expect(request, reply, 200, reply.body == content);
            break;
        }
        case 6: {
            const auto reply = http.withToken("DELETE", "/storage/v1/object/" + fileInUrl, token,
                                              {}, {{"Content-Type", "application/octet-stream"}});
            expect(request, reply, 200, true);
            break;
        }
        case 7: {
            const auto reply = http.withToken("GET",
                                              "/rest/v1/pacientes?select=id&nome=eq." +
                                                  QUrl::toPercentEncoding(name) + "&obs=eq.volta+" +
                                                  QByteArray::number(round),
                                              token);
            const QJsonArray rows = reply.json().array();
            expect(request, reply, 200,
                   rows.size() == 1 &&
                       QByteArray::number(rows[0].toObject().value("id").toInteger()) == id);
            break;
        }
        case 8: {
            const auto reply =
                signIns ? http.send(
                              "POST", "/auth/v1/token?grant_type=password", {},
                              QJsonDocument(QJsonObject{{"email", email}, {"password", kPassword}})
                                  .toJson(QJsonDocument::Compact))
                        : http.withToken("GET", "/auth/v1/user", token);
            const QJsonObject user =
                signIns ? reply.json().object().value("user").toObject() : reply.json().object();
            expect(request, reply, 200, user.value("id").toString() == userId);
            break;
        }
        case 9: {
            const auto reply = http.withToken("DELETE", "/rest/v1/pacientes?id=eq." + id, token);
            expect(request, reply, 204, reply.body.isEmpty());
            break;
        }
        }
    }
    if (requests % 10 != 9)
        run.slowestMs = std::max(run.slowestMs, timer.elapsed());
    return run;
}

} // namespace

void TestLoad::initTestCase() {
    QVERIFY(StandinHttp().available());
    tag = "Carga " + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@load.test";
    userId = StandinHttp::createUser(email, kPassword, "Carga", {"Recepção"});
    PgSession db;
    Rows::LocalCep(db, "01310100")
        .logradouro("Avenida Paulista")
        .bairro("Bela Vista")
        .localidade("São Paulo")
        .uf("SP")
        .insert();
}

void TestLoad::clientsAtOnce_data() {
    QTest::addColumn<int>("clients");
    QTest::addColumn<int>("requests"); // per client, in rounds of ten
    // A password sign-in in every round, or the signed-in user read instead. Two hundred
    // sign-ins at once are two hundred password hashes of the hosted cost for the processors:
    // work, not a wait behind idle connections, and no clinic's desks sign in every few requests.
    QTest::addColumn<bool>("signIns");

    QTest::newRow("a few clients, many requests") << 8 << 500 << true;
    QTest::newRow("200 clients") << 200 << 20 << false;
}

void TestLoad::clientsAtOnce() {
    QFETCH(int, clients);
    QFETCH(int, requests);
    QFETCH(bool, signIns);
    std::vector<ClientRun> runs(static_cast<size_t>(clients));
    std::vector<std::unique_ptr<QThread>> threads;
    std::latch signedIn(clients);
    for (int client = 0; client < clients; ++client) {
        threads.emplace_back(QThread::create([&, client] {
            runs[size_t(client)] =
                runClient(client, requests, signIns, signedIn, email, userId, tag);
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        QVERIFY(thread->wait(QDeadlineTimer(std::chrono::minutes(2))));

    QStringList all;
    qint64 slowest = 0;
    for (const auto& run : runs) {
        all << run.faults.mid(0, 5);
        slowest = std::max(slowest, run.slowestMs);
    }
    QVERIFY2(all.isEmpty(), qPrintable(all.join('\n')));
    // Behind idle connections a request would wait seconds (their keep-alive time).
    QVERIFY2(slowest < 3000, qPrintable(QString("slowest request: %1 ms").arg(slowest)));
    // Every client cleaned up after itself: nothing of the run is left.
    PgSession db;
    QCOMPARE(db.scalar("select count(*) from pacientes where nome like $1", {tag + '%'}), "0");
    QCOMPARE(
        db.scalar("select count(*) from storage.objects where name like $1", {tag.toUtf8() + '%'}),
        "0");
}

VESMA_TEST_GUILESS_MAIN(TestLoad)

} // namespace tst_load

#include "tst_load.moc"
