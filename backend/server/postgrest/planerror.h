#pragma once
#include "request.h"
#include <stdexcept>

namespace postgrest {

// Thrown while planning; plan() turns it into the refusal the client receives.
struct PlanError : std::runtime_error {
    explicit PlanError(Error e) : std::runtime_error(e.message), error(std::move(e)) {}
    Error error;
};

// PostgREST's answer to a query string it cannot parse.
[[noreturn]] void throwParseError(const std::string& what, const std::string& text,
                                  std::size_t position, const std::string& details);

[[noreturn]] void throwUnknownColumn(const std::string& relation, const std::string& column);

} // namespace postgrest
