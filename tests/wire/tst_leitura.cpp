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

#include <algorithm>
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

// The ids of a read as its caller gets them: from the reply's body, or from each page's rows as
// the read hands them on.
QList<qint64> IdsDaLeitura(const QString& consulta, bool linhasDeCadaPagina,
                           const TJanelaDeLeitura& janela = {}) {
    if (!linhasDeCadaPagina) {
        const RestResponse r = Ler(consulta, "id", janela);
        return r.status == 200 ? Ids(r.body) : QList<qint64>{-r.status};
    }
    TLeituraEmCurso leitura(consulta, "id", janela);
    QList<qint64> ids;
    leitura.entregarCadaPagina([&](QJsonArray pagina) {
        for (const QJsonValue& linha : pagina)
            ids << linha.toObject().value("id").toInteger();
    });
    const RestResponse r = leitura.resposta();
    return r.status == 200 ? ids : QList<qint64>{-r.status};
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
    void firstPagesGoTogether_data();
    void firstPagesGoTogether();
    void aPeriodOfKnownRowsSendsTheirPagesAtOnce();
    void aRefusedPageRefusesTheRead();
    void aRowMetOnTwoPagesIsKeptOnce_data();
    void aRowMetOnTwoPagesIsKeptOnce();
    void aPageSentAheadPastTheEndEndsTheRead_data();
    void aPageSentAheadPastTheEndEndsTheRead();
    void theRowsAfterTheLastKept_data();
    void theRowsAfterTheLastKept();
    void aKeylessReadCutIsRefused();
    void pagesAnsweredLastFirstKeepTheirOrder();
    void longPagesReadAside_data();
    void longPagesReadAside();
    void aReplyWithoutRangeIsTheWholeList();
    void readsTogether();
    void aWindowsReads_data();
    void aWindowsReads();
    void aCopysPagesUnderALowerCap();
    void aCopysNextPageFollowsItsLastRow();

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
    // Each page after the first from the last row of the one before, which it must repeat.
    QTest::newRow("2,500 rows under a cap of 1,000")
        << 2500 << 1000 << "t?select=*" << 0LL << -1LL << DeAte(1, 2500)
        << QStringList{t + " ", t + " 999-1998", t + " 1998-2997"};
    // The count foresaw a full last page: the page after it, sent with the others, ends the list.
    QTest::newRow("rows filling the last page")
        << 19 << 7 << "t?select=*" << 0LL << -1LL << DeAte(1, 19)
        << QStringList{t + " ", t + " 6-12", t + " 12-18", t + " 18-24"};
    QTest::newRow("the caller's order, then the id")
        << 9 << 7 << "t?select=*&order=nome.desc&a=eq.1" << 0LL << -1LL << DeAte(1, 9)
        << QStringList{"/rest/v1/t?select=*&order=nome.desc,id&a=eq.1 ",
                       "/rest/v1/t?select=*&order=nome.desc,id&a=eq.1 6-12"};
    QTest::newRow("an order ending in the id keeps it")
        << 2 << 7 << "t?order=id.desc" << 0LL << -1LL << DeAte(1, 2)
        << QStringList{"/rest/v1/t?order=id.desc "};
    // The order's columns are read from each page's last row.
    QTest::newRow("a select naming its columns gets the order's")
        << 2 << 7 << "t?select=nome,x:y,z(id)&order=data.desc" << 0LL << -1LL << DeAte(1, 2)
        << QStringList{"/rest/v1/t?select=nome,x:y,z(id),data,id&order=data.desc,id "};
    QTest::newRow("a stock page of 25 under a cap of 7")
        << 60 << 7 << "t?select=*" << 25LL << 25LL << DeAte(26, 50)
        << QStringList{t + " 25-49", t + " 31-37", t + " 37-43", t + " 43-49"};
    QTest::newRow("the last stock page, short")
        << 60 << 7 << "t?select=*" << 50LL << 25LL << DeAte(51, 60)
        << QStringList{t + " 50-74", t + " 56-62"};
    QTest::newRow("limit=100 under a cap of 7")
        << 250 << 7 << "t?select=*&limit=100" << 0LL << -1LL << DeAte(1, 100) << [&] {
               QStringList r{t + " 0-99"};
               for (int p = 6; p < 96; p += 6)
                   r << t + QString(" %1-%2").arg(p).arg(p + 6);
               return r << t + " 96-99";
           }();
    QTest::newRow("a function in the caller's order, keyed")
        << 9 << 7 << "rpc/f?x=1&order=nome" << 0LL << -1LL << DeAte(1, 9)
        << QStringList{"/rest/v1/rpc/f?x=1&order=nome,id ",
                       "/rest/v1/rpc/f?x=1&order=nome,id 6-12"};
    QTest::newRow("a function in its own order, whole")
        << 5 << 7 << "rpc/f?x=1" << 0LL << -1LL << DeAte(1, 5)
        << QStringList{"/rest/v1/rpc/f?x=1 "};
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
    // Handed on page by page as they were read, the same rows, each once.
    QCOMPARE(IdsDaLeitura(query, true, janela), ids);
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

// A period's list sends the two pages after its first with it, taking the hosted cap of 1,000:
// all three reach a server that holds its replies until they have come. At that cap they are
// kept and the rest goes on the first reply's head; under another they are dropped there and the
// rest follows the first reply's last row. Every row comes once.
void TestLeitura::firstPagesGoTogether_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("cap");
    QTest::addColumn<QStringList>("ranges"); // of each request, sorted
    const QStringList juntas{"", "999-1998", "1998-2997"};
    QTest::newRow("5,000 rows at the hosted cap")
        << 5000 << 1000 << juntas + QStringList{"2997-3996", "3996-4995", "4995-5994"};
    QTest::newRow("20 rows under a cap of 7")
        << 20 << 7 << juntas + QStringList{"6-12", "12-18", "18-24"};
    QTest::newRow("one page") << 600 << 1000 << juntas;
}

void TestLeitura::firstPagesGoTogether() {
    QFETCH(int, stored);
    QFETCH(int, cap);
    QFETCH(QStringList, ranges);
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(stored), cap));
    server.segurar(3);
    TJanelaDeLeitura janela;
    janela.juntoComAPrimeira = 2;
    const RestResponse r = Ler("t?select=*", "id", janela);
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), DeAte(1, stored));
    QStringList sent;
    for (const QByteArray& pedido : server.pedidos)
        sent << QString::fromUtf8(RecordingServer::parse(pedido).headers.value("range"));
    std::sort(sent.begin(), sent.end());
    std::sort(ranges.begin(), ranges.end());
    QCOMPARE(sent, ranges);
}

// A period known to hold 5,000 rows at the hosted cap: its six pages all travel before any is
// answered (the server holds them until the sixth has come).
void TestLeitura::aPeriodOfKnownRowsSendsTheirPagesAtOnce() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(5000), 1000));
    server.segurar(6);
    const RestResponse r = Ler("t", "id", JanelaDeUmPeriodo(5000));
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), DeAte(1, 5000));
    QCOMPARE(server.pedidos.size(), 6);
}

// Page 2 of 3 refused: the read is refused with its reply, and no row is handed over.
void TestLeitura::aRefusedPageRefusesTheRead() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(20), 7));
    const QByteArray recusa = R"({"code":"57014","message":"canceling statement"})";
    server.responderAoIntervalo("6-12", 500, recusa);
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 500);
    QCOMPARE(r.body, recusa);
}

// A row added elsewhere before the first page's edge, once it has come, pushes that page's last
// row onto the page sent ahead: that page no longer starts where the first ended, so the rest is
// asked after the row kept last, by its id. The row added later is not asked for; none is lost
// or kept twice.
void TestLeitura::aRowMetOnTwoPagesIsKeptOnce_data() {
    QTest::addColumn<bool>("linhasDeCadaPagina");
    QTest::newRow("the body") << false;
    QTest::newRow("each page's rows") << true;
}

void TestLeitura::aRowMetOnTwoPagesIsKeptOnce() {
    QFETCH(bool, linhasDeCadaPagina);
    QJsonArray linhas;
    for (int id = 10; id <= 100; id += 10)
        linhas.append(QJsonObject{{"id", id}});
    auto& server = apontar(std::make_unique<ServidorComTeto>(QJsonDocument(linhas).toJson(), 7));
    server.mudarDepois(1, [](QList<QByteArray>& rows) { rows.insert(1, R"({"id":15})"); });
    QCOMPARE(IdsDaLeitura("t", linhasDeCadaPagina),
             (QList<qint64>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    QStringList sent;
    for (const QByteArray& pedido : server.pedidos) {
        const auto request = RecordingServer::parse(pedido);
        sent << QString::fromUtf8(request.target + ' ' + request.headers.value("range"));
    }
    QCOMPARE(sent, (QStringList{"/rest/v1/t?order=id ", "/rest/v1/t?order=id 6-12",
                                "/rest/v1/t?order=id&id=gt.70 0-5"}));
}

// Two rows of the first page deleted elsewhere once it has come leave the pages sent ahead short
// of the rows the count foresaw, the last past the new end (empty, or 416 where the back end
// counts it): the rest comes by the key, and the read ends there without a refusal. The deleted
// rows had come with the first page.
void TestLeitura::aPageSentAheadPastTheEndEndsTheRead_data() {
    QTest::addColumn<int>("status"); // the reply to the page past the end
    QTest::addColumn<bool>("linhasDeCadaPagina");
    QTest::newRow("empty") << 200 << false;
    QTest::newRow("416") << 416 << false;
    QTest::newRow("416, each page's rows") << 416 << true;
}

void TestLeitura::aPageSentAheadPastTheEndEndsTheRead() {
    QFETCH(int, status);
    QFETCH(bool, linhasDeCadaPagina);
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(14), 7));
    server.mudarDepois(1, [](QList<QByteArray>& rows) { rows.remove(2, 2); });
    if (status == 416)
        server.responderAoIntervalo("12-18", 416, R"({"code":"PGRST103"})");
    QCOMPARE(IdsDaLeitura("t", linhasDeCadaPagina), DeAte(1, 14));
    QList<QByteArray> porChave;
    for (const QByteArray& pedido : server.pedidos) {
        const auto request = RecordingServer::parse(pedido);
        if (request.target.contains("gt."))
            porChave << request.target + ' ' + request.headers.value("range");
    }
    QCOMPARE(porChave, (QList<QByteArray>{"/rest/v1/t?order=id&id=gt.7 0-5",
                                          "/rest/v1/t?order=id&id=gt.13 0-5"}));
}

// The page after a read's last row: the order's terms as the back end reads them, the row's
// values as it wrote them, quoted inside a list and encoded.
void TestLeitura::theRowsAfterTheLastKept_data() {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("filter"); // empty: none can follow
    QTest::newRow("by the key") << "id"
                                << R"({"id":58})"
                                << "id=gt.58";
    QTest::newRow("by the key, descending") << "id.desc"
                                            << R"({"id":58})"
                                            << "id=lt.58";
    QTest::newRow("a time, then the key")
        << "horario,id"
        << R"({"horario":"2026-03-02T10:00:00+00:00","id":9})"
        << "or=(or(horario.gt.%222026-03-02T10%3A00%3A00%2B00%3A00%22,horario.is.null),"
           "and(horario.eq.%222026-03-02T10%3A00%3A00%2B00%3A00%22,id.gt.9))";
    QTest::newRow("nulls last, after a value")
        << "ordem.nullslast,id"
        << R"({"ordem":3,"id":9})"
        << "or=(or(ordem.gt.3,ordem.is.null),and(ordem.eq.3,id.gt.9))";
    QTest::newRow("nulls last, after null") << "ordem.nullslast,id"
                                            << R"({"ordem":null,"id":9})"
                                            << "and=(ordem.is.null,id.gt.9)";
    QTest::newRow("descending, nulls first, after null")
        << "data.desc,id"
        << R"({"id":9})"
        << "or=(data.not.is.null,and(data.is.null,id.gt.9))";
    QTest::newRow("two descending terms")
        << "data.desc,id.desc"
        << R"({"data":"2026-03-02","id":9})"
        << "or=(data.lt.2026-03-02,and(data.eq.2026-03-02,id.lt.9))";
    QTest::newRow("money as written, text with a comma")
        << "valor,nome,id"
        << R"({"valor":301.11,"nome":"Silva, Ana","id":9})"
        << "or=(or(valor.gt.%22301.11%22,valor.is.null),"
           "and(valor.eq.%22301.11%22,or(nome.gt.%22Silva%2C+Ana%22,nome.is.null)),"
           "and(valor.eq.%22301.11%22,nome.eq.%22Silva%2C+Ana%22,id.gt.9))";
}

void TestLeitura::theRowsAfterTheLastKept() {
    QFETCH(QString, order);
    QFETCH(QString, row);
    QFETCH(QString, filter);
    const std::optional<QString> filtro =
        FiltroDepoisDe(TermosDaOrdem(order), QJsonDocument::fromJson(row.toUtf8()).object());
    QCOMPARE(filtro.value_or(QString()), filter);
}

// A read without a key cannot ask for the rows the cap left out: a cut reply is refused, never
// handed over as the list.
void TestLeitura::aKeylessReadCutIsRefused() {
    apontar(std::make_unique<ServidorComTeto>(Linhas(9), 7));
    const RestResponse r = Ler("rpc/f?x=1");
    QCOMPARE(r.status, 206);
    QVERIFY(QJsonDocument::fromJson(r.body).isObject());
}

// The pages sent ahead answered last first: the rows come in the list's order, each once.
void TestLeitura::pagesAnsweredLastFirstKeepTheirOrder() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(20), 7));
    server.segurarAoContrario(3, 1);
    const RestResponse r = Ler("t");
    QCOMPARE(r.status, 200);
    QCOMPARE(Ids(r.body), DeAte(1, 20));
    QCOMPARE(server.pedidos.size(), 4);
}

// Pages long enough to be read on threads of their own (a thousand statement lines), answered
// last first, and a row deleted once the first has come: the rows still come in the list's
// order, each once, whichever way the caller takes them.
void TestLeitura::longPagesReadAside_data() {
    QTest::addColumn<bool>("linhasDeCadaPagina");
    QTest::newRow("whole body") << false;
    QTest::newRow("each page's rows") << true;
}

void TestLeitura::longPagesReadAside() {
    QFETCH(bool, linhasDeCadaPagina);
    const int linhas = 12000;
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(linhas), 3000));
    QVERIFY(Linhas(3000).size() > 64 * 1024);
    server.segurarAoContrario(3, 1);
    server.mudarDepois(1, [](QList<QByteArray>& rows) { rows.removeAt(6000); });
    QList<qint64> esperadas = DeAte(1, linhas);
    esperadas.removeAt(6000);
    QCOMPARE(IdsDaLeitura("t", linhasDeCadaPagina), esperadas);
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

// The local copy asks pages of LinhasPorPagina rows, the first counted: under a cap of 7 the
// pages are the cap's, each sent ahead from the last row of the one before, and the copy ends at
// the end of the list, not at the first reply the cap cut short.
void TestLeitura::aCopysPagesUnderALowerCap() {
    auto& server = apontar(std::make_unique<ServidorComTeto>(Linhas(20), 7));
    QList<qint64> ids;
    QVERIFY(CopiarPaginasAteOFim("t?order=id.asc", "t",
                                 [&](const QByteArray& corpo) { ids << Ids(corpo); }));
    QCOMPARE(ids, DeAte(1, 20));
    QStringList sent;
    for (const QByteArray& pedido : server.pedidos) {
        const auto request = RecordingServer::parse(pedido);
        sent << QString::fromUtf8(request.headers.value("range-unit") + ' ' +
                                  request.headers.value("range"));
    }
    QCOMPARE(sent, (QStringList{"id 0-499", "id 6-12", "id 12-18", "id 18-24"}));
}

// A row deleted elsewhere once the copy's first page has come moves the rows under the page sent
// ahead: it no longer starts at the last row written, and the rest is the rows after that one,
// by its id. None is lost or written twice.
void TestLeitura::aCopysNextPageFollowsItsLastRow() {
    auto& server =
        apontar(std::make_unique<ServidorComTeto>(Linhas(2 * LinhasPorPagina + 100), 1000));
    server.mudarDepois(1, [](QList<QByteArray>& rows) { rows.removeAt(10); });
    QList<qint64> ids;
    QVERIFY(CopiarPaginasAteOFim("t?order=id.asc", "t",
                                 [&](const QByteArray& corpo) { ids << Ids(corpo); }));
    QCOMPARE(ids, DeAte(1, 2 * LinhasPorPagina + 100));
    QList<QByteArray> porChave;
    for (const QByteArray& pedido : server.pedidos) {
        const auto request = RecordingServer::parse(pedido);
        if (request.target.contains("gt."))
            porChave << request.target;
    }
    QCOMPARE(porChave.value(0),
             "/rest/v1/t?order=id.asc&id=gt." + QByteArray::number(LinhasPorPagina));
}

VESMA_TEST_MAIN(TestLeitura)

} // namespace tst_leitura

#include "tst_leitura.moc"
