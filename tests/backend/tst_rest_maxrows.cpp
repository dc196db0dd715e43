#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"
#include "support/testbackend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

Q_DECLARE_METATYPE(StandinHttp::Headers)

namespace tst_rest_maxrows {

// The stand-in caps a read as a hosted project does: however many rows a read of a table or a
// function asks for (none named, limit=, a Range header), it answers at most the server's
// "max rows", and its Content-Range names what it holds; the rows a write gives back are all
// there. The table holds more of the test's rows than the fixture's cap.
class TestRestMaxRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reads_data();
    void reads();
    void aFunctionsRowsAreCapped();
    void writtenRowsAreNotCapped();

private:
    PgSession db;
    QHash<QString, QString> values;
    std::unique_ptr<RestCaller> caller;
    int cap = 0;
    int rows = 0;
};

void TestRestMaxRows::initTestCase() {
    cap = TestBackend::get().maxRows;
    QVERIFY2(cap > 0, "the fixture's stand-in names no max_rows");
    rows = cap + 13;
    caller = std::make_unique<RestCaller>(QStringList{"Admin"});
    QVERIFY(!caller->token().isEmpty());
    values["tag"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    values["rows"] = QString::number(rows);
    values["last"] = QString::number(rows - 1);
    const QString conta = Rows::ContaRecebimento(db).descricao("Conta " + values["tag"]).insert();
    values["conta"] = conta;
    for (int n = 0; n < rows; ++n)
        Rows::Extrato(db, conta)
            .banco(values["tag"])
            .fitid(QString::number(n))
            .data("2001-01-01")
            .insert();
}

void TestRestMaxRows::reads_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<StandinHttp::Headers>("headers");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("answered");
    QTest::addColumn<QString>("contentRange");

    const QString x = "extrato?select=fitid&banco=eq.{tag}&order=id";
    const QString all = QString::number(rows);
    const QString lastOfCap = QString::number(cap - 1);
    const QString capped = "0-" + lastOfCap + "/*";
    QTest::newRow("a table, no limit") << x << StandinHttp::Headers{} << 200 << cap << capped;
    QTest::newRow("limit past the cap")
        << x + "&limit=" + all << StandinHttp::Headers{} << 200 << cap << capped;
    QTest::newRow("Range past the cap")
        << x
        << StandinHttp::Headers{{"Range-Unit", "items"},
                                {"Range", "0-" + QByteArray::number(rows - 1)}}
        << 200 << cap << capped;
    QTest::newRow("counted: partial, 206") << x << StandinHttp::Headers{{"Prefer", "count=exact"}}
                                           << 206 << cap << "0-" + lastOfCap + "/" + all;
    // Still 206: a hosted project answers 200 only when the reply holds every counted row.
    QTest::newRow("counted: the last page")
        << x
        << StandinHttp::Headers{{"Prefer", "count=exact"},
                                {"Range", QByteArray::number(rows - cap) + "-"}}
        << 206 << cap << QString("%1-%2/%3").arg(rows - cap).arg(rows - 1).arg(rows);
}

// A read names its range as hosted: "first-last/*", the total after the slash when counted, and
// 206 when the counted rows are more than the reply holds.
void TestRestMaxRows::reads() {
    QFETCH(QString, query);
    QFETCH(StandinHttp::Headers, headers);
    QFETCH(int, status);
    QFETCH(int, answered);
    QFETCH(QString, contentRange);
    const auto reply = caller->call("GET", fillIn(query, values), {}, headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    QCOMPARE(jsonOf(reply.body).toArray().size(), answered);
    QCOMPARE(QString::fromUtf8(reply.header("Content-Range")), contentRange);
}

// A function's rows are capped and paged as a table's. Its rows are every test's expired
// batches, which the stock windows' tests list too: under a large cap the test's own would crowd
// them out of those lists, so it runs under a small one only.
void TestRestMaxRows::aFunctionsRowsAreCapped() {
    if (cap > 50)
        QSKIP("the fixture's cap is too large for rows that every stock list shares");
    const QString produto = Rows::Produto(db).descricao(values["tag"]).ativo(true).insert();
    for (int n = 0; n < rows; ++n) {
        Rows::ProdutoEstoque(db, produto)
            .lote(QString::number(n))
            .estoque(1)
            .dataValidade("2001-01-01")
            .insert();
    }
    const QString vencidos = "rpc/produtos_vencidos?option_param=vencido";
    const auto whole = caller->call("GET", vencidos);
    QVERIFY2(whole.status == 200, qPrintable(describe(whole)));
    QCOMPARE(jsonOf(whole.body).toArray().size(), cap);
    QCOMPARE(whole.header("Content-Range"), "0-" + QByteArray::number(cap - 1) + "/*");
    const auto page =
        caller->call("GET", vencidos, {}, {{"Range-Unit", "items"}, {"Range", "1-2"}});
    QVERIFY2(page.status == 200, qPrintable(describe(page)));
    QCOMPARE(jsonOf(page.body).toArray().size(), 2);
    QCOMPARE(page.header("Content-Range"), QByteArray("1-2/*"));
}

// An insert of more rows than the cap gives every one back.
void TestRestMaxRows::writtenRowsAreNotCapped() {
    QJsonArray body;
    for (int n = 0; n < rows; ++n)
        body.append(QJsonObject{{"conta_id", values["conta"].toLongLong()},
                                {"banco", values["tag"] + "-w"},
                                {"fitid", QString::number(n)},
                                {"data", "2001-01-01"},
                                {"valor", 1}});
    const auto reply =
        caller->call("POST", "extrato", QJsonDocument(body).toJson(QJsonDocument::Compact),
                     {{"Prefer", "return=representation"}});
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(jsonOf(reply.body).toArray().size(), rows);
}

VESMA_TEST_GUILESS_MAIN(TestRestMaxRows)

} // namespace tst_rest_maxrows

#include "tst_rest_maxrows.moc"
