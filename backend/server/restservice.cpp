#include "restservice.h"

#include "callertransaction.h"

namespace {

// "first-last/*" for the rows answered, "*/*" when there are none; the total is never counted.
std::string contentRange(long long first, const std::string& count) {
    const long long rows = std::stoll(count);
    return rows == 0 ? "*/*"
                     : std::to_string(first) + "-" + std::to_string(first + rows - 1) + "/*";
}

} // namespace

Reply serveRest(const postgrest::Request& request, const gateway::Caller& caller,
                ConnectionPool& pool, const Planner& planner) {
    const auto planned = planner(request);
    if (const auto* refused = std::get_if<postgrest::Error>(&planned))
        return restError(refused->httpStatus, refused->code, refused->message, refused->details,
                         refused->hint);
    const auto& plan = std::get<postgrest::Plan>(planned);
    try {
        const PgResult last = runAsCaller(pool, caller, request.method == "GET", plan.statements);
        Reply reply;
        reply.status = plan.successStatus;
        if (last && PQntuples(last.get()) > 0 && PQnfields(last.get()) > 0)
            reply.body = value(last, 0, 0).value_or("");
        if (plan.firstRow && last && PQntuples(last.get()) > 0 && PQnfields(last.get()) > 1)
            reply.headers.emplace_back(
                "Content-Range", contentRange(*plan.firstRow, value(last, 0, 1).value_or("0")));
        return reply;
    } catch (const DbError& error) {
        return restError(error, caller.anonymous());
    }
}
