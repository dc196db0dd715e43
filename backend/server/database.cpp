#include "database.h"

namespace {

std::string field(const PGresult* result, int code) {
    const char* text = PQresultErrorField(result, code);
    return text ? text : "";
}

} // namespace

DbError::DbError(std::string sqlstate, const std::string& message, std::string detail,
                 std::string hint, bool connectionLost)
    : std::runtime_error(message), sqlstate(std::move(sqlstate)), detail(std::move(detail)),
      hint(std::move(hint)), connectionLost(connectionLost) {}

PgResult execute(PGconn* conn, const std::string& sql, const Params& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& p : params)
        values.push_back(p ? p->c_str() : nullptr);
    PgResult result(PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const bool lost = PQstatus(conn) != CONNECTION_OK;
    std::string message = result ? field(result.get(), PG_DIAG_MESSAGE_PRIMARY) : "";
    if (message.empty())
        message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    std::string sqlstate = result ? field(result.get(), PG_DIAG_SQLSTATE) : "";
    if (sqlstate.empty() && lost)
        sqlstate = "08006";
    if (!result)
        throw DbError(sqlstate, message, "", "", lost);
    throw DbError(sqlstate, message, field(result.get(), PG_DIAG_MESSAGE_DETAIL),
                  field(result.get(), PG_DIAG_MESSAGE_HINT), lost);
}

std::optional<std::string> value(const PgResult& result, int row, int column) {
    if (row >= PQntuples(result.get()) || column >= PQnfields(result.get()) ||
        PQgetisnull(result.get(), row, column))
        return std::nullopt;
    return std::string(PQgetvalue(result.get(), row, column),
                       size_t(PQgetlength(result.get(), row, column)));
}
