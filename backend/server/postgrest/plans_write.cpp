#include "jsonbody.h"
#include "planerror.h"
#include "plans.h"
#include "preferences.h"
#include "readsql.h"
#include <algorithm>
#include <nlohmann/json.hpp>

namespace postgrest {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void throwInvalidBody(const std::string& message) {
    throw PlanError({400, "PGRST102", message, "", ""});
}

[[noreturn]] void throwUnknownBodyColumn(const Relation& relation, const std::string& column) {
    throw PlanError({400, "PGRST204",
                     "Could not find the '" + column + "' column of '" + relation.name +
                         "' in the schema cache",
                     "", ""});
}

// Refuses the first member, in the order sent, that names no column of the table.
void checkBodyColumns(const Relation& relation, const std::vector<std::string>& members) {
    for (const auto& member : members) {
        if (!relation.hasColumn(member)) {
            throwUnknownBodyColumn(relation, member);
        }
    }
}

// The members of a body object, each checked against the table's columns.
std::vector<std::string> bodyColumns(const Relation& relation, const Json& object) {
    std::vector<std::string> columns;
    for (const auto& [key, value] : object.items()) {
        columns.push_back(key);
    }
    checkBodyColumns(relation, columns);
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

// The statement that answers a write: its rows as JSON (shaped by select=) or nothing, and how
// many rows it changed.
Statement finish(const std::string& mutation, const std::string& target, const QueryNode& root,
                 bool representation, SqlWriter& w) {
    const std::string changed = w.alias();
    if (!representation) {
        return w.statement("WITH " + changed + " AS (" + mutation +
                           " RETURNING 1) SELECT NULL::text, count(*) FROM " + changed);
    }
    return w.statement("WITH " + changed + " AS (" + mutation + " RETURNING " + target + ".*) " +
                       jsonArraySql(root, changed, false, w, true));
}

Statement emptyReply(bool representation) {
    return {representation ? "SELECT '[]'::text, 0" : "SELECT NULL::text, 0", {}};
}

// The plan's reply settings that every write shares.
Plan writePlan(const Request& request, const Preferences& preferences, int status) {
    Plan plan;
    plan.successStatus = status;
    plan.rowCount = true;
    plan.count = preferences.count;
    plan.singleObject = readAccept(request.accept) == MediaType::SingleObject;
    return plan;
}

// The most rows a PATCH or DELETE may change: as max-affected asks, when handled strictly.
std::optional<long long> limitOfChanges(const Preferences& preferences) {
    return preferences.strict ? preferences.maxAffected : std::nullopt;
}

// columns=a,b or columns="a","b": the members of the body that are written, all others ignored.
std::optional<std::vector<std::string>> requestedColumns(const Relation& relation,
                                                         const std::vector<QueryParam>& params) {
    for (const auto& p : params) {
        if (p.key != "columns") {
            continue;
        }
        std::vector<std::string> columns;
        std::size_t position = 0;
        for (std::string name : split(p.value, ',')) {
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
                name = name.substr(1, name.size() - 2);
            }
            if (name.empty()) {
                throwParseError("columns", p.value, position, "expecting a column name");
            }
            if (!relation.hasColumn(name)) {
                throwUnknownBodyColumn(relation, name);
            }
            position += name.size() + 1;
            columns.push_back(name);
        }
        return columns;
    }
    return std::nullopt;
}

} // namespace

Plan insertPlan(const Catalogue& catalogue, const Relation& relation, const Request& request,
                const std::vector<QueryParam>& params) {
    // The body goes to PostgreSQL as sent, so numbers keep every digit.
    BodyRows body = readBodyRows(request.body);
    const auto requested = requestedColumns(relation, params);
    std::vector<std::string> columns = requested.value_or(std::vector<std::string>());
    std::vector<std::string> firstSent; // the first row's names, as sent
    for (std::size_t i = 0; i < body.rows.size(); ++i) {
        if (!body.rows[i]) {
            throwInvalidBody("Empty or invalid json");
        }
        if (requested) {
            // The named columns are written from every object, null where one lacks them.
            continue;
        }
        auto& keys = *body.rows[i];
        // A client writes its rows alike: one whose names come as the first row's did has its
        // columns, without sorting them again.
        if (i == 0) {
            firstSent = keys;
        } else if (keys == firstSent) {
            continue;
        }
        checkBodyColumns(relation, keys);
        // A member sent twice names one column.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        if (i == 0) {
            columns = keys;
        } else if (keys != columns) {
            throwInvalidBody("All object keys must match");
        }
    }
    QueryNode root = requestTree(catalogue, relation, params);
    refusePaging(root);
    root.filters.clear();
    const Preferences preferences = readPreferences(request.prefer);
    const bool representation = preferences.representation;
    Plan plan = writePlan(request, preferences, 201);
    if (body.rows.empty()) {
        plan.statements.push_back(emptyReply(representation));
        return plan;
    }
    SqlWriter w;
    const std::string target = w.alias();
    const std::string source = w.alias();
    std::string sql = "INSERT INTO " + tableName(relation) + " AS " + target;
    const std::string from = " FROM json_populate_recordset(NULL::" + tableName(relation) + ", " +
                             w.bind(body.object ? "[" + request.body + "]" : request.body) +
                             "::json) " + source;
    if (columns.empty()) {
        sql += " SELECT" + from;
    } else {
        sql +=
            " (" + columnList(columns, "") + ") SELECT " + columnList(columns, source + ".") + from;
    }
    if (preferences.resolution != Preferences::Resolution::None) {
        const auto conflict = conflictColumns(relation, params);
        const std::string on =
            " ON CONFLICT" + (conflict.empty() ? "" : " (" + columnList(conflict, "") + ")");
        if (preferences.resolution == Preferences::Resolution::IgnoreDuplicates) {
            sql += on + " DO NOTHING";
        } else if (!conflict.empty() && !columns.empty()) {
            sql += on + " DO UPDATE SET ";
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
    const auto columns = requestedColumns(relation, params).value_or(bodyColumns(relation, body));
    QueryNode root = requestTree(catalogue, relation, params);
    refusePaging(root);
    const Preferences preferences = readPreferences(request.prefer);
    const bool representation = preferences.representation;
    Plan plan = writePlan(request, preferences, representation ? 200 : 204);
    plan.maxAffected = limitOfChanges(preferences);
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
    const Preferences preferences = readPreferences(request.prefer);
    const bool representation = preferences.representation;
    Plan plan = writePlan(request, preferences, representation ? 200 : 204);
    plan.maxAffected = limitOfChanges(preferences);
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
