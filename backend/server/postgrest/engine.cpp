#include "engine.h"
#include "afterprefix.h"
#include "planerror.h"
#include "plans.h"
#include "preferences.h"

namespace postgrest {

QueryNode requestTree(const Catalogue& catalogue, const Relation& relation,
                      const std::vector<QueryParam>& params) {
    const QueryParam* select = nullptr;
    for (const auto& p : params) {
        if (p.key == "select" && !select) {
            select = &p;
        }
    }
    QueryNode root = buildQueryTree(catalogue, relation, parseSelect(select ? select->value : ""));
    for (const auto& p : params) {
        if (p.key != "select" && p.key != "on_conflict" && p.key != "columns") {
            applyParameter(root, p.key, p.value);
        }
    }
    return root;
}

std::variant<Plan, Error> plan(const Catalogue& catalogue, const Request& request) {
    try {
        const auto params = decodeQuery(request.rawQuery);
        if (!readAccept(request.accept)) {
            throw PlanError({406, "PGRST107",
                             "None of these media types are available: " + request.accept, "", ""});
        }
        // HEAD is answered as GET without the body.
        const bool read = request.method == "GET" || request.method == "HEAD";
        if (const auto function = afterPrefix(request.path, "rpc/")) {
            if (!read && request.method != "POST") {
                throw PlanError({405, "PGRST101",
                                 "Cannot use the " + request.method + " method on RPC", "", ""});
            }
            return rpcPlan(catalogue, std::string(*function), request, params);
        }
        const Relation* relation = catalogue.relation(request.path);
        if (!relation) {
            throw PlanError(
                {404, "PGRST205",
                 "Could not find the table 'public." + request.path + "' in the schema cache", "",
                 ""});
        }
        if (read) {
            return readPlan(catalogue, *relation, request, params);
        }
        if (request.method == "POST") {
            return insertPlan(catalogue, *relation, request, params);
        }
        if (request.method == "PATCH") {
            return updatePlan(catalogue, *relation, request, params);
        }
        if (request.method == "DELETE") {
            return deletePlan(catalogue, *relation, request, params);
        }
        throw PlanError({405, "PGRST117", "Unsupported HTTP method: " + request.method, "", ""});
    } catch (const PlanError& e) {
        return e.error;
    }
}

} // namespace postgrest
