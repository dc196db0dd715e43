/*
 * Wraps each local transaction in an object. The constructor points the connection at the local
 * file and starts the transaction. The static helpers run statements on it and turn every failure
 * into std::runtime_error. The destructor rolls back unless concluir() committed, then closes the
 * file unless a TConexaoLocalAberta holds it. conexao() picks the thread's own connection when a
 * TTransacaoLocalParalela set one, and DM's otherwise.
 */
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

// Null on each thread until a parallel transaction sets it on its own.
thread_local const TTransacaoLocal::TConexao* TTransacaoLocal::t_daLinha = nullptr;

TTransacaoLocal::TConexao TTransacaoLocal::conexao() {
    if (t_daLinha)
        return *t_daLinha;
    return {dm::DM->SQLite3Conn, dm::DM->SQLTransaction, dm::DM->sqlQ};
}

TTransacaoLocal::TTransacaoLocal() {
    const TConexao local = conexao();
    // The name is set only when it differs, because setDatabaseName closes the connection, which
    // would close a held one too.
    if (local.conexao.databaseName() != CaminhoDoBancoLocal())
        local.conexao.setDatabaseName(CaminhoDoBancoLocal());
    if (!local.transacao.start())
        falhou(local.conexao.lastError());
}

TTransacaoLocal::~TTransacaoLocal() {
    const TConexao local = conexao();
    // A transaction never concluded is rolled back. After a failed commit the flag is already
    // cleared, so this rollback does nothing.
    if (!m_concluida)
        local.transacao.rollback();
    if (!local.conexao.held())
        local.conexao.close();
}

void TTransacaoLocal::executar(const QString& sql, const QVariantMap& values) {
    TSQLQuery& consulta = conexao().consulta;
    if (!consulta.exec(sql, values))
        falhou(consulta.lastError());
}

QSqlQuery TTransacaoLocal::preparar(const QString& sql) {
    TSQLQuery& consulta = conexao().consulta;
    QSqlQuery statement;
    if (!consulta.prepare(statement, sql))
        falhou(consulta.lastError());
    return statement;
}

void TTransacaoLocal::executar(QSqlQuery& statement) {
    TSQLQuery& consulta = conexao().consulta;
    if (!consulta.exec(statement))
        falhou(consulta.lastError());
}

void TTransacaoLocal::executarLinhas(QSqlQuery& statement, const QStringList& placeholders,
                                     const QVariantList& valores) {
    TSQLQuery& consulta = conexao().consulta;
    if (!consulta.execRows(statement, placeholders, valores))
        falhou(consulta.lastError());
}

QVariant TTransacaoLocal::valor(const QString& sql, const QVariantMap& values) {
    // Errors throw through selecionar; an empty result gives a null QVariant.
    QSqlQuery rows = selecionar(sql, values);
    return rows.next() ? rows.value(0) : QVariant();
}

QSqlQuery TTransacaoLocal::selecionar(const QString& sql, const QVariantMap& values) {
    TSQLQuery& consulta = conexao().consulta;
    QSqlQuery rows = consulta.select(sql, values);
    // select always returns a query, so failure is detected by a non-empty lastError.
    if (!consulta.lastError().isEmpty())
        falhou(consulta.lastError());
    return rows;
}

void TTransacaoLocal::apagarIds(const QString& tabela, const QJsonArray& linhas) {
    // One delete is prepared and rebound for each reply row.
    QSqlQuery apagar = preparar("delete from " + tabela + " where id = :id");
    for (const QJsonValue linha : linhas) {
        apagar.bindValue(":id", linha.toObject().value("id").toInteger());
        executar(apagar);
    }
}

void TTransacaoLocal::concluir() {
    const TConexao local = conexao();
    if (!local.transacao.commit())
        falhou(local.conexao.lastError());
    // Set only after the commit succeeded, so the destructor rolls back in every other case.
    m_concluida = true;
}

TConexaoLocalAberta::TConexaoLocalAberta() : m_dm(dm::DM) {
    // Holding the connection keeps the end of each transaction from closing it, until the last
    // holder releases it.
    m_dm->SQLite3Conn.hold();
}

TConexaoLocalAberta::~TConexaoLocalAberta() {
    m_dm->SQLite3Conn.release();
}
