#include "support/pgsession.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

// The REST calls a script makes with the hosted service's official client, answered as the
// hosted interface answers them: the single-object reply, counted and HEAD reads, columns= on
// inserts and the two ways of meeting a duplicate. (Its filter operators are read in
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

private:
    PgSession db;
    QHash<QString, QString> values;
    std::unique_ptr<RestCaller> caller;
};

void TestHostedRest::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Financeiro"});
    QVERIFY(!caller->token().isEmpty());
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    values["tag"] = tag;
    // Four statement lines of this run, two of them debits.
    const QStringList valores{"-50.00", "120.50", "0", "-5"};
    for (int i = 0; i < valores.size(); ++i) {
        Rows::Extrato(db)
            .banco(tag)
            .fitid(QString(QChar('a' + i)))
            .data("2024-05-10")
            .valor(valores[i])
            .insert();
    }
}

void TestHostedRest::singleObject_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("accept");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected");   // the object, or the error's details
    QTest::addColumn<QString>("afterwards"); // fitids of the tag's rows with obs 'marcada'

    const QByteArray single = "application/vnd.pgrst.object+json";
    const QString x = "extrato?select=fitid,valor&banco=eq.{tag}&";
    QTest::newRow("one row: the object") << QByteArray("GET") << x + "fitid=eq.b"
                                         << "" << single << 200 << R"({"fitid":"b","valor":120.50})"
                                         << "";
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
    QTest::newRow("patch of one row")
        << QByteArray("PATCH") << x + "fitid=eq.c"
        << R"({"obs":"marcada"})" << single << 200 << R"({"fitid":"c"})"
        << "c";
    QTest::newRow("patch of two rows is undone")
        << QByteArray("PATCH") << x + "fitid=in.(a,b)"
        << R"({"obs":"marcada"})" << single << 406 << "The result contains 2 rows"
        << "c";
    QTest::newRow("delete of no row") << QByteArray("DELETE") << x + "fitid=eq.z"
                                      << "" << single << 406 << "The result contains 0 rows"
                                      << "c";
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
    const auto reply = caller->call(method, fillIn(query, values), body,
                                    {{"Accept", accept}, {"Prefer", "return=representation"}});
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    if (status == 200) {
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

    const QString x = "extrato?select=fitid&banco=eq.{tag}&order=fitid";
    QTest::newRow("all rows") << QByteArray("GET") << x << QByteArray() << 200 << 4
                              << QByteArray("0-3/4");
    QTest::newRow("a page of them")
        << QByteArray("GET") << x << QByteArray("0-1") << 206 << 2 << QByteArray("0-1/4");
    QTest::newRow("limit and offset") << QByteArray("GET") << x + "&limit=2&offset=2"
                                      << QByteArray() << 206 << 2 << QByteArray("2-3/4");
    QTest::newRow("filters count, paging does not")
        << QByteArray("GET") << x + "&valor=lt.0&limit=1" << QByteArray() << 206 << 1
        << QByteArray("0-0/2");
    QTest::newRow("none") << QByteArray("GET") << x + "&fitid=eq.z" << QByteArray() << 200 << 0
                          << QByteArray("*/0");
    QTest::newRow("offset past the end")
        << QByteArray("GET") << x + "&offset=9" << QByteArray() << 416 << -1 << QByteArray();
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
    const auto reply = http.sendRaw(
        http.rawHead(method, "/rest/v1/" + fillIn(query, values).toUtf8(), caller->token()) +
        "Prefer: count=exact\r\n" + (range.isEmpty() ? QByteArray() : "Range: " + range + "\r\n") +
        "Connection: close\r\n\r\n");
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    if (status == 416) {
        const QString problem = errorBodyProblem(reply.body, "PGRST103");
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
        return;
    }
    QCOMPARE(reply.header("Content-Range"), contentRange);
    if (method == "HEAD")
        QVERIFY2(reply.body.isEmpty(), qPrintable(describe(reply)));
    else
        QCOMPARE(jsonOf(reply.body).toArray().size(), rows);
}

// The client adds columns= to every array insert and upsert: the named columns are written, null
// where an object lacks one, other members ignored. ignore-duplicates leaves stored rows alone.
void TestHostedRest::insertColumnsAndDuplicates() {
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString path = "extrato?columns=%22banco%22,%22data%22,%22fitid%22,%22valor%22,%22obs%22"
                         "&select=fitid,obs,descricao&order=fitid";
    const QString rows = QString(R"([{"banco":"%1","data":"2024-06-01","fitid":"x","valor":1,)"
                                 R"("obs":"primeira","descricao":"ignorada"},)"
                                 R"({"banco":"%1","data":"2024-06-01","fitid":"y","valor":2}])")
                             .arg(tag);
    const StandinHttp::Headers representation{{"Prefer", "return=representation"}};
    auto reply = caller->call("POST", path, rows, representation);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QString difference = jsonDifference(
        jsonOf(R"([{"fitid":"x","obs":"primeira","descricao":""},{"fitid":"y","obs":null}])"),
        jsonOf(reply.body));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));

    const QString upsert =
        path +
        "&on_conflict=banco,agencia,numero,descricao_chave,fitid,documento,data,valor,ocorrencia";
    const QString again = QString(rows).replace("primeira", "segunda");
    reply = caller->call("POST", upsert, again,
                         {{"Prefer", "resolution=ignore-duplicates,return=representation"}});
    QVERIFY2(reply.status == 201 && jsonOf(reply.body) == jsonOf("[]"),
             qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select string_agg(coalesce(obs, '-'), ',' order by fitid) from extrato "
                       "where banco = $1",
                       {tag}),
             QString("primeira,-"));
    // Without a conflict target the primary key is the one met.
    reply = caller->call(
        "POST", "extrato?columns=banco,data,fitid,valor",
        QString(R"([{"banco":"%1","data":"2024-06-02","fitid":"z","valor":3}])").arg(tag),
        {{"Prefer", "resolution=ignore-duplicates"}});
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));

    reply = caller->call("POST", upsert, again,
                         {{"Prefer", "resolution=merge-duplicates,return=representation"}});
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select string_agg(coalesce(obs, '-'), ',' order by fitid) from extrato "
                       "where banco = $1",
                       {tag}),
             QString("segunda,-,-"));

    reply = caller->call("POST", "extrato?columns=banco,nada", R"([{"banco":"x"}])");
    QVERIFY2(reply.status == 400, qPrintable(describe(reply)));
    const QString problem = errorBodyProblem(reply.body, "PGRST204");
    QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
}

QTEST_GUILESS_MAIN(TestHostedRest)
#include "tst_hosted_rest.moc"
