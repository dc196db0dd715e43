#pragma once
#include "catalogue.h"
#include "querystring.h"
#include "querytree.h"
#include "request.h"

namespace postgrest {

// The resource tree of a request: select= (first occurrence) shapes it, every other
// parameter except the reserved ones filters, orders or pages it.
QueryNode requestTree(const Catalogue& catalogue, const Relation& relation,
                      const std::vector<QueryParam>& params);

Plan readPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
              const std::vector<QueryParam>& params);
Plan insertPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params);
Plan updatePlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params);
Plan deletePlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params);
Plan rpcPlan(const Catalogue& catalogue, const std::string& name, const Request& request,
             const std::vector<QueryParam>& params);

} // namespace postgrest
