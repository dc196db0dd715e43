#include "plans.h"
#include "preferences.h"
#include "readsql.h"
#include <algorithm>

namespace postgrest {

namespace {

// A Range header narrows what limit= and offset= already allow.
void applyRange(QueryNode& root, const RowRange& range) {
    const long long first = std::max(root.offset.value_or(0), range.offset);
    std::optional<long long> end; // one past the last row
    if (root.limit) {
        end = root.offset.value_or(0) + *root.limit;
    }
    if (range.limit) {
        end = end ? std::min(*end, range.offset + *range.limit) : range.offset + *range.limit;
    }
    root.offset = first;
    if (end) {
        root.limit = std::max(0LL, *end - first);
    }
}

} // namespace

Plan readPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
              const std::vector<QueryParam>& params) {
    SqlWriter w;
    return rowsPlan(requestTree(catalogue, relation, params), tableName(relation), request, w);
}

Plan rowsPlan(QueryNode root, const std::string& source, const Request& request, SqlWriter& w) {
    Plan plan;
    if (auto range = parseRangeHeader(request.range)) {
        applyRange(root, *range);
    }
    if (request.maxRows)
        root.limit = std::min(root.limit.value_or(*request.maxRows), *request.maxRows);
    plan.firstRow = root.offset.value_or(0);
    plan.rowCount = true;
    plan.count = readPreferences(request.prefer).count;
    plan.singleObject = readAccept(request.accept) == MediaType::SingleObject;
    plan.statements.push_back(w.statement(jsonArraySql(root, source, true, w, true, plan.count)));
    return plan;
}

} // namespace postgrest
