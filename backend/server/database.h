#pragma once

#include "postgrest/sqlstatement.h"

#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A statement the database refused, with the parts PostgreSQL reports.
class DbError : public std::runtime_error {
public:
    DbError(std::string sqlstate, const std::string& message, std::string detail, std::string hint,
            bool connectionLost);

    std::string sqlstate;
    std::string detail;
    std::string hint;
    bool connectionLost; // the connection is gone, not just the statement
};

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, ResultDeleter>;

// Runs one statement with text parameters, or throws DbError.
PgResult execute(PGconn* conn, const std::string& sql, const Params& params = {});

// Runs the statements in order in one round trip to the server and returns their results. The
// first that fails is thrown as DbError; the server skips the ones after it. answered tells how
// many statements the server had reported on before the failure.
std::vector<PgResult> executePipeline(PGconn* conn, const std::vector<SqlStatement>& statements,
                                      size_t* answered = nullptr);

// The text of row/column, or nullopt for NULL.
std::optional<std::string> value(const PgResult& result, int row, int column);
