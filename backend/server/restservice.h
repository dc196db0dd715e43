#pragma once

#include "connectionpool.h"
#include "gateway.h"
#include "postgrest/request.h"
#include "reply.h"

#include <functional>
#include <variant>

// Turns a REST request into SQL; the query engine behind it knows the catalogue.
using Planner =
    std::function<std::variant<postgrest::Plan, postgrest::Error>(const postgrest::Request&)>;

// Runs the planned statements in one transaction as the caller (read-only for GET) and answers
// with the last statement's text, or with the REST error object when the engine or the database
// refuses.
Reply serveRest(const postgrest::Request& request, const gateway::Caller& caller,
                ConnectionPool& pool, const Planner& planner);
