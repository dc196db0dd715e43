#include "callertransaction.h"

namespace {

std::vector<SqlStatement> opening(const gateway::Caller& caller, bool readOnly) {
    return {{readOnly ? "BEGIN READ ONLY" : "BEGIN", {}},
            {"SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
             "set_config('request.jwt.claim.sub', $3, true), set_config('statement_timeout', "
             "coalesce(nullif($4, ''), current_setting('statement_timeout')), true)",
             {caller.role, caller.claimsText, caller.subject, caller.statementTimeout}}};
}

// A connection the database ends just after it was handed out shows up on the first batch sent
// on it. When the server had answered nothing of the batch, nothing of it took effect, and it is
// sent once more on a new connection.
std::vector<PgResult> firstBatch(ConnectionPool::Lease& lease,
                                 const std::vector<SqlStatement>& statements) {
    size_t answered = 0;
    try {
        return executePipeline(lease.get(), statements, &answered);
    } catch (const DbError& error) {
        if (!error.connectionLost || answered > 0)
            throw;
    }
    lease.reconnect();
    return executePipeline(lease.get(), statements);
}

PgResult executeFirst(ConnectionPool::Lease& lease, const std::string& sql, const Params& params) {
    auto results = firstBatch(lease, {{sql, params}});
    return std::move(results.front());
}

} // namespace

CallerTransaction::CallerTransaction(ConnectionPool& pool, const gateway::Caller& caller,
                                     bool readOnly)
    : lease_(pool.acquire()) {
    firstBatch(lease_, opening(caller, readOnly));
}

PgResult CallerTransaction::execute(const std::string& sql, const Params& params) {
    return ::execute(lease_.get(), sql, params);
}

void CallerTransaction::commit() {
    execute("COMMIT");
}

PgResult runAsCaller(ConnectionPool& pool, const gateway::Caller& caller, bool readOnly,
                     const std::vector<SqlStatement>& statements) {
    auto lease = pool.acquire();
    std::vector<SqlStatement> batch = opening(caller, readOnly);
    batch.insert(batch.end(), statements.begin(), statements.end());
    batch.push_back({"COMMIT", {}});
    // A write is never sent twice: the database may have taken it even when no answer came.
    // The connection it goes on was found open just before (acquire).
    auto results = readOnly ? firstBatch(lease, batch) : executePipeline(lease.get(), batch);
    return statements.empty() ? PgResult() : std::move(results[results.size() - 2]);
}

PgResult executeAsServer(ConnectionPool& pool, const std::string& sql, const Params& params) {
    auto lease = pool.acquire();
    return executeFirst(lease, sql, params);
}
