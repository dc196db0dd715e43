#include "filter.h"
#include "jsonbody.h"
#include "ordering.h"
#include "planerror.h"
#include "plans.h"
#include "preferences.h"
#include "sqlwriter.h"
#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>

namespace postgrest {

namespace {

using Arguments = std::map<std::string, std::optional<std::string>>;

Arguments bodyArguments(const std::string& body) {
    Arguments arguments;
    if (body.empty()) {
        return arguments;
    }
    const auto json = parseJsonBody(body);
    if (!json.is_object()) {
        throw PlanError({400, "PGRST102", "Empty or invalid json", "", ""});
    }
    for (const auto& [key, value] : json.items()) {
        if (value.is_null()) {
            arguments[key] = std::nullopt;
        } else {
            arguments[key] = value.is_string() ? value.get<std::string>() : value.dump();
        }
    }
    return arguments;
}

bool accepts(const Function& function, const Arguments& arguments) {
    std::size_t matched = 0;
    for (const auto& argument : function.arguments) {
        // An unnamed parameter has no key to be given by: a body key "" names nothing.
        if (!argument.name.empty() && arguments.count(argument.name)) {
            ++matched;
        } else if (!argument.hasDefault) {
            return false;
        }
    }
    return matched == arguments.size();
}

// The keys a request gives a function and the rest of its query string. A function returning
// rows takes on GET only the keys naming its parameters; the others select, filter, order and
// page its rows. A function returning values takes every key.
struct Call {
    Arguments arguments;
    std::vector<QueryParam> modifiers;
};

Call splitCall(const Function& function, const Request& request,
               const std::vector<QueryParam>& params) {
    Call call;
    const bool rows = !function.rows.columns.empty();
    if (request.method == "POST") {
        call.arguments = bodyArguments(request.body);
        if (rows) {
            call.modifiers = params;
        }
        return call;
    }
    for (const auto& p : params) {
        const bool named = std::any_of(function.arguments.begin(), function.arguments.end(),
                                       [&](const auto& a) { return a.name == p.key; });
        if (!rows || named) {
            call.arguments.emplace(p.key, p.value);
        } else {
            call.modifiers.push_back(p);
        }
    }
    return call;
}

// The keys a refusal names: on GET those that neither shape the rows nor read as filters.
std::string givenNames(const Request& request, const std::vector<QueryParam>& params) {
    Arguments given;
    if (request.method == "POST") {
        given = bodyArguments(request.body);
    } else {
        for (const auto& p : params) {
            const bool modifier = p.key == "select" || p.key == "order" || p.key == "limit" ||
                                  p.key == "offset" || p.key == "or" || p.key == "and";
            bool filter = false;
            try {
                parseFilter(p.key, p.value);
                filter = true;
            } catch (const PlanError&) {
            }
            if (!modifier && !filter) {
                given.emplace(p.key, p.value);
            }
        }
    }
    std::string names;
    for (const auto& [key, value] : given) {
        names += (names.empty() ? "" : ", ") + key;
    }
    return names;
}

} // namespace

Plan rpcPlan(const Catalogue& catalogue, const std::string& name, const Request& request,
             const std::vector<QueryParam>& params) {
    const Function* function = nullptr;
    Call given;
    for (const Function* candidate : catalogue.functions(name)) {
        Call call = splitCall(*candidate, request, params);
        if (accepts(*candidate, call.arguments)) {
            function = candidate;
            given = std::move(call);
            break;
        }
    }
    if (!function) {
        const std::string names = givenNames(request, params);
        throw PlanError(
            {404, "PGRST202",
             "Could not find the function public." + name + "(" + names + ") in the schema cache",
             "Searched for the function public." + name +
                 (names.empty() ? " without parameters" : " with parameters " + names) +
                 ", but no matches were found in the schema cache.",
             ""});
    }
    SqlWriter w;
    std::string call = "public." + quoteIdent(function->name) + "(";
    bool first = true;
    for (const auto& argument : function->arguments) {
        auto value = given.arguments.find(argument.name);
        if (value == given.arguments.end()) {
            continue;
        }
        call += (first ? "" : ", ") + quoteIdent(argument.name) + " => " + w.bind(value->second) +
                "::" + argument.type;
        first = false;
    }
    call += ")";
    if (!function->rows.columns.empty()) {
        return rowsPlan(requestTree(catalogue, function->rows, given.modifiers), call, request, w);
    }
    Plan plan;
    plan.singleObject = readAccept(request.accept) == MediaType::SingleObject;
    if (function->returnsSet) {
        // A set is read as a table is: a Range header pages it, the server's cap bounds it and
        // the reply names the rows it holds (with the total when counted).
        const std::string row = w.alias();
        long long first = 0;
        long long limit = -1; // none
        if (const auto range = parseRangeHeader(request.range)) {
            first = range->offset;
            limit = range->limit.value_or(-1);
        }
        if (request.maxRows && (limit < 0 || limit > *request.maxRows))
            limit = *request.maxRows;
        std::string rows = "SELECT " + row + " FROM " + call + " " + row;
        if (limit >= 0)
            rows += " LIMIT " + std::to_string(limit);
        if (first > 0)
            rows += " OFFSET " + std::to_string(first);
        const std::string page = w.alias();
        plan.rowCount = true;
        plan.firstRow = first;
        plan.count = readPreferences(request.prefer).count;
        std::string sql =
            "SELECT coalesce(json_agg(" + page + "." + row + "), '[]'::json)::text, count(*)";
        if (plan.count)
            sql += ", (SELECT count(*) FROM " + call + " " + row + ")";
        plan.statements.push_back(w.statement(sql + " FROM (" + rows + ") " + page));
    } else {
        plan.statements.push_back(w.statement("SELECT to_json(" + call + ")::text"));
    }
    return plan;
}

} // namespace postgrest
