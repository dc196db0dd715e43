/*
 * Exercises TSQLite3Connection with its TSQLTransaction and TSQLQuery on a SQLite file in a
 * temporary folder. The tests cover credentials read from the settings file, and named values
 * bound instead of pasted into the SQL. They also cover what closing the connection does to a
 * running transaction, and how execRows binds a flat list of values row by row and stops at the
 * first refused row. Each test that touches a database builds its own LocalFile, so no database
 * file is shared between tests.
 */
#include "core/sqlite3connection.h"
#include "support/programadetestes.h"
#include "support/settingsfolder.h"

#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace tst_sqlite3connection {

namespace {

// A local file in a folder of its own, with the connection, its transaction and a query on it.
struct LocalFile {
    // Only the file name is set here. The connection stays closed until the first statement run
    // through sqlQ connects it.
    explicit LocalFile(const QString& connectionName) : conn(connectionName) {
        conn.setDatabaseName(dir.filePath("localDB.db3"));
    }
    // Members are built top to bottom and destroyed in reverse. The query and the transaction,
    // which are given the connection, therefore go before it, and the folder holding the file goes
    // last.
    const QTemporaryDir dir;
    TSQLite3Connection conn;
    TSQLTransaction transaction{conn};
    TSQLQuery sqlQ{conn, transaction};
};

} // namespace

class TestSQLite3Connection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void credentialsComeFromSettings_data();
    void credentialsComeFromSettings();
    void valuesAreBoundNeverPasted();
    void onlyCommittedStatementsOutliveAClose();
    void rowsBindAsTheDriverBindsThem_data();
    void rowsBindAsTheDriverBindsThem();
    void rowsStopAtTheFirstRefused();
};

void TestSQLite3Connection::credentialsComeFromSettings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // The "defaults" file has neither credential key, so the user falls back to SYSDBA and the
    // password to empty. The "configured" row sets both keys.
    QTest::newRow("defaults") << QByteArray("[Geral]\nurl=x\n") << "SYSDBA"
                              << "";
    QTest::newRow("configured") << QByteArray(
                                       "[Geral]\nlocalDbUser=clinica\nlocalDbPassword=s3-x\n")
                                << "clinica"
                                << "s3-x";
}

void TestSQLite3Connection::credentialsComeFromSettings() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // The settings folder is created before the connection because the credentials are compared
    // right after construction, with no open in between.
    const SettingsFolder folder(ini);
    TSQLite3Connection conn("credenciais");
    QCOMPARE(conn.userName(), user);
    QCOMPARE(conn.database().password(), password);
}

void TestSQLite3Connection::valuesAreBoundNeverPasted() {
    LocalFile file("vinculos");
    auto& [dir, conn, transaction, sqlQ] = file;
    QVERIFY(!conn.connected());

    // QVERIFY2 puts lastError into the failure message, so a refused CREATE says why.
    QVERIFY2(sqlQ.exec("CREATE TABLE plano_de_saude (id INTEGER PRIMARY KEY, nome TEXT NOT NULL)"),
             qPrintable(sqlQ.lastError()));
    // If pasted into the SQL, the quote, ");" and "--" would end the insert and drop the table.
    // Reading the name back whole shows it went in as a bound value.
    const QString nome = "Plano d'Oeste'); DROP TABLE plano_de_saude; --";
    // Keys bind with or without the leading colon: "id" and ":nome" are both accepted.
    QVERIFY(sqlQ.exec("INSERT INTO plano_de_saude (id, nome) VALUES (:id, :nome)",
                      {{"id", 7}, {":nome", nome}}));
    QVERIFY(transaction.commit());

    QSqlQuery rows = sqlQ.select("SELECT nome FROM plano_de_saude WHERE id = :id", {{"id", 7}});
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toString(), nome);
    // Leaving out the NOT NULL name makes exec return false and leaves the driver's message in
    // lastError.
    QVERIFY(!sqlQ.exec("INSERT INTO plano_de_saude (id) VALUES (:id)", {{"id", 8}}));
    QVERIFY(!sqlQ.lastError().isEmpty());
}

void TestSQLite3Connection::onlyCommittedStatementsOutliveAClose() {
    LocalFile file("transacao");
    auto& [dir, conn, transaction, sqlQ] = file;
    QVERIFY(sqlQ.exec("CREATE TABLE t (v TEXT)"));
    QVERIFY(sqlQ.exec("INSERT INTO t (v) VALUES (:v)", {{"v", "guardado"}}));
    // After commit the transaction is inactive, and the next statement starts a new one.
    QVERIFY(transaction.commit());
    QVERIFY(!transaction.active());
    QVERIFY(sqlQ.exec("INSERT INTO t (v) VALUES (:v)", {{"v", "perdido"}}));
    QVERIFY(transaction.active());

    // Closing discards the uncommitted "perdido" row and ends the transaction along with the
    // connection.
    conn.close();
    QVERIFY(!conn.connected());
    QVERIFY(!transaction.active());
    // Opened again by someone else, the connection holds no transaction of ours.
    QVERIFY(conn.open());
    // "de novo" goes into a fresh transaction, which the close below also discards. That is why
    // only "guardado" is read back.
    QVERIFY(sqlQ.exec("INSERT INTO t (v) VALUES (:v)", {{"v", "de novo"}}));
    QVERIFY(transaction.active());
    conn.close();
    // The next statement connects again, in a new transaction.
    QSqlQuery rows = sqlQ.select("SELECT v FROM t");
    QVERIFY(conn.connected());
    QStringList values;
    while (rows.next())
        values.append(rows.value(0).toString());
    QCOMPARE(values, QStringList{"guardado"});
}

void TestSQLite3Connection::rowsBindAsTheDriverBindsThem_data() {
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text") << QVariant(QString("Consulta 'eletiva' é ção 😀"));
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01pdf", 5));
    // Null variants that still carry a numeric type, to show how a typed null is bound.
    QTest::newRow("null number") << QVariant(QMetaType(QMetaType::Double));
    QTest::newRow("null whole number") << QVariant(QMetaType(QMetaType::LongLong));
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly. It shows whether whole
    // numbers stay 64-bit integers when bound.
    QTest::newRow("whole number") << QVariant(qlonglong(9007199254740993));
    QTest::newRow("int") << QVariant(-7);
    QTest::newRow("amount") << QVariant(0.1235);
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("date, as text") << QVariant(QDate(2026, 3, 1));
}

// Row 1 is bound by exec and rows 2 and 3 by execRows. typeof(v) and quote(v) give SQLite's
// storage class and literal, so the later rows must store v exactly as the first did, whatever
// that turns out to be.
void TestSQLite3Connection::rowsBindAsTheDriverBindsThem() {
    QFETCH(QVariant, value);
    LocalFile file("linhas");
    auto& [dir, conn, transaction, sqlQ] = file;
    QVERIFY(sqlQ.exec("CREATE TABLE t (origem TEXT, n INTEGER, v NUMERIC)"));
    QVERIFY(sqlQ.exec("INSERT INTO t (origem, n, v) VALUES ('bindValue', 1, :v)", {{"v", value}}));
    QSqlQuery insert;
    // The statement is prepared once here and bound by execRows. The flat list is cut into rows of
    // two matched to {":n", ":v"}, giving (n 1, v value) and then (n 2, v value).
    QVERIFY(sqlQ.prepare(insert, "INSERT INTO t (origem, v, n) VALUES ('linhas', :v, :n)"));
    // Given in another order than the statement's, and twice over to show each row's values.
    QVERIFY2(sqlQ.execRows(insert, {":n", ":v"}, {1, value, 2, value}),
             qPrintable(sqlQ.lastError()));
    QVERIFY(transaction.commit());

    QSqlQuery rows = sqlQ.select("SELECT origem, n, typeof(v), quote(v) FROM t ORDER BY rowid");
    QStringList stored;
    while (rows.next())
        stored << QStringList{rows.value(0).toString(), rows.value(1).toString(),
                              rows.value(2).toString(), rows.value(3).toString()}
                      .join('|');
    QCOMPARE(stored.size(), 3);
    // section('|', 2) keeps everything from the third field on, which is "typeof|quote" for that
    // row.
    const QString comoOSqlGuarda = stored[0].section('|', 2);
    QCOMPARE(stored[1], "linhas|1|" + comoOSqlGuarda);
    QCOMPARE(stored[2], "linhas|2|" + comoOSqlGuarda);
}

void TestSQLite3Connection::rowsStopAtTheFirstRefused() {
    LocalFile file("recusada");
    auto& [dir, conn, transaction, sqlQ] = file;
    QVERIFY(sqlQ.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, nome TEXT NOT NULL)"));
    QSqlQuery insert;
    QVERIFY(sqlQ.prepare(insert, "INSERT INTO t (id, nome) VALUES (:id, :nome)"));
    const QStringList placeholders{":id", ":nome"};
    // Row 2 binds a null name and fails NOT NULL. Row 3 never runs, while row 1 stays in the
    // table.
    QVERIFY(!sqlQ.execRows(insert, placeholders, {1, "um", 2, QString(), 3, "três"}));
    QVERIFY2(sqlQ.lastError().contains("NOT NULL"), qPrintable(sqlQ.lastError()));
    // A row cut short is refused before anything runs.
    QVERIFY(!sqlQ.execRows(insert, placeholders, {4, "quatro", 5}));
    QVERIFY(!sqlQ.lastError().isEmpty());
    // group_concat gives "1". Row 1 of the first call stayed, row 3 never ran, and the cut-short
    // call inserted nothing, not even id 4.
    QSqlQuery rows = sqlQ.select("SELECT group_concat(id) FROM t");
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toString(), "1");
    // The statement is whole for the next rows.
    QVERIFY(sqlQ.execRows(insert, placeholders, {2, "dois"}));
    // After both failures the prepared statement still runs, and a success leaves lastError empty.
    QVERIFY(sqlQ.lastError().isEmpty());
}

VESMA_TEST_GUILESS_MAIN(TestSQLite3Connection)

} // namespace tst_sqlite3connection

#include "tst_sqlite3connection.moc"
