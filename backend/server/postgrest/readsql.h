#pragma once
#include "querytree.h"
#include "sqlwriter.h"

namespace postgrest {

// SELECT yielding the JSON array of node's rows read from source (a table or a CTE name);
// withClauses applies node's own filters, order, limit and offset; withCount adds the number of
// rows as a second column, withTotal the number of rows the filters let through, before limit and
// offset, as a third.
std::string jsonArraySql(const QueryNode& node, const std::string& source, bool withClauses,
                         SqlWriter& w, bool withCount = false, bool withTotal = false);

// node's filters as one condition on the rows of alias, "" when there is none.
std::string whereSql(const QueryNode& node, const std::string& alias, SqlWriter& w);

} // namespace postgrest
