#include "planerror.h"

namespace postgrest {

void throwParseError(const std::string& what, const std::string& text, std::size_t position,
                     const std::string& details) {
    throw PlanError({400, "PGRST100",
                     "\"failed to parse " + what + " (" + text + ")\" (line 1, column " +
                         std::to_string(position + 1) + ")",
                     details, ""});
}

void throwUnknownColumn(const std::string& relation, const std::string& column) {
    throw PlanError(
        {400, "42703", "column " + relation + "." + column + " does not exist", "", ""});
}

} // namespace postgrest
