#pragma once

#include "connectionpool.h"
#include "database.h"
#include "gateway.h"

// One request's transaction, run as the caller's database role with the token's claims set, so
// the schema's row-level security decides what the request may see and change, and with the
// role's statement timeout. Rolled back unless committed.
class CallerTransaction {
public:
    CallerTransaction(ConnectionPool& pool, const gateway::Caller& caller, bool readOnly);

    PgResult execute(const std::string& sql, const Params& params = {});
    void commit();

private:
    ConnectionPool::Lease lease_;
};

// Runs the statements in one transaction as the caller and commits, in one round trip. Returns
// the last statement's result.
PgResult runAsCaller(ConnectionPool& pool, const gateway::Caller& caller, bool readOnly,
                     const std::vector<SqlStatement>& statements);

// Runs one statement as the server's own role (auth, postal codes), outside any caller's
// transaction.
PgResult executeAsServer(ConnectionPool& pool, const std::string& sql, const Params& params);
