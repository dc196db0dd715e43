#include "support/pgsession.h"

#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <libpq-fe.h>
#include <stdexcept>
#include <utility>
#include <vector>

QString PgSession::Result::value(int row, int column) const {
    if (row >= rows.size() || column >= rows.at(row).size())
        return {};
    return rows.at(row).at(column);
}

PgSession::PgSession(const QString& database) {
    conn_ = PQconnectdb(TestBackend::get().superuserConninfo(database).toUtf8().constData());
    if (PQstatus(conn_) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to the test database: ") +
                                 PQerrorMessage(conn_));
    PQsetNoticeProcessor(
        conn_,
        [](void* lista, const char* mensagem) {
            static_cast<QStringList*>(lista)->append(QString::fromUtf8(mensagem).trimmed());
        },
        &notices_);
}

QStringList PgSession::takeNotices() {
    return std::exchange(notices_, {});
}

PgSession::~PgSession() {
    PQfinish(conn_);
}

PgSession::Result PgSession::exec(const QString& sql, const QStringList& params) {
    std::vector<QByteArray> values;
    values.reserve(params.size());
    std::vector<const char*> pointers;
    for (const QString& p : params) {
        values.push_back(p.toUtf8());
        pointers.push_back(p.isNull() ? nullptr : values.back().constData());
    }
    return resultado(PQexecParams(conn_, sql.toUtf8().constData(), int(pointers.size()), nullptr,
                                  pointers.data(), nullptr, nullptr, 0));
}

PgSession::Result PgSession::script(const QByteArray& sql) {
    return resultado(PQexec(conn_, sql.constData()));
}

PgSession::Result PgSession::resultado(pg_result* res) {
    Result r;
    const ExecStatusType status = PQresultStatus(res);
    r.ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!r.ok) {
        const char* state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        r.sqlState = QString::fromUtf8(state ? state : "");
        r.error = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
    }
    for (int i = 0; i < PQntuples(res); ++i) {
        QStringList row;
        for (int j = 0; j < PQnfields(res); ++j)
            row << (PQgetisnull(res, i, j) ? QString() : QString::fromUtf8(PQgetvalue(res, i, j)));
        r.rows << row;
    }
    PQclear(res);
    return r;
}

QString PgSession::scalar(const QString& sql, const QStringList& params) {
    const Result r = exec(sql, params);
    if (!r.ok)
        throw std::runtime_error(("set-up failed: " + r.error).toStdString());
    return r.value();
}

PgSession::Result PgSession::run(const QString& role, const QString& claims, const QString& sql,
                                 const QStringList& params) {
    exec("begin");
    exec("select set_config('request.jwt.claims', $1, true)", {claims});
    exec("set local role " + role);
    const Result r = exec(sql, params);
    exec(r.ok ? "commit" : "rollback");
    return r;
}

PgSession::Result PgSession::asUser(const QString& userId, const QString& sql,
                                    const QStringList& params) {
    const QJsonObject claims{{"sub", userId}, {"role", "authenticated"}, {"aud", "authenticated"}};
    return run("authenticated",
               QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact)), sql,
               params);
}

PgSession::Result PgSession::asAnon(const QString& sql, const QStringList& params) {
    return run("anon", R"({"role":"anon"})", sql, params);
}

namespace {

QString rolesJson(const QStringList& roles) {
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(roles)).toJson(QJsonDocument::Compact));
}

} // namespace

QString PgSession::createUser(const QString& email, const QString& password,
                              const QString& username, const QStringList& roles) {
    const QString id = StandinHttp().adminCreateUser(email, password, username);
    if (id.isEmpty())
        throw std::runtime_error(
            ("set-up failed: the account " + email + " was not created").toStdString());
    const Result granted = exec("insert into public.user_roles (user_id, role) select $1::uuid, r "
                                "from jsonb_array_elements_text($2::jsonb) as r",
                                {id, rolesJson(roles)});
    if (!granted.ok)
        throw std::runtime_error(("set-up failed: " + granted.error).toStdString());
    return id;
}

QString PgSession::createUser(const QString& username, const QStringList& roles) {
    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@test.local";
    return scalar("select auth.admin_create_user($1, $2, array(select "
                  "jsonb_array_elements_text($3::jsonb)))",
                  {email, username, rolesJson(roles)});
}
