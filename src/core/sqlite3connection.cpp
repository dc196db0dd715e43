#include "core/sqlite3connection.h"

#include "core/settings.h"

#include <QSqlError>

TSQLite3Connection::TSQLite3Connection(const QString& connectionName) : m_name(connectionName) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", m_name);
    const Settings geral = ReadSettingsSection("Geral");
    db.setUserName(geral.value("localDbUser", "SYSDBA"));
    db.setPassword(geral.value("localDbPassword"));
}

TSQLite3Connection::~TSQLite3Connection() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void TSQLite3Connection::setDatabaseName(const QString& path) {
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
    return db.isOpen() || db.open();
}

void TSQLite3Connection::close() {
    m_inTransaction = false;
    database().close();
}

void TSQLite3Connection::release() {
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
    return QSqlDatabase::database(m_name, false);
}

bool TSQLTransaction::start() {
    if (active())
        return true;
    m_connection.m_inTransaction = m_connection.open() && m_connection.database().transaction();
    return active();
}

bool TSQLTransaction::commit() {
    if (!active())
        return true;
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
    if (!prepare(query, sql, values))
        return query;
    query.setForwardOnly(true);
    if (!query.exec())
        m_lastError = query.lastError().text();
    else
        m_lastError.clear();
    return query;
}
