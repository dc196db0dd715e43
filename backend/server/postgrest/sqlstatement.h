#pragma once

#include <optional>
#include <string>
#include <vector>

// Values bound to a statement as text; nullopt binds SQL null.
using Params = std::vector<std::optional<std::string>>;

// One SQL statement; every value is bound ($1..$n), never inlined.
struct SqlStatement {
    std::string sql;
    Params params;
};
