#include "restservice.h"

#include "callertransaction.h"
#include "postgrest/preferences.h"

#include <optional>

namespace {

long long number(const PgResult& result, int column) {
    return std::stoll(value(result, 0, column).value_or("0"));
}

// "first-last/total" for the rows answered, "*/total" when there are none; the total is "*"
// unless counted.
std::string contentRange(long long first, long long rows, std::optional<long long> total) {
    const std::string all = total ? std::to_string(*total) : "*";
    if (rows == 0 || total == 0)
        return "*/" + all;
    return std::to_string(first) + "-" + std::to_string(first + rows - 1) + "/" + all;
}

Reply notSingle(long long rows) {
    return restError(406, "PGRST116", "Cannot coerce the result to a single JSON object",
                     "The result contains " + std::to_string(rows) + " rows");
}

// The reply of a plan whose statements ran, or the refusal (an error status) when its rows do
// not fit what was asked.
Reply answer(const postgrest::Plan& plan, const PgResult& last) {
    Reply reply;
    reply.status = plan.successStatus;
    const bool hasRow = last && PQntuples(last.get()) > 0;
    if (hasRow && PQnfields(last.get()) > 0)
        reply.body = value(last, 0, 0).value_or("");
    if (!plan.rowCount || !hasRow)
        return reply;
    const long long rows = number(last, 1);
    if (plan.maxAffected && rows > *plan.maxAffected)
        return restError(400, "PGRST124", "Query result exceeds max-affected preference constraint",
                         "The query affects " + std::to_string(rows) + " rows");
    if (plan.singleObject) {
        if (rows != 1)
            return notSingle(rows);
        // A JSON array of one element: the element is the object.
        if (reply.body.size() >= 2)
            reply.body = reply.body.substr(1, reply.body.size() - 2);
        reply.contentType = postgrest::kSingleObjectType;
    }
    if (plan.firstRow) {
        const long long first = *plan.firstRow;
        std::optional<long long> total;
        if (plan.count && PQnfields(last.get()) > 2) {
            total = number(last, 2);
            if (first > *total) {
                return restError(416, "PGRST103", "Requested range not satisfiable",
                                 "An offset of " + std::to_string(first) +
                                     " was requested, but there are only " +
                                     std::to_string(*total) + " rows.");
            }
            if (rows < *total)
                reply.status = 206;
        }
        reply.headers.emplace_back("Content-Range", contentRange(first, rows, total));
    } else if (plan.count) {
        reply.headers.emplace_back("Content-Range", contentRange(0, rows, rows));
    }
    return reply;
}

} // namespace

Reply serveRest(const postgrest::Request& request, const gateway::Caller& caller,
                ConnectionPool& pool, const Planner& planner) {
    if (const auto preferences = postgrest::readPreferences(request.prefer);
        preferences.strict && !preferences.invalid.empty()) {
        std::string named;
        for (const auto& preference : preferences.invalid)
            named += (named.empty() ? "" : ", ") + preference;
        return restError(400, "PGRST122", "Invalid preferences given with handling=strict",
                         "Invalid preferences: " + named);
    }
    const auto planned = planner(request);
    if (const auto* refused = std::get_if<postgrest::Error>(&planned))
        return restError(refused->httpStatus, refused->code, refused->message, refused->details,
                         refused->hint);
    const auto& plan = std::get<postgrest::Plan>(planned);
    const bool readOnly = request.method == "GET" || request.method == "HEAD";
    try {
        if ((plan.singleObject || plan.maxAffected) && !readOnly) {
            // A write that does not yield exactly one row, or more than it may, is undone: its
            // transaction is left uncommitted.
            CallerTransaction transaction(pool, caller, false);
            PgResult last;
            for (const auto& statement : plan.statements)
                last = transaction.execute(statement.sql, statement.params);
            Reply reply = answer(plan, last);
            if (reply.status < 400)
                transaction.commit();
            return reply;
        }
        return answer(plan, runAsCaller(pool, caller, readOnly, plan.statements));
    } catch (const DbError& error) {
        return restError(error, caller.anonymous());
    }
}
