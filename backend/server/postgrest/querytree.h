#pragma once
#include "catalogue.h"
#include "filter.h"
#include "ordering.h"
#include "selectlist.h"
#include <optional>
#include <utility>

namespace postgrest {

// The resource a request reads, or one resource embedded in it, with what the query string
// asked of it.
struct QueryNode {
    const Relation* relation = nullptr;
    std::string name; // the member that holds it in the reply
    bool toMany = false;
    // Joined !inner: the enclosing resource keeps only rows that have a row of this one, after
    // its filters.
    bool inner = false;
    // (column of this resource, column of the enclosing one) pairs of the foreign key.
    std::vector<std::pair<std::string, std::string>> join;
    std::vector<SelectItem> items; // an Embed item names one of embeds
    std::vector<QueryNode> embeds;
    std::vector<Predicate> filters; // all must hold
    std::vector<OrderTerm> order;
    std::optional<long long> limit;
    std::optional<long long> offset;

    QueryNode* embed(const std::string& member);
    const QueryNode* embed(const std::string& member) const;
};

QueryNode buildQueryTree(const Catalogue& catalogue, const Relation& root,
                         const std::vector<SelectItem>& items);

// Attaches a filter, logic tree, order, limit or offset parameter to the resource its key
// names ("col", "or", "rel.col", "rel.order", ...). Filters add up; the first order, limit
// and offset of a resource win.
void applyParameter(QueryNode& root, const std::string& key, const std::string& value);

} // namespace postgrest
