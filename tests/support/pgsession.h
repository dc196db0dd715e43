#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct pg_conn;
struct pg_result;

// A direct connection to the test database for setting up rows and for running statements
// the way the stand-in runs a request: as role "authenticated" (or "anon") with the caller's
// claims, inside one transaction.
class PgSession {
public:
    struct Result {
        bool ok = false;
        QString sqlState; // empty on success
        QString error;
        QList<QStringList> rows; // SQL null is a null QString
        QString value(int row = 0, int column = 0) const;
    };

    // database: another database of the fixture's cluster (a demo clinic's); empty: the
    // fixture's own.
    explicit PgSession(const QString& database = {});
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // As the cluster's superuser, outside row-level security. A null QString binds SQL null.
    Result exec(const QString& sql, const QStringList& params = {});
    // A whole SQL text of several statements (a schema file), as the superuser; the result is
    // the last statement's.
    Result script(const QByteArray& sql);
    // Same as exec, failing loudly: the value of the first row's first column.
    QString scalar(const QString& sql, const QStringList& params = {});

    // As a signed-in user (claims sub = userId, role "authenticated"); committed on success.
    Result asUser(const QString& userId, const QString& sql, const QStringList& params = {});
    // As a request without a signed-in user.
    Result asAnon(const QString& sql, const QStringList& params = {});

    // The notices the server sent ("raise notice") since the last call, oldest first.
    QStringList takeNotices();

    // A new account with its users row and the given roles; returns its id. The account is
    // made through the fixture's auth administration, which alone takes passwords.
    QString createUser(const QString& email, const QString& password, const QString& username,
                       const QStringList& roles);
    // The same with a unique e-mail and no password, for accounts that never sign in.
    QString createUser(const QString& username, const QStringList& roles);

private:
    // Reads and frees a reply.
    static Result resultado(pg_result* res);
    Result run(const QString& role, const QString& claims, const QString& sql,
               const QStringList& params);
    pg_conn* conn_ = nullptr;
    QStringList notices_;
};
