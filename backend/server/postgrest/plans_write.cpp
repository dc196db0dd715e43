#include "jsonbody.h"
#include "planerror.h"
#include "plans.h"
#include "readsql.h"
#include <algorithm>
#include <nlohmann/json.hpp>

namespace postgrest {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void throwInvalidBody(const std::string& message) {
    throw PlanError({400, "PGRST102", message, "", ""});
}

bool prefers(const std::string& prefer, const std::string& wanted) {
    for (std::string token : split(prefer, ',')) {
        token.erase(0, token.find_first_not_of(' '));
        token.erase(token.find_last_not_of(' ') + 1);
        if (token == wanted) {
            return true;
        }
    }
    return false;
}

// The members of a body object, each checked against the table's columns.
std::vector<std::string> bodyColumns(const Relation& relation, const Json& object) {
    std::vector<std::string> columns;
    for (const auto& [key, value] : object.items()) {
        if (!relation.hasColumn(key)) {
            throw PlanError({400, "PGRST204",
                             "Could not find the '" + key + "' column of '" + relation.name +
                                 "' in the schema cache",
                             "", ""});
        }
        columns.push_back(key);
    }
    return columns;
}

std::string columnList(const std::vector<std::string>& columns, const std::string& prefix) {
    std::string sql;
    for (const auto& c : columns) {
        sql += (sql.empty() ? "" : ", ") + prefix + quoteIdent(c);
    }
    return sql;
}

std::vector<std::string> conflictColumns(const Relation& relation,
                                         const std::vector<QueryParam>& params) {
    for (const auto& p : params) {
        if (p.key != "on_conflict") {
            continue;
        }
        const auto columns = split(p.value, ',');
        for (const auto& column : columns) {
            if (!relation.hasColumn(column)) {
                throwUnknownColumn(relation.name, column);
            }
        }
        return columns;
    }
    return relation.primaryKey;
}

void refusePaging(const QueryNode& root) {
    if (root.limit || root.offset) {
        throw PlanError({400, "PGRST100", "limit and offset are not accepted on writes", "", ""});
    }
}

// The statement that answers a write: its rows as JSON (shaped by select=) or nothing.
Statement finish(const std::string& mutation, const std::string& target, const QueryNode& root,
                 bool representation, SqlWriter& w) {
    if (!representation) {
        return w.statement(mutation);
    }
    const std::string changed = w.alias();
    return w.statement("WITH " + changed + " AS (" + mutation + " RETURNING " + target + ".*) " +
                       jsonArraySql(root, changed, false, w));
}

Statement emptyReply(bool representation) {
    return {representation ? "SELECT '[]'::text" : "SELECT NULL::text", {}};
}

} // namespace

Plan insertPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params) {
    const Json body = parseJsonBody(request.body);
    if (!body.is_object() && !body.is_array()) {
        throwInvalidBody("Empty or invalid json");
    }
    // The body goes to PostgreSQL as sent, so numbers keep every digit.
    const Json rows = body.is_object() ? Json::array({body}) : body;
    std::vector<std::string> columns;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is_object()) {
            throwInvalidBody("Empty or invalid json");
        }
        auto keys = bodyColumns(relation, rows[i]);
        std::sort(keys.begin(), keys.end());
        if (i == 0) {
            columns = keys;
        } else if (keys != columns) {
            throwInvalidBody("All object keys must match");
        }
    }
    QueryNode root = requestTree(catalogue, relation, params);
    refusePaging(root);
    root.filters.clear();
    const bool representation = prefers(request.prefer, "return=representation");
    Plan plan;
    plan.successStatus = 201;
    if (rows.empty()) {
        plan.statements.push_back(emptyReply(representation));
        return plan;
    }
    SqlWriter w;
    const std::string target = w.alias();
    const std::string source = w.alias();
    std::string sql = "INSERT INTO " + tableName(relation) + " AS " + target;
    const std::string from = " FROM json_populate_recordset(NULL::" + tableName(relation) + ", " +
                             w.bind(body.is_object() ? "[" + request.body + "]" : request.body) +
                             "::json) " + source;
    if (columns.empty()) {
        sql += " SELECT" + from;
    } else {
        sql +=
            " (" + columnList(columns, "") + ") SELECT " + columnList(columns, source + ".") + from;
    }
    if (prefers(request.prefer, "resolution=merge-duplicates") && !columns.empty()) {
        const auto conflict = conflictColumns(relation, params);
        if (!conflict.empty()) {
            sql += " ON CONFLICT (" + columnList(conflict, "") + ") DO UPDATE SET ";
            for (std::size_t i = 0; i < columns.size(); ++i) {
                sql += (i ? ", " : "") + quoteIdent(columns[i]) + " = EXCLUDED." +
                       quoteIdent(columns[i]);
            }
        }
    }
    plan.statements.push_back(finish(sql, target, root, representation, w));
    return plan;
}

Plan updatePlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params) {
    const Json body = parseJsonBody(request.body);
    if (!body.is_object()) {
        throwInvalidBody("Empty or invalid json");
    }
    const auto columns = bodyColumns(relation, body);
    QueryNode root = requestTree(catalogue, relation, params);
    refusePaging(root);
    const bool representation = prefers(request.prefer, "return=representation");
    Plan plan;
    plan.successStatus = representation ? 200 : 204;
    if (columns.empty()) {
        plan.statements.push_back(emptyReply(representation));
        return plan;
    }
    SqlWriter w;
    const std::string target = w.alias();
    const std::string source = w.alias();
    std::string sql = "UPDATE " + tableName(relation) + " AS " + target + " SET ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + quoteIdent(columns[i]) + " = " + source + "." +
               quoteIdent(columns[i]);
    }
    sql += " FROM json_populate_record(NULL::" + tableName(relation) + ", " + w.bind(request.body) +
           "::json) " + source;
    const std::string where = whereSql(root, target, w);
    if (!where.empty()) {
        sql += " WHERE " + where;
    }
    plan.statements.push_back(finish(sql, target, root, representation, w));
    return plan;
}

Plan deletePlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params) {
    QueryNode root = requestTree(catalogue, relation, params);
    refusePaging(root);
    const bool representation = prefers(request.prefer, "return=representation");
    Plan plan;
    plan.successStatus = representation ? 200 : 204;
    SqlWriter w;
    const std::string target = w.alias();
    std::string sql = "DELETE FROM " + tableName(relation) + " AS " + target;
    const std::string where = whereSql(root, target, w);
    if (!where.empty()) {
        sql += " WHERE " + where;
    }
    plan.statements.push_back(finish(sql, target, root, representation, w));
    return plan;
}

} // namespace postgrest
