#include "core/sqlite3connection.h"
#include "support/settingsfolder.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A local file in a folder of its own, with the connection, its transaction and a query on it.
struct LocalFile {
    explicit LocalFile(const QString& connectionName) : conn(connectionName) {
        conn.setDatabaseName(dir.filePath("localDB.db3"));
    }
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
};

void TestSQLite3Connection::credentialsComeFromSettings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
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
    const SettingsFolder folder(ini);
    TSQLite3Connection conn("credenciais");
    QCOMPARE(conn.userName(), user);
    QCOMPARE(conn.database().password(), password);
}

void TestSQLite3Connection::valuesAreBoundNeverPasted() {
    LocalFile file("vinculos");
    auto& [dir, conn, transaction, sqlQ] = file;
    QVERIFY(!conn.connected());

    QVERIFY2(sqlQ.exec("CREATE TABLE plano_de_saude (id INTEGER PRIMARY KEY, nome TEXT NOT NULL)"),
             qPrintable(sqlQ.lastError()));
    const QString nome = "Plano d'Oeste'); DROP TABLE plano_de_saude; --";
    QVERIFY(sqlQ.exec("INSERT INTO plano_de_saude (id, nome) VALUES (:id, :nome)",
                      {{"id", 7}, {":nome", nome}}));
    QVERIFY(transaction.commit());

    QSqlQuery rows = sqlQ.select("SELECT nome FROM plano_de_saude WHERE id = :id", {{"id", 7}});
    QVERIFY(rows.next());
    QCOMPARE(rows.value(0).toString(), nome);
    QVERIFY(!sqlQ.exec("INSERT INTO plano_de_saude (id) VALUES (:id)", {{"id", 8}}));
    QVERIFY(!sqlQ.lastError().isEmpty());
}

void TestSQLite3Connection::onlyCommittedStatementsOutliveAClose() {
    LocalFile file("transacao");
    auto& [dir, conn, transaction, sqlQ] = file;
    QVERIFY(sqlQ.exec("CREATE TABLE t (v TEXT)"));
    QVERIFY(sqlQ.exec("INSERT INTO t (v) VALUES (:v)", {{"v", "guardado"}}));
    QVERIFY(transaction.commit());
    QVERIFY(!transaction.active());
    QVERIFY(sqlQ.exec("INSERT INTO t (v) VALUES (:v)", {{"v", "perdido"}}));
    QVERIFY(transaction.active());

    conn.close();
    QVERIFY(!conn.connected());
    QVERIFY(!transaction.active());
    // Opened again by someone else, the connection holds no transaction of ours.
    QVERIFY(conn.open());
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

QTEST_GUILESS_MAIN(TestSQLite3Connection)
#include "tst_sqlite3connection.moc"
