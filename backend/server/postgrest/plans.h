#pragma once
#include "catalogue.h"
#include "querystring.h"
#include "querytree.h"
#include "request.h"
#include "sqlwriter.h"

namespace postgrest {

// The resource tree of a request: select= (first occurrence) shapes it, every other
// parameter except the reserved ones filters, orders or pages it.
QueryNode requestTree(const Catalogue& catalogue, const Relation& relation,
                      const std::vector<QueryParam>& params);

Plan readPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
              const std::vector<QueryParam>& params);
// The read of root's rows from source (a table, or a function's call whose arguments w bound):
// paged by the Range header, counted as Prefer asks, one object as Accept asks.
Plan rowsPlan(QueryNode root, const std::string& source, const Request& request, SqlWriter& w);
Plan insertPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params);
Plan updatePlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params);
Plan deletePlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params);
Plan rpcPlan(const Catalogue& catalogue, const std::string& name, const Request& request,
             const std::vector<QueryParam>& params);

} // namespace postgrest
