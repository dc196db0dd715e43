#include "database.h"

namespace {

std::string field(const PGresult* result, int code) {
    const char* text = PQresultErrorField(result, code);
    return text ? text : "";
}

DbError errorOf(PGconn* conn, const PGresult* result) {
    const bool lost = PQstatus(conn) != CONNECTION_OK;
    std::string message = result ? field(result, PG_DIAG_MESSAGE_PRIMARY) : "";
    if (message.empty())
        message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    std::string sqlstate = result ? field(result, PG_DIAG_SQLSTATE) : "";
    if (sqlstate.empty() && lost)
        sqlstate = "08006";
    if (!result)
        return DbError(sqlstate, message, "", "", lost);
    return DbError(sqlstate, message, field(result, PG_DIAG_MESSAGE_DETAIL),
                   field(result, PG_DIAG_MESSAGE_HINT), lost);
}

std::vector<const char*> pointers(const Params& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    return values;
}

} // namespace

DbError::DbError(std::string sqlstate, const std::string& message, std::string detail,
                 std::string hint, bool connectionLost)
    : std::runtime_error(message), sqlstate(std::move(sqlstate)), detail(std::move(detail)),
      hint(std::move(hint)), connectionLost(connectionLost) {}

PgResult execute(PGconn* conn, const std::string& sql, const Params& params) {
    const auto values = pointers(params);
    PgResult result(PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    throw errorOf(conn, result.get());
}

std::vector<PgResult> executePipeline(PGconn* conn, const std::vector<SqlStatement>& statements,
                                      size_t* answered) {
    if (answered)
        *answered = 0;
    if (PQenterPipelineMode(conn) != 1)
        throw errorOf(conn, nullptr);
    for (const auto& statement : statements) {
        const auto values = pointers(statement.params);
        if (PQsendQueryParams(conn, statement.sql.c_str(), int(values.size()), nullptr,
                              values.data(), nullptr, nullptr, 0) != 1)
            throw errorOf(conn, nullptr); // only a broken connection refuses to queue
    }
    if (PQpipelineSync(conn) != 1)
        throw errorOf(conn, nullptr);

    // Each statement's result is followed by a null; the sync point ends the batch.
    std::vector<PgResult> results;
    std::optional<DbError> failure;
    while (true) {
        PgResult result(PQgetResult(conn));
        if (!result) {
            if (PQstatus(conn) != CONNECTION_OK) {
                DbError lost = failure ? *failure : errorOf(conn, nullptr);
                lost.connectionLost = true;
                throw lost;
            }
            continue;
        }
        const auto status = PQresultStatus(result.get());
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (status == PGRES_PIPELINE_ABORTED)
            continue;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            results.push_back(std::move(result));
            if (answered && !failure)
                *answered = results.size();
        } else if (!failure) {
            failure = errorOf(conn, result.get());
        }
    }
    PQexitPipelineMode(conn);
    if (failure)
        throw *failure;
    return results;
}

std::optional<std::string> value(const PgResult& result, int row, int column) {
    if (row >= PQntuples(result.get()) || column >= PQnfields(result.get()) ||
        PQgetisnull(result.get(), row, column))
        return std::nullopt;
    return std::string(PQgetvalue(result.get(), row, column),
                       size_t(PQgetlength(result.get(), row, column)));
}
