#pragma once
#include "catalogue.h"
#include "request.h"

namespace postgrest {

// Collects the bound values of one statement and hands out table aliases.
class SqlWriter {
public:
    std::string bind(std::optional<std::string> value);
    std::string alias();
    Statement statement(std::string sql);

private:
    Params params_;
    int aliases_ = 0;
};

std::string quoteIdent(const std::string& name);
std::string tableName(const Relation& relation);

} // namespace postgrest
