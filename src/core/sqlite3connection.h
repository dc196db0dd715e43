#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The connection to the local SQLite file that caches the price tables. It is not kept open:
// whoever uses it opens it (open() does nothing when it is already open), and close() ends it
// and every query on it; the next statement connects again. The user name and password come
// from settings.ini ("Geral": "localDbUser", "localDbPassword"); the SQLite driver does not
// encrypt the file with them.
class TSQLite3Connection {
public:
    explicit TSQLite3Connection(const QString& connectionName);
    ~TSQLite3Connection();
    TSQLite3Connection(const TSQLite3Connection&) = delete;
    TSQLite3Connection& operator=(const TSQLite3Connection&) = delete;

    void setDatabaseName(const QString& path);
    QString databaseName() const;
    QString userName() const;

    bool open(); // false when the file cannot be opened; see lastError()
    void close();
    bool connected() const;
    QString lastError() const;

    QSqlDatabase database() const;

    // Held open by whoever reads the file again and again (TConexaoLocalAberta): the local
    // transactions then leave it open when they end. Held by nobody, it is closed.
    void hold() { ++m_holds; }
    void release();
    bool held() const { return m_holds > 0; }

private:
    friend class TSQLTransaction;
    QString m_name;
    bool m_inTransaction = false; // ends with the connection
    int m_holds = 0;
};

// The one transaction of the local file. A statement starts it when it is not active;
// commit() makes what ran since the last commit permanent. Closing the connection drops what
// was not committed, and the next statement starts a new transaction.
class TSQLTransaction {
public:
    explicit TSQLTransaction(TSQLite3Connection& connection) : m_connection(connection) {}

    bool active() const { return m_connection.m_inTransaction; }
    bool start(); // no effect when already active
    bool commit();
    bool rollback();

private:
    TSQLite3Connection& m_connection;
};

// Runs statements on the local file inside its transaction. Values always travel as named
// bound parameters (":id" in the text, "id" or ":id" in the map), never pasted into the SQL.
// It keeps no state between uses.
class TSQLQuery {
public:
    TSQLQuery(TSQLite3Connection& connection, TSQLTransaction& transaction)
        : m_connection(connection), m_transaction(transaction) {}

    // One statement that returns no rows (delete, insert, update); false when it failed.
    bool exec(const QString& sql, const QVariantMap& values = {});
    // A statement whose rows the caller walks with next() and value().
    QSqlQuery select(const QString& sql, const QVariantMap& values = {});
    // A statement prepared once and run for many rows (the rows of a copy): the caller binds
    // each row's values by name (statement.bindValue(":id", ...)), then runs it with
    // exec(statement). False when it cannot be prepared or run.
    bool prepare(QSqlQuery& statement, const QString& sql);
    bool exec(QSqlQuery& statement);
    // A prepared statement that returns no rows, run once per row: `values` holds the rows one
    // after another, each with a value per placeholder, in the order of `placeholders`. The values
    // go straight into the driver's own SQLite statement, bound as QSQLITE binds them (null, or
    // null text, as NULL; text as text; bytes as a blob; booleans and whole numbers as integers;
    // doubles as reals; anything else as its text), because bindValue looks each value's
    // placeholder up by name, which costs more than the insert itself in a copy of many thousand
    // rows. Stops at the first row that fails: false, and lastError() says why.
    bool execRows(QSqlQuery& statement, const QStringList& placeholders,
                  const QVariantList& values);
    QString lastError() const { return m_lastError; }

private:
    bool prepare(QSqlQuery& query, const QString& sql, const QVariantMap& values);
    bool run(QSqlQuery& query);

    TSQLite3Connection& m_connection;
    TSQLTransaction& m_transaction;
    QString m_lastError;
};
