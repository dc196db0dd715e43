#pragma once

#include <QJsonArray>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// One transaction on the local price-table file through DM's connection. Everything run
// through it is kept only when concluir() commits; an object that goes out of scope before
// that (a refused page, a failed statement, a back end out of reach) rolls it all back, so a
// table keeps the rows it had and no later start trusts a half-written one. The connection is
// closed at the end either way. A failed statement throws std::runtime_error with the database
// library's message.
class TTransacaoLocal {
public:
    TTransacaoLocal();
    ~TTransacaoLocal();
    TTransacaoLocal(const TTransacaoLocal&) = delete;
    TTransacaoLocal& operator=(const TTransacaoLocal&) = delete;

    void concluir();

    // Statements run inside the one transaction of the file, the one an object of this class
    // started.
    static void executar(const QString& sql, const QVariantMap& values = {});
    // A statement prepared once for many rows: bind each row's values by name, then
    // executar(statement).
    static QSqlQuery preparar(const QString& sql);
    static void executar(QSqlQuery& statement);
    // The first column of the first row of a query; null when it gave no row.
    static QVariant valor(const QString& sql, const QVariantMap& values = {});
    // The rows of a query, walked with next() and value().
    static QSqlQuery selecionar(const QString& sql, const QVariantMap& values = {});
    // Deletes the rows of `tabela` whose ids the reply rows carry (already checked integers).
    static void apagarIds(const QString& tabela, const QJsonArray& linhas);

private:
    bool m_concluida = false;
};
