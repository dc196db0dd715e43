// The read routine against a recording back end that caps its replies as a hosted project does:
// the requests a list takes, in what order they go, and what the caller gets.
#include "core/copiarpaginas.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/servidorcomteto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

namespace tst_leitura {

namespace {

// Rows with ids 1..n.
QByteArray Linhas(int n) {
    QJsonArray linhas;
    for (int id = 1; id <= n; ++id)
        linhas.append(QJsonObject{{"id", id}, {"nome", QString("linha %1").arg(id)}});
    return QJsonDocument(linhas).toJson(QJsonDocument::Compact);
}

QList<qint64> Ids(const QByteArray& corpo) {
    QList<qint64> ids;
    for (const QJsonValue& linha : QJsonDocument::fromJson(corpo).array())
        ids << linha.toObject().value("id").toInteger();
    return ids;
}

QList<qint64> DeAte(qint64 de, qint64 ate) {
    QList<qint64> ids;
    for (qint64 id = de; id <= ate; ++id)
        ids << id;
    return ids;
}

} // namespace

class TestLeitura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pages_data();
    void pages();
    void laterPagesGoTogether();
    void laterPagesGoOnTheFirstHead();
    void aRefusedPageRefusesTheRead();
    void aRowMetOnTwoPagesIsKeptOnce();
    void pagesAnsweredLastFirstKeepTheirOrder();
    void aReplyWithoutRangeIsTheWholeList();
    void readsTogether();
    void aWindowsReads_data();
    void aWindowsReads();
    void aCopysShortPageIsCompleted();

private:
    // The back end the reads go to.
    template <class Servidor> Servidor& apontar(std::unique_ptr<Servidor> novo) {
        signinstate::CONFIG_URL = novo->url();
        Servidor& servidor = *novo;
        servidor_.reset(novo.release());
        return servidor;
    }
    std::unique_ptr<QObject> servidor_;
};

void TestLeitura::init() {
    ResetRunState();
    Dialogs::setTestMode(true);
    signinstate::API_KEY = "anon-key";
    signinstate::TOKEN = "tok.en";
}

void TestLeitura::cleanup() {
    servidor_.reset();
    Dialogs::setTestMode(false);
}

void TestLeitura::pages_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QString>("query");
    QTest::addColumn<qint64>("first"); // the caller's window
    QTest::addColumn<qint64>("rows");  // -1: to the end
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QStringList>("requests"); // target and Range of each
    const QString t = "/rest/v1/t?select=*&order=id";
    QTest::newRow("no rows") << 0 << 1000 << "t?select=*" << 0LL << -1LL << QList<qint64>{}
                             << QStringList{t + " "};
    QTest::newRow("under the cap")
        << 3 << 1000 << "t?select=*" << 0LL << -1LL << DeAte(1, 3) << QStringList{t + " "};
    QTest::newRow("exactly the cap")
        << 7 << 7 << "t?select=*" << 0LL << -1LL << DeAte(1, 7) << QStringList{t + " "};
    QTest::newRow("2,500 rows under a cap of 1,000")
        << 2500 << 1000 << "t?select=*" << 0LL << -1LL << DeAte(1, 2500)
        << QStringList{t + " ", t + " 1000-1999", t + " 2000-2499"};
    QTest::newRow("the caller's order, then the id")
        << 9 << 7 << "t?select=*&order=nome.desc&a=eq.1" << 0LL << -1LL << DeAte(1, 9)
        << QStringList{"/rest/v1/t?select=*&order=nome.desc,id&a=eq.1 ",
                       "/rest/v1/t?select=*&order=nome.desc,id&a=eq.1 7-8"};
    QTest::newRow("an order ending in the id keeps it")
        << 2 << 7 << "t?order=id.desc" << 0LL << -1LL << DeAte(1, 2)
        << QStringList{"/rest/v1/t?order=id.desc "};
    QTest::newRow("a stock page of 25 under a cap of 7")
        << 60 << 7 << "t?select=*" << 25LL << 25LL << DeAte(26, 50)
        << QStringList{t + " 25-49", t + " 32-38", t + " 39-45", t + " 46-49"};
    QTest::newRow("the last stock page, short")
        << 60 << 7 << "t?select=*" << 50LL << 25LL << DeAte(51, 60)
        << QStringList{t + " 50-74", t + " 57-59"};
    QTest::newRow("limit=100 under a cap of 7")
        << 250 << 7 << "t?select=*&limit=100" << 0LL << -1LL << DeAte(1, 100) << [&] {
               QStringList r{t + " 0-99"};
               for (int p = 7; p < 100; p += 7)
                   r << t + QString(" %1-%2").arg(p).arg(std::min(p + 6, 99));
               return r;
           }();
    QTest::newRow("a function: no order, its own rows")
        << 9 << 7 << "rpc/f?x=1" << 0LL << -1LL << DeAte(1, 9)
        << QStringList{"/rest/v1/rpc/f?x=1 ", "/rest/v1/rpc/f?x=1 7-8"};
}

// Each list comes whole, in as many requests as the cap needs: the first counted, the others
// naming their rows.
void TestLeitura::pages() {
    QFETCH(int, stored);
    QFETCH(int, cap);
    QFETCH(QString, query);
    QFETCH(qint64, first);
    QFETCH(qint64, rows);
    QFETCH(QList<qint64>, ids);
    QFETCH(QStringList, requests);
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(stored), cap));
    TJanelaDeLeitura janela{first, std::nullopt};
    if (rows >= 0)
        janela.linhas = rows;
    const RestResponse r = Ler(query, "id", janela);
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), ids);
    QStringList sent;
    for (qsizetype i = 0; i < server.pedidos.size(); ++i) {
        const auto request = RecordingServer::parse(server.pedidos[i]);
        sent << QString::fromUtf8(request.target + ' ' + request.headers.value("range"));
        QCOMPARE(request.headers.value("prefer"), i == 0 ? "count=exact" : "");
    }
    QCOMPARE(sent, requests);
}

// The pages after the first go out before any of them is answered: a server that holds its
// replies until both have come still answers the read.
void TestLeitura::laterPagesGoTogether() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(2500), 1000));
    server.segurar(2, 1);
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body).size(), 2500);
    QCOMPARE(server.pedidos.size(), 3);
}

// The pages after the first go out as soon as the first reply's head has named the total, not
// after its body: a server that sends that body only once they have come still answers the read,
// every row once and in order.
void TestLeitura::laterPagesGoOnTheFirstHead() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(2500), 1000));
    server.segurarCorpo(2);
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), DeAte(1, 2500));
    QCOMPARE(server.pedidos.size(), 3);
}

// Page 2 of 3 refused: the read is refused with its reply, and no row is handed over.
void TestLeitura::aRefusedPageRefusesTheRead() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(20), 7));
    const QByteArray recusa = R"({"code":"57014","message":"canceling statement"})";
    server.responderAoIntervalo("7-13", 500, recusa);
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 500);
    QCOMPARE(r.body, recusa);
}

// A row added elsewhere between two pages pushes the last row of the first onto the second:
// it is kept once, and none is lost.
void TestLeitura::aRowMetOnTwoPagesIsKeptOnce() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(10), 7));
    QJsonArray segunda;
    for (int id = 7; id <= 10; ++id)
        segunda.append(QJsonObject{{"id", id}});
    server.responderAoIntervalo("7-9", 200, QJsonDocument(segunda).toJson(QJsonDocument::Compact));
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), DeAte(1, 10));
}

// The later pages answered last first, one of them holding a row of the page before it (added
// elsewhere meanwhile): the rows come in the list's order, that row once.
void TestLeitura::pagesAnsweredLastFirstKeepTheirOrder() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(20), 7));
    QJsonArray terceira;
    for (int id = 13; id <= 20; ++id)
        terceira.append(QJsonObject{{"id", id}});
    server.responderAoIntervalo("14-19", 200,
                                QJsonDocument(terceira).toJson(QJsonDocument::Compact));
    server.segurarAoContrario(2, 1);
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), DeAte(1, 20));
}

// A back end (or a test's recorded reply) that names no range gave the list as it is, body and
// all: not one request more.
void TestLeitura::aReplyWithoutRangeIsTheWholeList() {
    const QByteArray lista = R"([{"id":1},{"id":1}])";
    auto& server = apontar(std::make_unique<RecordingServer>());
    server.answer(200, lista);
    const RestResponse r = Ler("t?id=eq.1");
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, lista);
    QCOMPARE(server.requests.size(), 1);
}

// Two reads together: both first requests travel before either is answered, and each gets its
// own rows, pages included.
void TestLeitura::readsTogether() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(10), 7));
    server.segurar(2);
    TLeituraEmCurso a("a");
    TLeituraEmCurso b("b");
    LerJuntas({&a, &b});
    QCOMPARE(Ids(a.resposta().body), DeAte(1, 10));
    QCOMPARE(Ids(b.resposta().body), DeAte(1, 10));
    QCOMPARE(server.pedidos.size(), 4);
}

// A window's reads: every one sent before any is answered, then each reply handed to its own
// handler in the window's order; a handler that stops ends the handling; a sign-in lost for any
// of them opens the login dialog once and hands none over.
void TestLeitura::aWindowsReads_data() {
    QTest::addColumn<QList<int>>("status");    // the replies to a, b and c
    QTest::addColumn<int>("para");             // the handler that stops the handling, -1 none
    QTest::addColumn<QStringList>("tratadas"); // "<read> <status>", in the order handled
    QTest::addColumn<int>("logins");
    QTest::newRow("all, in the window's order")
        << QList<int>{200, 200, 200} << -1 << QStringList{"a 200", "b 200", "c 200"} << 0;
    QTest::newRow("a refusal goes to its handler")
        << QList<int>{200, 500, 200} << -1 << QStringList{"a 200", "b 500", "c 200"} << 0;
    QTest::newRow("a handler stops the rest")
        << QList<int>{200, 200, 200} << 1 << QStringList{"a 200", "b 200"} << 0;
    QTest::newRow("sign-in lost for two: one login")
        << QList<int>{401, 200, 401} << -1 << QStringList{} << 1;
    QTest::newRow("auth service's bad_jwt")
        << QList<int>{200, 403, 200} << -1 << QStringList{} << 1;
}

void TestLeitura::aWindowsReads() {
    QFETCH(QList<int>, status);
    QFETCH(int, para);
    QFETCH(QStringList, tratadas);
    QFETCH(int, logins);
    auto& server = apontar(std::make_unique<RecordingServer>());
    const QList<QByteArray> nomes{"a", "b", "c"};
    for (qsizetype i = 0; i < nomes.size(); ++i)
        server.answerPath(nomes[i], status[i],
                          status[i] == 403 ? R"({"error_code":"bad_jwt"})" : QByteArray("[]"));
    server.holdUntil(3);
    int relogins = 0;
    SetReloginHandler([&relogins] { ++relogins; });
    QStringList handled;
    QList<TLeituraJunta> leituras;
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        leituras << TLeituraJunta{QString::fromUtf8(nomes[i]), [&, i](const RestResponse& r) {
                                      handled << QString::fromUtf8(nomes[i] + ' ' +
                                                                   QByteArray::number(r.status));
                                      return i != para;
                                  }};
    }
    const bool todas = LerJuntas(leituras);
    SetReloginHandler({});
    QVERIFY(!server.holdExpired());
    QCOMPARE(handled, tratadas);
    QCOMPARE(relogins, logins);
    QCOMPARE(todas, para < 0 && logins == 0);
    // Warnings of the refusals are the handlers' to give: none comes from the routine.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

// The local copy asks pages of LinhasPorPagina rows: under a cap of 7 each page is completed
// before it is written, and the copy ends at the end of the list, not at the first reply the
// cap cut short.
void TestLeitura::aCopysShortPageIsCompleted() {
    apontar(std::make_unique<ServidorComTeto>(Linhas(LinhasPorPagina + 20), 7));
    QList<qint64> ids;
    QList<qsizetype> paginas;
    QVERIFY(CopiarPaginasAteOFim("t?order=id.asc", "t", [&](const QByteArray& corpo) {
        const QList<qint64> pagina = Ids(corpo);
        ids << pagina;
        paginas << pagina.size();
        return pagina.size();
    }));
    QCOMPARE(paginas, (QList<qsizetype>{LinhasPorPagina, 20}));
    QCOMPARE(ids, DeAte(1, LinhasPorPagina + 20));
}

VESMA_TEST_MAIN(TestLeitura)

} // namespace tst_leitura

#include "tst_leitura.moc"
