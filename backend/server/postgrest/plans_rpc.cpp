#include "jsonbody.h"
#include "ordering.h"
#include "planerror.h"
#include "plans.h"
#include "preferences.h"
#include "sqlwriter.h"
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

} // namespace

Plan rpcPlan(const Catalogue& catalogue, const std::string& name, const Request& request,
             const std::vector<QueryParam>& params) {
    Arguments arguments;
    if (request.method != "POST") {
        for (const auto& p : params) {
            arguments.emplace(p.key, p.value);
        }
    } else {
        arguments = bodyArguments(request.body);
    }
    const Function* function = nullptr;
    for (const Function* candidate : catalogue.functions(name)) {
        if (accepts(*candidate, arguments)) {
            function = candidate;
            break;
        }
    }
    if (!function) {
        std::string names;
        for (const auto& [key, value] : arguments) {
            names += (names.empty() ? "" : ", ") + key;
        }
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
        auto given = arguments.find(argument.name);
        if (given == arguments.end()) {
            continue;
        }
        call += (first ? "" : ", ") + quoteIdent(argument.name) + " => " + w.bind(given->second) +
                "::" + argument.type;
        first = false;
    }
    call += ")";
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
