#include "callertransaction.h"

PgResult executeFirst(ConnectionPool::Lease& lease, const std::string& sql, const Params& params) {
    try {
        return execute(lease.get(), sql, params);
    } catch (const DbError& error) {
        if (!error.connectionLost)
            throw;
    }
    lease.reconnect();
    return execute(lease.get(), sql, params);
}

CallerTransaction::CallerTransaction(ConnectionPool& pool, const gateway::Caller& caller,
                                     bool readOnly)
    : lease_(pool.acquire()) {
    executeFirst(lease_, readOnly ? "BEGIN READ ONLY" : "BEGIN", {});
    execute("SELECT set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
            "set_config('request.jwt.claim.sub', $3, true)",
            {caller.role, caller.claimsText, caller.subject});
}

PgResult CallerTransaction::execute(const std::string& sql, const Params& params) {
    return ::execute(lease_.get(), sql, params);
}

void CallerTransaction::commit() {
    execute("COMMIT");
}

PgResult executeAsServer(ConnectionPool& pool, const std::string& sql, const Params& params) {
    auto lease = pool.acquire();
    return executeFirst(lease, sql, params);
}
