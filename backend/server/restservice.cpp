#include "restservice.h"

#include "callertransaction.h"

Reply serveRest(const postgrest::Request& request, const gateway::Caller& caller,
                ConnectionPool& pool, const Planner& planner) {
    const auto planned = planner(request);
    if (const auto* refused = std::get_if<postgrest::Error>(&planned))
        return restError(refused->httpStatus, refused->code, refused->message, refused->details,
                         refused->hint);
    const auto& plan = std::get<postgrest::Plan>(planned);
    try {
        std::vector<SqlStatement> statements;
        for (const auto& statement : plan.statements)
            statements.push_back({statement.sql, statement.params});
        const PgResult last = runAsCaller(pool, caller, request.method == "GET", statements);
        Reply reply;
        reply.status = plan.successStatus;
        if (last && PQntuples(last.get()) > 0 && PQnfields(last.get()) > 0)
            reply.body = value(last, 0, 0).value_or("");
        if (!plan.contentRange.empty())
            reply.headers.emplace_back("Content-Range", plan.contentRange);
        return reply;
    } catch (const DbError& error) {
        return restError(error, caller.anonymous());
    }
}
