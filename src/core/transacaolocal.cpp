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
    if (DM->SQLite3Conn.databaseName() != CaminhoDoBancoLocal())
        DM->SQLite3Conn.setDatabaseName(CaminhoDoBancoLocal());
    if (!DM->SQLTransaction.start())
        falhou(DM->SQLite3Conn.lastError());
}

TTransacaoLocal::~TTransacaoLocal() {
    if (!m_concluida)
        DM->SQLTransaction.rollback();
    DM->SQLite3Conn.close();
}

void TTransacaoLocal::executar(const QString& sql, const QVariantMap& values) {
    if (!DM->sqlQ.exec(sql, values))
        falhou(DM->sqlQ.lastError());
}

QSqlQuery TTransacaoLocal::preparar(const QString& sql) {
    QSqlQuery statement;
    if (!DM->sqlQ.prepare(statement, sql))
        falhou(DM->sqlQ.lastError());
    return statement;
}

void TTransacaoLocal::executar(QSqlQuery& statement, const QVariantMap& values) {
    if (!DM->sqlQ.exec(statement, values))
        falhou(DM->sqlQ.lastError());
}

QVariant TTransacaoLocal::valor(const QString& sql) {
    QSqlQuery rows = DM->sqlQ.select(sql);
    if (!DM->sqlQ.lastError().isEmpty())
        falhou(DM->sqlQ.lastError());
    return rows.next() ? rows.value(0) : QVariant();
}

void TTransacaoLocal::apagarIds(const QString& tabela, const QJsonArray& linhas) {
    QSqlQuery apagar = preparar("delete from " + tabela + " where id = :id");
    for (const QJsonValue linha : linhas)
        executar(apagar, {{"id", linha.toObject().value("id").toInteger()}});
}

void TTransacaoLocal::concluir() {
    if (!DM->SQLTransaction.commit())
        falhou(DM->SQLite3Conn.lastError());
    m_concluida = true;
}
