#include "sqlwriter.h"
#include "planerror.h"

namespace postgrest {

std::string SqlWriter::bind(std::optional<std::string> value) {
    // A bound value ends at its first zero byte: "eq.2%00x" or a function argument "a\u0000b"
    // would quietly lose the rest.
    if (value && value->find('\0') != std::string::npos) {
        throw PlanError(
            {400, "22021", "invalid byte sequence for encoding \"UTF8\": 0x00", "", ""});
    }
    params_.emplace_back(std::move(value));
    return "$" + std::to_string(params_.size());
}

std::string SqlWriter::alias() {
    return "t" + std::to_string(aliases_++);
}

Statement SqlWriter::statement(std::string sql) {
    Statement s{std::move(sql), std::move(params_)};
    params_.clear();
    return s;
}

std::string quoteIdent(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string tableName(const Relation& relation) {
    return "public." + quoteIdent(relation.name);
}

} // namespace postgrest
