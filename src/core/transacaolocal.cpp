#include "core/transacaolocal.h"

#include "core/createlocaldatabase.h"
#include "core/dm.h"

#include <QJsonObject>
#include <stdexcept>

namespace {

[[noreturn]] void falhou(const QString& mensagem) {
    throw std::runtime_error(mensagem.toStdString());
}

} // namespace

TTransacaoLocal::TTransacaoLocal() {
    if (dm::DM->SQLite3Conn.databaseName() != CaminhoDoBancoLocal())
        dm::DM->SQLite3Conn.setDatabaseName(CaminhoDoBancoLocal());
    if (!dm::DM->SQLTransaction.start())
        falhou(dm::DM->SQLite3Conn.lastError());
}

TTransacaoLocal::~TTransacaoLocal() {
    if (!m_concluida)
        dm::DM->SQLTransaction.rollback();
    if (!dm::DM->SQLite3Conn.held())
        dm::DM->SQLite3Conn.close();
}

void TTransacaoLocal::executar(const QString& sql, const QVariantMap& values) {
    if (!dm::DM->sqlQ.exec(sql, values))
        falhou(dm::DM->sqlQ.lastError());
}

QSqlQuery TTransacaoLocal::preparar(const QString& sql) {
    QSqlQuery statement;
    if (!dm::DM->sqlQ.prepare(statement, sql))
        falhou(dm::DM->sqlQ.lastError());
    return statement;
}

void TTransacaoLocal::executar(QSqlQuery& statement) {
    if (!dm::DM->sqlQ.exec(statement))
        falhou(dm::DM->sqlQ.lastError());
}

QVariant TTransacaoLocal::valor(const QString& sql, const QVariantMap& values) {
    QSqlQuery rows = selecionar(sql, values);
    return rows.next() ? rows.value(0) : QVariant();
}

QSqlQuery TTransacaoLocal::selecionar(const QString& sql, const QVariantMap& values) {
    QSqlQuery rows = dm::DM->sqlQ.select(sql, values);
    if (!dm::DM->sqlQ.lastError().isEmpty())
        falhou(dm::DM->sqlQ.lastError());
    return rows;
}

void TTransacaoLocal::apagarIds(const QString& tabela, const QJsonArray& linhas) {
    QSqlQuery apagar = preparar("delete from " + tabela + " where id = :id");
    for (const QJsonValue linha : linhas) {
        apagar.bindValue(":id", linha.toObject().value("id").toInteger());
        executar(apagar);
    }
}

void TTransacaoLocal::concluir() {
    if (!dm::DM->SQLTransaction.commit())
        falhou(dm::DM->SQLite3Conn.lastError());
    m_concluida = true;
}

TConexaoLocalAberta::TConexaoLocalAberta() : m_dm(dm::DM) {
    m_dm->SQLite3Conn.hold();
}

TConexaoLocalAberta::~TConexaoLocalAberta() {
    m_dm->SQLite3Conn.release();
}
