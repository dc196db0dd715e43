#pragma once
#include "sqlstatement.h"
#include <optional>
#include <string>
#include <vector>

namespace postgrest {

// One REST request as the HTTP layer hands it over; nothing in it is trusted.
struct Request {
    std::string method;    // "GET", "POST", "PATCH", "DELETE"
    std::string path;      // after /rest/v1/, e.g. "agendas" or "rpc/produtos_vencidos"
    std::string rawQuery;  // the undecoded query string after '?', exactly as received
    std::string body;      // request body (JSON text) or empty
    std::string prefer;    // "Prefer" header or empty
    std::string accept;    // "Accept" header or empty
    std::string range;     // "Range" header or empty
    std::string rangeUnit; // "Range-Unit" header or empty
    // The most rows a read answers, whatever limit= or Range asks (the server's setting, as a
    // hosted project's "max rows"); none: every row.
    std::optional<long long> maxRows;
};

// The statements a plan hands to the database layer, bound values and all.
using Statement = SqlStatement;

struct Plan {
    // Run in order in the request's transaction; the last one returns one row with one
    // column holding the reply body (no row or NULL for an empty body).
    std::vector<Statement> statements;
    int successStatus = 200; // 200, 201 or 204
    // The last statement also returns the number of rows read or written as a second column.
    bool rowCount = false;
    // Reads: the offset of the first row answered; the reply names the range it holds.
    std::optional<long long> firstRow;
    // Prefer count: a read's last statement returns the total number of rows matching as a
    // third column; a write names the rows it changed.
    bool count = false;
    // The reply is the one row as an object; any other number of rows is refused (and a write
    // undone).
    bool singleObject = false;
    // A PATCH or DELETE that changes more rows than this is refused and undone.
    std::optional<long long> maxAffected;
};

// A request refused before any SQL runs.
struct Error {
    int httpStatus = 400;
    std::string code, message, details, hint;
};

} // namespace postgrest
