/*
 * Checks that the REST layer answers as the hosted interface does, through Qt Test slots that run
 * in declared order after initTestCase. initTestCase seeds rows under a fresh uuid tag and fills
 * `values`, whose entries fillIn substitutes for the {placeholders} in each data row's query or
 * expectation. Most tests then call over HTTP, through `caller`, `stock` or raw bytes sent by
 * StandinHttp, and check the status, headers and body, then read the database through `db`.
 * hintChoosesTheForeignKey plans against an in-memory postgrest::Catalogue with no database.
 * statementTimeouts opens its own one-connection pool and drives CallerTransaction and runAsCaller
 * directly.
 */
#include "callertransaction.h"
#include "postgrest/engine.h"
#include "reply.h"
#include "rolesettings.h"
#include "support/ownstandin.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QDate>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace tst_hosted_rest {

// The REST calls a script makes with the hosted service's official client, answered as the
// hosted interface answers them: the single-object reply, counted and HEAD reads, columns= on
// inserts and the two ways of meeting a duplicate, the rows of a function read as a table's,
// embedding hints, and the request roles' statement timeouts. (Its filter operators are read in
// tst_rest_filters.)
class TestHostedRest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void singleObject_data();
    void singleObject();
    void counted_data();
    void counted();
    void insertColumnsAndDuplicates();
    void strictHandling_data();
    void strictHandling();
    void functionRows_data();
    void functionRows();
    void embeddingHints_data();
    void embeddingHints();
    void hintChoosesTheForeignKey();
    void statementTimeouts_data();
    void statementTimeouts();

private:
    // Seeds rows and reads the database directly, apart from the REST path, so the checks after a
    // write see what was really stored.
    PgSession db;
    // Placeholder values for fillIn. initTestCase sets tag, conta, gaze and luva; embeddingHints
    // adds fk and luvaId on each of its rows.
    QHash<QString, QString> values;
    // Built from {"Financeiro"}; used by singleObject, insertColumnsAndDuplicates and
    // strictHandling, and its token goes into counted's hand-written requests.
    std::unique_ptr<RestCaller> caller;
    // Built from {"Admin"}; functionRows and embeddingHints call through it.
    std::unique_ptr<RestCaller> stock; // reads the stock
};

// Runs once before every other slot. Every seeded row carries the fresh tag, so filters such as
// banco=eq.{tag} or descricao=like.*{tag} match only this run's rows and not those left by earlier
// runs.
void TestHostedRest::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Financeiro"});
    // counted writes this token into its raw requests, so an empty one would break more than this
    // slot.
    QVERIFY(!caller->token().isEmpty());
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    values["tag"] = tag;
    // Four statement lines of this run, two of them debits.
    const QStringList valores{"-50.00", "120.50", "0", "-5"};
    const QString conta = Rows::ContaRecebimento(db).descricao("Conta " + tag).insert();
    values["conta"] = conta;
    for (int i = 0; i < valores.size(); ++i) {
        // fitid is 'a' + i, one letter per line. singleObject and counted address lines by these
        // letters.
        Rows::Extrato(db, conta)
            .banco(tag)
            .fitid(QString(QChar('a' + i)))
            .data("2024-05-10")
            .valor(valores[i])
            .insert();
    }
    // Two products of this run: three batches about to expire (one already expired) of the
    // first, one far from it of the second.
    stock = std::make_unique<RestCaller>(QStringList{"Admin"});
    values["gaze"] = "Gaze-" + tag;
    values["luva"] = "Luva-" + tag;
    const QString gaze = Rows::Produto(db).descricao(values["gaze"]).avisoVencimento(30).insert();
    const QString luva = Rows::Produto(db).descricao(values["luva"]).avisoVencimento(30).insert();
    // The date comes from the database's current_date, not the test machine's clock. That keeps
    // the batch offsets relative to the database's own day.
    const QDate hoje = QDate::fromString(db.scalar("select current_date::text"), Qt::ISODate);
    // Adds one batch of stock 1 to `produto`, expiring `dias` days from that day. A negative count
    // gives a date already past.
    const auto lote = [&](const QString& produto, const char* nome, int dias) {
        Rows::ProdutoEstoque(db, produto)
            .lote(nome)
            .estoque(1)
            .dataValidade(hoje.addDays(dias).toString(Qt::ISODate))
            .insert();
    };
    // L1 expired a day ago, and L2 and L3 expire within the products' avisoVencimento of 30. L9,
    // at 400 days, lies far beyond it.
    lote(gaze, "L1", -1);
    lote(gaze, "L2", 10);
    lote(gaze, "L3", 20);
    lote(luva, "L9", 400);
}

void TestHostedRest::singleObject_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<int>("status");
    // For a 406 from the object type, this column holds the text compared with the error's details
    // member.
    QTest::addColumn<QString>("expected");   // the object, or the error's details
    // The database state left after the row runs, checked only for writes. Rows run in order on
    // the same four lines, so a change made by one row stays for all the rows after it.
    QTest::addColumn<QString>("afterwards"); // fitids of the tag's rows with obs 'marcada'

    // The media type for a single object. It is sent as Accept and, on success, expected at the
    // start of Content-Type.
    const QByteArray single = "application/vnd.pgrst.object+json";
    // Ends with '&' so each row appends exactly one fitid filter.
    const QString x = "extrato?select=fitid,valor&banco=eq.{tag}&";
    QTest::newRow("one row: the object") << QByteArray("GET") << x + "fitid=eq.b"
                                         << "" << single << 200 << R"({"fitid":"b","valor":120.50})"
                                         << "";
    // The object type comes first in the list and carries a parameter, yet it is still the one
    // chosen. The expectation names only fitid.
    QTest::newRow("type parameters and a list")
        << QByteArray("GET") << x + "fitid=eq.b"
        << "" << QByteArray("application/vnd.pgrst.object+json;nulls=stripped, application/json")
        << 200 << R"({"fitid":"b"})"
        << "";
    QTest::newRow("no row") << QByteArray("GET") << x + "fitid=eq.z"
                            << "" << single << 406 << "The result contains 0 rows"
                            << "";
    QTest::newRow("two rows") << QByteArray("GET") << x + "fitid=in.(a,b)"
                              << "" << single << 406 << "The result contains 2 rows"
                              << "";
    // Marks c and keeps the mark. Every later row therefore expects "c" afterwards.
    QTest::newRow("patch of one row")
        << QByteArray("PATCH") << x + "fitid=eq.c"
        << R"({"obs":"marcada"})" << single << 200 << R"({"fitid":"c"})"
        << "c";
    // Matches a and b. The 406 must leave both unmarked, so afterwards is still only "c".
    QTest::newRow("patch of two rows is undone")
        << QByteArray("PATCH") << x + "fitid=in.(a,b)"
        << R"({"obs":"marcada"})" << single << 406 << "The result contains 2 rows"
        << "c";
    QTest::newRow("delete of no row") << QByteArray("DELETE") << x + "fitid=eq.z"
                                      << "" << single << 406 << "The result contains 0 rows"
                                      << "c";
    // No type in Accept is served. The slot then expects PGRST107, not PGRST116, and `expected`
    // goes unchecked.
    QTest::newRow("a type not served") << QByteArray("GET") << x + "fitid=eq.b"
                                       << "" << QByteArray("text/html") << 406 << ""
                                       << "c";
}

// Accept: application/vnd.pgrst.object+json (the client's single()): exactly one row answers as
// an object; any other number is 406 PGRST116, and a write is undone.
void TestHostedRest::singleObject() {
    QFETCH(QByteArray, method);
    QFETCH(QString, query);
    QFETCH(QString, body);
    QFETCH(QByteArray, accept);
    QFETCH(int, status);
    QFETCH(QString, expected);
    QFETCH(QString, afterwards);
    // return=representation makes writes return their rows, and those rows are what the
    // single-object rule counts.
    const auto reply = caller->call(method, fillIn(query, values), body,
                                    {{"Accept", accept}, {"Prefer", "return=representation"}});
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    if (status == 200) {
        // Compared by prefix, since parameters may follow the type.
        QVERIFY2(reply.header("Content-Type").startsWith("application/vnd.pgrst.object+json"),
                 qPrintable(describe(reply)));
        QVERIFY2(jsonOf(reply.body).isObject(), qPrintable(describe(reply)));
        const QString difference = jsonDifference(jsonOf(expected.toUtf8()), jsonOf(reply.body));
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));
    } else if (accept.startsWith("application/vnd")) {
        const QString problem = errorBodyProblem(reply.body, "PGRST116");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
        const QJsonObject error = jsonOf(reply.body).toObject();
        QCOMPARE(error.value("message").toString(),
                 QString("Cannot coerce the result to a single JSON object"));
        QCOMPARE(error.value("details").toString(), expected);
    } else {
        const QString problem = errorBodyProblem(reply.body, "PGRST107");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
    }
    // The afterwards value is the marked fitids joined in order, such as "c", and "" when none are
    // marked. The count stays 4 because no row here adds a line, and the only delete matches none.
    if (method != "GET") {
        QCOMPARE(db.scalar("select coalesce(string_agg(fitid, '' order by fitid), '') from extrato "
                           "where banco = $1 and obs = 'marcada'",
                           {values["tag"]}),
                 afterwards);
        QCOMPARE(db.scalar("select count(*) from extrato where banco = $1", {values["tag"]}),
                 QString("4"));
    }
}

void TestHostedRest::counted_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QByteArray>("contentRange");

    // order=fitid fixes which lines fall on each page, so the Content-Range values below are
    // stable.
    const QString x = "extrato?select=fitid&banco=eq.{tag}&order=fitid";
    // No Range and no limit means the whole result: 200 with "0-3/4".
    QTest::newRow("all rows") << QByteArray("GET") << x << QByteArray() << 200 << 4
                              << QByteArray("0-3/4");
    QTest::newRow("a page of them")
        << QByteArray("GET") << x << QByteArray("0-1") << 206 << 2 << QByteArray("0-1/4");
    // offset=2 with limit=2 gives lines c and d. The bytes 2 to 3 of 4 are part of the result, so
    // the status is 206.
    QTest::newRow("limit and offset") << QByteArray("GET") << x + "&limit=2&offset=2"
                                      << QByteArray() << 206 << 2 << QByteArray("2-3/4");
    // The filter leaves a and d, so the total is 2. limit=1 trims only the page, giving "0-0/2".
    QTest::newRow("filters count, paging does not")
        << QByteArray("GET") << x + "&valor=lt.0&limit=1" << QByteArray() << 206 << 1
        << QByteArray("0-0/2");
    QTest::newRow("none") << QByteArray("GET") << x + "&fitid=eq.z" << QByteArray() << 200 << 0
                          << QByteArray("*/0");
    // Only 4 lines exist, so offset 9 is refused with 416. The -1 in rows is never read, because
    // the slot returns first.
    QTest::newRow("offset past the end")
        << QByteArray("GET") << x + "&offset=9" << QByteArray() << 416 << -1 << QByteArray();
    // The HEAD rows give 0 in rows, which is never read: the HEAD branch checks for an empty body
    // instead.
    QTest::newRow("HEAD") << QByteArray("HEAD") << x << QByteArray() << 200 << 0
                          << QByteArray("0-3/4");
    QTest::newRow("HEAD of a page")
        << QByteArray("HEAD") << x << QByteArray("1-2") << 206 << 0 << QByteArray("1-2/4");
}

// Prefer: count=exact names the total in Content-Range (206 for a part of it, as hosted); HEAD
// answers as GET without a body.
void TestHostedRest::counted() {
    QFETCH(QByteArray, method);
    QFETCH(QString, query);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(int, rows);
    QFETCH(QByteArray, contentRange);
    // Written byte for byte: the reply to HEAD has a length and no body.
    const StandinHttp http;
    // The request is written by hand after rawHead's lines. Prefer, an optional Range and
    // Connection: close follow, and the empty line ends the headers. Connection: close has the
    // server close the connection once its reply is sent.
    const auto reply = http.sendRaw(
        http.rawHead(method, "/rest/v1/" + fillIn(query, values).toUtf8(), caller->token()) +
        "Prefer: count=exact\r\n" + (range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n") +
        "Connection: close\r\n\r\n");
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // A range past the end carries no Content-Range to check, so the slot stops after the error
    // code.
    if (status == 416) {
        const QString problem = errorBodyProblem(reply.body, "PGRST103");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
        return;
    }
    QCOMPARE(reply.header("Content-Range"), contentRange);
    // HEAD must keep the GET's Content-Range but send no body. A GET must return as many array
    // elements as `rows`.
    if (method == "HEAD")
        QVERIFY2(reply.body.isEmpty(), qPrintable(describe(reply)));
    else
        QCOMPARE(jsonOf(reply.body).toArray().size(), rows);
}

// The client adds columns= to every array insert and upsert: the named columns are written, null
// where an object lacks one, other members ignored. ignore-duplicates leaves stored rows alone.
void TestHostedRest::insertColumnsAndDuplicates() {
    // A tag of its own, so these rows stay apart from initTestCase's four and its counts. conta is
    // reused only as the account the rows point at.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The column names are quoted and percent-encoded, as the client sends them.
    const QString path = "extrato?columns=%22conta_id%22,%22banco%22,%22data%22,%22fitid%22,"
                         "%22valor%22,%22obs%22&select=fitid,obs,descricao&order=fitid";
    // x carries descricao, which columns= leaves out, so "ignorada" must not be stored. y lacks
    // obs, so obs is written as null.
    const QString rows =
        QString(R"([{"conta_id":%2,"banco":"%1","data":"2024-06-01","fitid":"x","valor":1,)"
                R"("obs":"primeira","descricao":"ignorada"},)"
                R"({"conta_id":%2,"banco":"%1","data":"2024-06-01","fitid":"y","valor":2}])")
            .arg(tag, values["conta"]);
    const StandinHttp::Headers representation{{"Prefer", "return=representation"}};
    auto reply = caller->call("POST", path, rows, representation);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QString difference = jsonDifference(
        jsonOf(R"([{"fitid":"x","obs":"primeira","descricao":""},{"fitid":"y","obs":null}])"),
        jsonOf(reply.body));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));

    // The conflict target lists ten columns. Sending the same two rows again meets it on both.
    const QString upsert =
        path +
        "&on_conflict=conta_id,banco,agencia,numero,descricao_chave,fitid,documento,data,valor,"
        "ocorrencia";
    // The same rows with x's obs changed. The change shows which duplicate resolution ran.
    const QString again = QString(rows).replace("primeira", "segunda");
    reply = caller->call("POST", upsert, again,
                         {{"Prefer", "resolution=ignore-duplicates,return=representation"}});
    // Both rows already exist, so ignore-duplicates returns an empty array and stores "primeira,-"
    // unchanged.
    QVERIFY2(reply.status == 201 && jsonOf(reply.body) == jsonOf("[]"),
             qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select string_agg(coalesce(obs, '-'), ',' order by fitid) from extrato "
                       "where banco = $1",
                       {tag}),
             QString("primeira,-"));
    // Without a conflict target the primary key is the one met.
    reply = caller->call(
        "POST", "extrato?columns=conta_id,banco,data,fitid,valor",
        QString(R"([{"conta_id":%2,"banco":"%1","data":"2024-06-02","fitid":"z","valor":3}])")
            .arg(tag, values["conta"]),
        {{"Prefer", "resolution=ignore-duplicates"}});
    // z is new and meets no key, so it is inserted with a null obs. The final count below becomes
    // three lines.
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));

    // merge-duplicates updates x to "segunda". y's obs stays null, and z is untouched, giving
    // "segunda,-,-".
    reply = caller->call("POST", upsert, again,
                         {{"Prefer", "resolution=merge-duplicates,return=representation"}});
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select string_agg(coalesce(obs, '-'), ',' order by fitid) from extrato "
                       "where banco = $1",
                       {tag}),
             QString("segunda,-,-"));

    // "nada" is no column of extrato, so the insert is refused with 400 PGRST204 before anything
    // is written.
    reply = caller->call("POST", "extrato?columns=banco,nada", R"([{"banco":"x"}])");
    QVERIFY2(reply.status == 400, qPrintable(describe(reply)));
    const QString problem = errorBodyProblem(reply.body, "PGRST204");
    QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
}

void TestHostedRest::strictHandling_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("prefer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");    // the error's, if refused
    QTest::addColumn<QString>("details"); // likewise

    // Every row writes to the three lines that strictHandling inserts, so any max-affected below 3
    // is exceeded.
    const QString tooMany = "The query affects 3 rows";
    // Spaces after the commas must be accepted, as the rows without them also are.
    QTest::newRow("strict, at most 1: patch")
        << QByteArray("PATCH") << "handling=strict, max-affected=1" << 400 << "PGRST124" << tooMany;
    QTest::newRow("strict, at most 1: delete")
        << QByteArray("DELETE") << "handling=strict,max-affected=1" << 400 << "PGRST124" << tooMany;
    QTest::newRow("strict, at most 1, the rows asked back: delete")
        << QByteArray("DELETE") << "return=representation,handling=strict,max-affected=1" << 400
        << "PGRST124" << tooMany;
    // The "\n" splits these into two Prefer headers. The limit must hold even when split across
    // headers.
    QTest::newRow("strict and at most 1 on Prefer lines of their own: delete")
        << QByteArray("DELETE") << "handling=strict\nmax-affected=1" << 400 << "PGRST124"
        << tooMany;
    QTest::newRow("strict and at most 1 on Prefer lines of their own: patch")
        << QByteArray("PATCH") << "return=minimal\nhandling=strict, max-affected=1" << 400
        << "PGRST124" << tooMany;
    // A limit equal to the three affected rows is allowed, and the delete returns 204 with no
    // representation asked.
    QTest::newRow("strict, at most 3: delete")
        << QByteArray("DELETE") << "handling=strict,max-affected=3" << 204 << ""
        << "";
    // Without handling=strict, max-affected is not enforced, and all three rows are marked.
    QTest::newRow("at most 1, not strict: patch")
        << QByteArray("PATCH") << "max-affected=1" << 204 << ""
        << "";
    QTest::newRow("strict, a preference not known")
        << QByteArray("PATCH") << "handling=strict, frobnicate=1" << 400 << "PGRST122"
        << "Invalid preferences: frobnicate=1";
    QTest::newRow("lenient, a preference not known")
        << QByteArray("PATCH") << "handling=lenient, frobnicate=1" << 204 << ""
        << "";
}

// Prefer: handling=strict (the client's maxAffected()) on a write that matches three rows: a
// PATCH or DELETE over max-affected is refused and undone, a preference not known is refused;
// handled leniently, both are ignored. Each line of `prefer` goes as a Prefer header of its own,
// as a client that appends its preferences may send them.
void TestHostedRest::strictHandling() {
    QFETCH(QByteArray, method);
    QFETCH(QString, prefer);
    QFETCH(int, status);
    QFETCH(QString, code);
    QFETCH(QString, details);

    // A fresh banco for each data row, so the counts of left and marked lines never include
    // earlier rows' lines.
    const QString banco = QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (const char* fitid : {"a", "b", "c"})
        Rows::Extrato(db, values["conta"])
            .banco(banco)
            .fitid(fitid)
            .data("2024-05-10")
            .valor("10")
            .insert();
    StandinHttp::Headers headers;
    // One header per line of `prefer`, in order.
    for (const QString& line : prefer.split('\n'))
        headers.append({"Prefer", line.toUtf8()});
    // raw sends the body as given. A PATCH marks obs, and a DELETE has no body.
    const auto reply = caller->raw(method, "extrato?banco=eq." + banco.toUtf8(),
                                   method == "PATCH" ? R"({"obs":"marcada"})" : "", headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    const QString left = db.scalar("select count(*) from extrato where banco = $1", {banco});
    const QString marked =
        db.scalar("select count(*) from extrato where banco = $1 and obs = 'marcada'", {banco});
    // A refusal must also leave the data untouched: all 3 lines remain and none is marked.
    if (status >= 400) {
        const QString problem = errorBodyProblem(reply.body, code);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
        const QJsonObject error = jsonOf(reply.body).toObject();
        QCOMPARE(error.value("message").toString(),
                 code == "PGRST124" ? "Query result exceeds max-affected preference constraint"
                                    : "Invalid preferences given with handling=strict");
        QCOMPARE(error.value("details").toString(), details);
        QCOMPARE(left, "3");
        QCOMPARE(marked, "0");
    } else if (method == "DELETE") {
        QCOMPARE(left, "0");
    } else {
        QCOMPARE(marked, "3");
    }
}

void TestHostedRest::functionRows_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // the rows, or the error's code

    // The descricao filter keeps only this run's gaze batches, so luva's L9 never appears. `a` is
    // the POST body holding the function's argument.
    const QString f = "rpc/produtos_vencidos?descricao=eq.{gaze}";
    const QString a = R"({"option_param":"a_vencer"})";
    const QByteArray post = "POST";
    // Only the first expected row checks descricao; {gaze} in it is filled in when compared.
    QTest::newRow("all") << post << f << a << QByteArray() << 200
                         << R"([{"descricao":"{gaze}","lote":"L1"},{"lote":"L2"},{"lote":"L3"}])";
    // No order is given, so limit=1 keeps the first row in the function's own order, L1.
    QTest::newRow("limit") << post << f + "&limit=1" << a << QByteArray() << 200
                           << R"([{"lote":"L1"}])";
    QTest::newRow("offset") << post << f + "&offset=2" << a << QByteArray() << 200
                            << R"([{"lote":"L3"}])";
    QTest::newRow("select one column") << post << f + "&select=lote" << a << QByteArray() << 200
                                       << R"([{"lote":"L1"},{"lote":"L2"},{"lote":"L3"}])";
    QTest::newRow("a filter") << post << f + "&lote=eq.L2" << a << QByteArray() << 200
                              << R"([{"lote":"L2"}])";
    QTest::newRow("order") << post << f + "&select=lote&order=lote.desc" << a << QByteArray() << 200
                           << R"([{"lote":"L3"},{"lote":"L2"},{"lote":"L1"}])";
    // The Range 1-1 selects the second row, L2, and the answer is still 200.
    QTest::newRow("Range") << post << f + "&select=lote" << a << QByteArray("1-1") << 200
                           << R"([{"lote":"L2"}])";
    // On GET, option_param names the parameter, and the other keys shape the rows. With vencido,
    // only L1, dated a day before today, comes back.
    QTest::newRow("GET: argument, select and filter")
        << QByteArray("GET") << f + "&option_param=vencido&select=lote"
        << "" << QByteArray() << 200 << R"([{"lote":"L1"}])";
    // A GET that omits the argument matches no function and is refused with 404 PGRST202.
    QTest::newRow("GET: no argument") << QByteArray("GET") << f + "&select=lote"
                                      << "" << QByteArray() << 404 << "PGRST202";
    // An unknown column is refused with the database's 42703 as a 400, whether it is selected or
    // filtered.
    QTest::newRow("unknown column selected")
        << post << f + "&select=nada" << a << QByteArray() << 400 << "42703";
    QTest::newRow("unknown column filtered")
        << post << f + "&nada=eq.1" << a << QByteArray() << 400 << "42703";
}

// A function returning rows (rpc/produtos_vencidos) has its rows selected, filtered, ordered and
// paged as a table's: on POST the body holds its arguments, on GET the keys naming its
// parameters; the other keys shape its rows.
void TestHostedRest::functionRows() {
    QFETCH(QByteArray, method);
    QFETCH(QString, query);
    QFETCH(QString, body);
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QString, expected);
    StandinHttp::Headers headers;
    // Range-Unit items goes with the Range, as the client sends them.
    if (!range.isEmpty())
        headers = {{"Range", range}, {"Range-Unit", "items"}};
    const auto reply = stock->call(method, fillIn(query, values), body, headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // For an error, `expected` holds the code, not rows.
    if (status != 200) {
        const QString problem = errorBodyProblem(reply.body, expected);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
        return;
    }
    // Each expected row names the members it checks; a query that selects a column gets that
    // column alone, the others the function's five.
    const QJsonArray rows = jsonOf(reply.body).toArray();
    // fillIn is applied to the expectation as well, so {gaze} becomes this run's product name.
    const QJsonArray wanted = jsonOf(fillIn(expected, values).toUtf8()).toArray();
    QCOMPARE(rows.size(), wanted.size());
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows[i].toObject();
        const QJsonObject want = wanted[i].toObject();
        // Only the members an expected row names are compared, so the "all" row checks descricao
        // just once.
        for (const QString& member : want.keys())
            QCOMPARE(row.value(member), want.value(member));
        if (query.contains("select=lote"))
            QCOMPARE(row.keys(), QStringList{"lote"});
        else
            QCOMPARE(row.keys().size(), 5);
    }
}

void TestHostedRest::embeddingHints_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // the rows, or the error's code

    // Both of this run's products end in the tag and sort gaze before luva, which fixes the order
    // of the expected arrays.
    const QString produtos = "produtos?descricao=like.*{tag}&order=descricao&";
    // luva has no L2 batch, so !inner drops it along with its empty embedding.
    QTest::newRow("!inner keeps only parents with a matching row")
        << produtos + "select=descricao,produtos_estoque!inner(lote)&produtos_estoque.lote=eq.L2"
        << 200 << R"([{"descricao":"{gaze}","produtos_estoque":[{"lote":"L2"}]}])";
    // !left keeps luva with an empty produtos_estoque array, while gaze's array is filtered to L2.
    QTest::newRow("!left, as without a hint, keeps every parent")
        << produtos + "select=descricao,produtos_estoque!left(lote)&produtos_estoque.lote=eq.L2"
        << 200
        << R"([{"descricao":"{gaze}","produtos_estoque":[{"lote":"L2"}]},)"
           R"({"descricao":"{luva}","produtos_estoque":[]}])";
    // The L9 filter matches only luva's batch, so !inner leaves luva alone.
    QTest::newRow("!inner without a filter")
        << produtos + "select=descricao,produtos_estoque!inner(lote)&produtos_estoque.lote=eq.L9"
        << 200 << R"([{"descricao":"{luva}","produtos_estoque":[{"lote":"L9"}]}])";
    // {fk} is this database's constraint name, read in embeddingHints. produto_id={luvaId} limits
    // the match to this run's L9. produtos embeds as one object, not an array.
    QTest::newRow("the foreign key named")
        << "produtos_estoque?lote=eq.L9&produto_id=eq.{luvaId}&select=lote,"
           "produtos!{fk}(descricao)"
        << 200 << R"([{"lote":"L9","produtos":{"descricao":"{luva}"}}])";
    // The hint names the foreign key's column and is combined with !inner.
    QTest::newRow("its column named")
        << "produtos_estoque?lote=eq.L9&produto_id=eq.{luvaId}&select=lote,"
           "produtos!produto_id!inner(descricao)"
        << 200 << R"([{"lote":"L9","produtos":{"descricao":"{luva}"}}])";
    QTest::newRow("an unknown hint")
        << "produtos_estoque?select=lote,produtos!nada(descricao)" << 400 << "PGRST200";
    // A hint on a plain column, not an embedding, is a parse error: PGRST100.
    QTest::newRow("a hint on a column")
        << "produtos_estoque?select=lote!inner" << 400 << "PGRST100";
}

// select= hints: rel!inner(...) keeps only the rows that have a matching embedded row, its
// filters included; rel!<foreign key or its column>(...) names the relationship; an unknown one
// is refused as hosted.
void TestHostedRest::embeddingHints() {
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, expected);
    // Read anew for each data row. scalar takes one value, so this relies on a single foreign key
    // from produtos_estoque to produtos.
    values["fk"] = db.scalar("select conname from pg_constraint where contype = 'f' and conrelid = "
                             "'public.produtos_estoque'::regclass and confrelid = "
                             "'public.produtos'::regclass");
    // The id of this run's luva. The hint rows filter on it so that older runs' L9 batches do not
    // match.
    values["luvaId"] = db.scalar("select id from produtos where descricao = $1", {values["luva"]});
    const auto reply = stock->call("GET", fillIn(query, values));
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    if (status != 200) {
        const QString problem = errorBodyProblem(reply.body, expected);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
        return;
    }
    const QString difference =
        jsonDifference(jsonOf(fillIn(expected, values).toUtf8()), jsonOf(reply.body));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));
}

// Two foreign keys join the same tables (a surgery's surgeon and its assistant): the bare name
// is ambiguous (300, with the hints to choose from), the hint picks one.
void TestHostedRest::hintChoosesTheForeignKey() {
    // Built in memory, so the plan depends only on these two tables and two keys, never on the
    // database.
    postgrest::Catalogue catalogue;
    catalogue.addRelation({"pessoas", {"id", "nome"}, {"id"}, {}});
    catalogue.addRelation({"cirurgias", {"id", "cirurgiao", "auxiliar"}, {"id"}, {}});
    // Both keys run from cirurgias to pessoas, so naming pessoas alone cannot choose between them.
    catalogue.addForeignKey({"cirurgias", {"cirurgiao"}, "pessoas", {"id"}, false, "fk_cirurgiao"});
    catalogue.addForeignKey({"cirurgias", {"auxiliar"}, "pessoas", {"id"}, false, "fk_auxiliar"});
    // Plans a GET of cirurgias with the given select. The result holds either a postgrest::Plan or
    // a postgrest::Error.
    const auto planned = [&](const std::string& select) {
        postgrest::Request request;
        request.method = "GET";
        request.path = "cirurgias";
        request.rawQuery = "select=" + select;
        return postgrest::plan(catalogue, request);
    };
    const auto ambiguous = planned("id,pessoas(nome)");
    const auto* refusal = std::get_if<postgrest::Error>(&ambiguous);
    QVERIFY(refusal);
    QCOMPARE(refusal->httpStatus, 300);
    QCOMPARE(QString::fromStdString(refusal->code), "PGRST201");
    // The hint must list the choices, checked here by the fk_auxiliar one.
    QVERIFY(refusal->hint.find("'pessoas!fk_auxiliar'") != std::string::npos);
    // One hint names a key and the other a column. In each plan's last statement, the chosen
    // column must appear qualified after a '.', and the other column must not.
    for (const auto& [hint, column] :
         {std::pair{"fk_auxiliar", "\"auxiliar\""}, std::pair{"cirurgiao", "\"cirurgiao\""}}) {
        const auto chosen = planned(std::string("id,pessoas!") + hint + "(nome)");
        const auto* plan = std::get_if<postgrest::Plan>(&chosen);
        QVERIFY2(plan, hint);
        const std::string& sql = plan->statements.back().sql;
        QVERIFY2(sql.find(std::string(".") + column) != std::string::npos, sql.c_str());
        const std::string other =
            std::string(column) == "\"auxiliar\"" ? "\"cirurgiao\"" : "\"auxiliar\"";
        QVERIFY2(sql.find("." + other) == std::string::npos, sql.c_str());
    }
}

void TestHostedRest::statementTimeouts_data() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("timeout");

    // The timeout shown is what current_setting reports, loaded for the role through RoleSettings.
    QTest::newRow("authenticated") << "authenticated"
                                   << "8s";
    QTest::newRow("anon") << "anon"
                          << "3s";
}

// Each request's transaction runs with its role's statement timeout, as on a hosted project
// (switching role alone would leave the server's own): a statement past it ends with 57014,
// answered as class 57 is, and the connection serves the next request.
void TestHostedRest::statementTimeouts() {
    QFETCH(QString, role);
    QFETCH(QString, timeout);
    // The pool holds one connection. The final select 1 must therefore run on the same connection
    // whose statement was cancelled.
    ConnectionPool pool(OwnStandin::fixtureSetting("database").toStdString(), 1);
    // The lease ends with the lambda. That returns the pool's only connection before
    // CallerTransaction asks for it.
    const RoleSettings settings = [&] {
        auto lease = pool.acquire();
        return RoleSettings::load(lease.get());
    }();
    gateway::Caller caller;
    caller.role = role.toStdString();
    caller.claimsText = R"({"role":")" + caller.role + R"("})";
    // The timeout comes from the loaded settings, not from the server's default.
    caller.statementTimeout = settings.statementTimeout(caller.role);
    {
        CallerTransaction transaction(pool, caller, true);
        const auto shown = transaction.execute("select current_setting('statement_timeout')");
        QCOMPARE(QString::fromStdString(value(shown, 0, 0).value_or("")), timeout);
    }
    // Only anon's timeout falls below the 4 seconds the sleep asks for.
    if (role != "anon")
        return; // the same path, with a longer wait
    QElapsedTimer timer;
    timer.start();
    try {
        // The sleep of 4 seconds must be cancelled with 57014, so reaching QFAIL means the timeout
        // did not apply.
        runAsCaller(pool, caller, true, {{"select pg_sleep(4)", {}}});
        QFAIL("the statement ran past its timeout");
    } catch (const DbError& error) {
        QCOMPARE(QString::fromStdString(error.sqlstate), "57014");
        // Ending in under 3900 ms shows the cancel came from the timeout and not from the sleep
        // finishing.
        QVERIFY2(timer.elapsed() < 3900, qPrintable(QString::number(timer.elapsed())));
        // restError turns the cancel into a 500 whose body carries the sqlstate.
        const Reply reply = restError(error, true);
        QCOMPARE(reply.status, 500);
        QVERIFY(reply.body.find("57014") != std::string::npos);
    }
    // Runs on the pool's single connection, so success shows the cancelled statement left it able
    // to serve.
    const auto next = runAsCaller(pool, caller, true, {{"select 1", {}}});
    QCOMPARE(QString::fromStdString(value(next, 0, 0).value_or("")), "1");
}

VESMA_TEST_GUILESS_MAIN(TestHostedRest)

} // namespace tst_hosted_rest

#include "tst_hosted_rest.moc"
