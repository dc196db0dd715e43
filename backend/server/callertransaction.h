#pragma once

#include "connectionpool.h"
#include "database.h"
#include "gateway.h"

// One request's transaction, run as the caller's database role with the token's claims set, so
// the schema's row-level security decides what the request may see and change. Rolled back
// unless committed.
class CallerTransaction {
public:
    CallerTransaction(ConnectionPool& pool, const gateway::Caller& caller, bool readOnly);

    PgResult execute(const std::string& sql, const Params& params = {});
    void commit();

private:
    ConnectionPool::Lease lease_;
};

// Runs one statement as the server's own role (auth, postal codes), outside any caller's
// transaction.
PgResult executeAsServer(ConnectionPool& pool, const std::string& sql, const Params& params);

// The first statement on a connection that sat idle: a connection the database dropped in the
// meantime is opened again once, since nothing of the request has run yet.
PgResult executeFirst(ConnectionPool::Lease& lease, const std::string& sql, const Params& params);
