/*
 * Wraps a named QSQLITE connection, a transaction flag kept on it and a query runner. TSQLQuery
 * starts the transaction before it prepares any statement, so each statement runs inside it,
 * opening the file on demand. TSQLTransaction only flips the connection's m_inTransaction, and
 * close() clears it, so the next statement starts a new transaction. execRows skips Qt's binding
 * and binds straight onto the driver's sqlite3_stmt.
 */
#include "core/sqlite3connection.h"

#include "core/settings.h"

#include <QSqlError>
#include <QSqlResult>
#include <QVarLengthArray>

#include <sqlite3.h>

TSQLite3Connection::TSQLite3Connection(const QString& connectionName) : m_name(connectionName) {
    // Registers the connection under m_name only; the file is opened later by open().
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
    const Settings geral = ReadSettingsSection("Geral");
    db.setUserName(geral.value("localDbUser", "SYSDBA"));
    db.setPassword(geral.value("localDbPassword"));
}

// The inner scope lets the QSqlDatabase copy die before removeDatabase, which Qt expects to find
// no copy of the connection still alive.
TSQLite3Connection::~TSQLite3Connection() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void TSQLite3Connection::setDatabaseName(const QString& path) {
    // Closing first also clears the transaction flag, so a later statement begins a new
    // transaction on the new file.
    close();
    database().setDatabaseName(path);
}

QString TSQLite3Connection::databaseName() const {
    return database().databaseName();
}

QString TSQLite3Connection::userName() const {
    return database().userName();
}

bool TSQLite3Connection::open() {
    QSqlDatabase db = database();
    // Already open counts as success; otherwise it tries to open the file.
    return db.isOpen() || db.open();
}

void TSQLite3Connection::close() {
    // Closing the file drops any transaction SQLite had open, so the flag must go with it or
    // start() would skip the BEGIN.
    m_inTransaction = false;
    database().close();
}

void TSQLite3Connection::release() {
    // With two holders, the first release takes the count from 2 to 1 and leaves the file open.
    // The second takes it to 0 and closes it.
    if (--m_holds == 0)
        close();
}

bool TSQLite3Connection::connected() const {
    return database().isOpen();
}

QString TSQLite3Connection::lastError() const {
    return database().lastError().text();
}

QSqlDatabase TSQLite3Connection::database() const {
    // false: looking the connection up never opens it.
    return QSqlDatabase::database(m_name, false);
}

bool TSQLTransaction::start() {
    if (active())
        return true;
    // The flag is true only when both the open and the BEGIN succeeded.
    m_connection.m_inTransaction = m_connection.open() && m_connection.database().transaction();
    return active();
}

bool TSQLTransaction::commit() {
    if (!active())
        return true;
    // The flag clears whatever the commit returns.
    m_connection.m_inTransaction = false;
    return m_connection.database().commit();
}

bool TSQLTransaction::rollback() {
    if (!active())
        return true;
    m_connection.m_inTransaction = false;
    return m_connection.database().rollback();
}

namespace {

void bind(QSqlQuery& query, const QVariantMap& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        query.bindValue(it.key().startsWith(u':') ? it.key() : ':' + it.key(), it.value());
}

} // namespace

bool TSQLQuery::prepare(QSqlQuery& query, const QString& sql, const QVariantMap& values) {
    // Each statement first makes sure the transaction is active. That may open the file, and a
    // failure there reports the connection's error.
    if (!m_transaction.start()) {
        m_lastError = m_connection.lastError();
        return false;
    }
    query = QSqlQuery(m_connection.database());
    if (!query.prepare(sql)) {
        m_lastError = query.lastError().text();
        return false;
    }
    bind(query, values);
    return true;
}

bool TSQLQuery::run(QSqlQuery& query) {
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    // An empty lastError() is how callers tell that the last call worked.
    m_lastError.clear();
    return true;
}

bool TSQLQuery::exec(const QString& sql, const QVariantMap& values) {
    QSqlQuery query;
    return prepare(query, sql, values) && run(query);
}

bool TSQLQuery::prepare(QSqlQuery& statement, const QString& sql) {
    return prepare(statement, sql, {});
}

bool TSQLQuery::exec(QSqlQuery& statement) {
    return run(statement);
}

QSqlQuery TSQLQuery::select(const QString& sql, const QVariantMap& values) {
    QSqlQuery query;
    // On failure the caller gets an unexecuted query; the error is read from lastError(), not from
    // the query.
    if (!prepare(query, sql, values))
        return query;
    query.setForwardOnly(true);
    if (!query.exec())
        m_lastError = query.lastError().text();
    else
        m_lastError.clear();
    return query;
}

namespace {

// The SQLite statement behind a query QSQLITE prepared; null for any other.
sqlite3_stmt* statementOf(const QSqlQuery& query) {
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(handle.constData());
}

template <typename T> const T& held(const QVariant& value) {
    return *static_cast<const T*>(value.constData());
}

bool isNull(const QVariant& value) {
    return value.isNull() ||
           (value.typeId() == QMetaType::QString && held<QString>(value).isNull()) ||
           (value.typeId() == QMetaType::QByteArray && held<QByteArray>(value).isNull());
}

// Text and blobs bound from the value itself, which outlives the row's step.
int bind(sqlite3_stmt* statement, int index, const QVariant& value) {
    if (isNull(value))
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString& text = held<QString>(value);
        // The length is in bytes, two per UTF-16 unit, so "abc" gives 6. SQLITE_STATIC makes
        // SQLite keep the pointer without copying, so the value must live until the bindings are
        // cleared.
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2),
                                   SQLITE_STATIC);
    }
    case QMetaType::QByteArray: {
        const QByteArray& bytes = held<QByteArray>(value);
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_STATIC);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
        // true binds as 1, false as 0.
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // UInt goes to 64 bits so that values above the int range are not wrapped.
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    default: {
        // The text is a temporary, so SQLITE_TRANSIENT has SQLite copy it before it is destroyed.
        const QString text = value.toString();
        return sqlite3_bind_text16(statement, index, text.utf16(), int(text.size() * 2),
                                   SQLITE_TRANSIENT);
    }
    }
}

} // namespace

bool TSQLQuery::execRows(QSqlQuery& statement, const QStringList& placeholders,
                         const QVariantList& values) {
    sqlite3_stmt* const native = statementOf(statement);
    // Refuses a statement that is not SQLite's, an empty placeholder list (the modulo would divide
    // by zero) and a value count that is not a whole number of rows. For example, 3 placeholders
    // with 7 values are refused.
    if (!native || placeholders.isEmpty() || values.size() % placeholders.size() != 0) {
        m_lastError = "A instrução não recebeu as linhas que espera.";
        return false;
    }
    QVarLengthArray<int, 32> indexes;
    for (const QString& placeholder : placeholders)
        indexes << sqlite3_bind_parameter_index(native, placeholder.toUtf8().constData());
    // Each row resets the statement, binds its values from `first` on, and must step to
    // SQLITE_DONE. A statement that returns rows therefore fails.
    const auto runRow = [&](qsizetype first) {
        sqlite3_reset(native);
        for (const int index : indexes)
            if (bind(native, index, values.at(first++)) != SQLITE_OK)
                return false;
        return sqlite3_step(native) == SQLITE_DONE;
    };
    bool done = true;
    // With 2 placeholders and 6 values, the rows start at 0, 2 and 4.
    for (qsizetype first = 0; done && first < values.size(); first += indexes.size())
        done = runRow(first);
    // The message is read before the reset below; a failed bind reports through it too.
    m_lastError = done ? QString() : QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(native)));
    // No binding left pointing into the values once they are gone.
    sqlite3_reset(native);
    sqlite3_clear_bindings(native);
    return done;
}
