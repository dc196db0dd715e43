#pragma once

#include <QJsonArray>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class TDM;
class TSQLite3Connection;
class TSQLQuery;
class TSQLTransaction;
class TTransacaoLocalParalela;

// One transaction on the local price-table file through DM's connection (on the thread of a
// TTransacaoLocalParalela, through that thread's own connection). Everything run
// through it is kept only when concluir() commits; an object that goes out of scope before
// that (a refused page, a failed statement, a back end out of reach) rolls it all back, so a
// table keeps the rows it had and no later start trusts a half-written one. The connection is
// closed at the end either way. A failed statement throws std::runtime_error with the database
// library's message. While a TConexaoLocalAberta lives, the connection stays open instead.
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
    // Or, for many rows at once, executarLinhas with the rows' values one after another, each
    // row in the order of the placeholders (TSQLQuery::execRows).
    static void executarLinhas(QSqlQuery& statement, const QStringList& placeholders,
                               const QVariantList& valores);
    // The first column of the first row of a query; null when it gave no row.
    static QVariant valor(const QString& sql, const QVariantMap& values = {});
    // The rows of a query, walked with next() and value().
    static QSqlQuery selecionar(const QString& sql, const QVariantMap& values = {});
    // Deletes the rows of `tabela` whose ids the reply rows carry (already checked integers).
    static void apagarIds(const QString& tabela, const QJsonArray& linhas);

private:
    friend class TTransacaoLocalParalela;
    // The connection objects a thread's statements run on.
    struct TConexao {
        TSQLite3Connection& conexao;
        TSQLTransaction& transacao;
        TSQLQuery& consulta;
    };
    // DM's, unless the calling thread has its own.
    static TConexao conexao();
    // Set by a TTransacaoLocalParalela on its thread, for the thread's life.
    static thread_local const TConexao* t_daLinha;

    bool m_concluida = false;
};

// Held by a window that reads the local file again after every save: while one lives, a
// transaction's end leaves the connection open, so the file is not opened again and its pages
// stay in the connection's cache instead of being read anew by every statement. The last one
// to go closes the connection.
class TConexaoLocalAberta {
public:
    TConexaoLocalAberta();
    ~TConexaoLocalAberta();
    TConexaoLocalAberta(const TConexaoLocalAberta&) = delete;
    TConexaoLocalAberta& operator=(const TConexaoLocalAberta&) = delete;

private:
    TDM* m_dm; // whose connection it holds; the data module outlives it
};
