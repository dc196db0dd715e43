#include "readsql.h"
#include "planerror.h"

namespace postgrest {

namespace {

std::string column(const QueryNode& node, const std::string& alias, const std::string& name) {
    if (!node.relation->hasColumn(name)) {
        throwUnknownColumn(node.relation->name, name);
    }
    return alias + "." + quoteIdent(name);
}

// A column, or the value its JSON path leads to (arrays and composite values read as JSON).
// The path's keys and indexes are bound values.
std::string valueSql(const QueryNode& node, const std::string& alias, const std::string& name,
                     const std::vector<JsonStep>& path, SqlWriter& w) {
    std::string sql = column(node, alias, name);
    if (path.empty()) {
        return sql;
    }
    if (node.relation->isComposite(name)) {
        sql = "to_jsonb(" + sql + ")";
    }
    for (const auto& step : path) {
        sql += std::string(step.asText ? "->>" : "->") +
               (step.index ? w.bind(step.operand) + "::int" : w.bind(step.operand));
    }
    return sql;
}

std::string joinSql(const QueryNode& child, const std::string& childAlias,
                    const std::string& parentAlias) {
    std::string sql;
    for (const auto& [own, enclosing] : child.join) {
        sql += (sql.empty() ? "" : " AND ") + childAlias + "." + quoteIdent(own) + " = " +
               parentAlias + "." + quoteIdent(enclosing);
    }
    return sql;
}

std::string likePattern(std::string pattern) {
    for (auto& c : pattern) {
        if (c == '*') {
            c = '%';
        }
    }
    return pattern;
}

std::string valueList(const std::vector<std::string>& values, SqlWriter& w) {
    std::string sql;
    for (const auto& v : values) {
        sql += (sql.empty() ? "" : ", ") + w.bind(v);
    }
    return sql;
}

std::string comparison(const Condition& c, const std::string& col, SqlWriter& w) {
    const FilterOperator& op = *c.op;
    const std::string sqlOp = op.sql;
    switch (op.kind) {
    case OperatorKind::Simple:
    case OperatorKind::IsDistinct:
        return col + " " + sqlOp + " " + w.bind(c.value);
    case OperatorKind::Quantifiable:
    case OperatorKind::Pattern: {
        const bool pattern = op.kind == OperatorKind::Pattern;
        const std::string value = pattern ? likePattern(c.value) : c.value;
        if (c.quantifier == Quantifier::None) {
            return col + " " + sqlOp + " " + w.bind(value);
        }
        // The array literal goes to the database whole; it reads its quotes and escapes.
        // Patterns and regular expressions are text whatever the column holds.
        const bool textual = pattern || sqlOp == "~" || sqlOp == "~*";
        return col + " " + sqlOp + (c.quantifier == Quantifier::Any ? " ANY (" : " ALL (") +
               w.bind(value) + (textual ? "::text[])" : ")");
    }
    case OperatorKind::Is:
        return col + (c.value == "null"    ? " IS NULL"
                      : c.value == "true"  ? " IS TRUE"
                      : c.value == "false" ? " IS FALSE"
                                           : " IS UNKNOWN");
    case OperatorKind::In:
        return c.values.empty() ? "false" : col + " IN (" + valueList(c.values, w) + ")";
    case OperatorKind::TextSearch:
        // Only to_tsquery reads operators in the text; the others take words as typed, so no
        // text is malformed for them.
        return col + " @@ " + sqlOp + "(" +
               (c.language.empty() ? "" : w.bind(c.language) + "::regconfig, ") + w.bind(c.value) +
               "::text)";
    }
    return "false";
}

std::string existsSql(const QueryNode& child, const std::string& parentAlias, SqlWriter& w) {
    const std::string a = w.alias();
    const std::string where = whereSql(child, a, w);
    return "EXISTS (SELECT 1 FROM " + tableName(*child.relation) + " " + a + " WHERE " +
           joinSql(child, a, parentAlias) + (where.empty() ? "" : " AND " + where) + ")";
}

std::string conditionSql(const Condition& c, const QueryNode& node, const std::string& alias,
                         SqlWriter& w) {
    // "rel=is.null" tests whether the embedded resource, after its own filters, has no row.
    if (c.op->kind == OperatorKind::Is && c.value == "null" && c.jsonPath.empty()) {
        if (const QueryNode* child = node.embed(c.field)) {
            return (c.negated ? "" : "NOT ") + existsSql(*child, alias, w);
        }
    }
    const std::string sql = comparison(c, valueSql(node, alias, c.field, c.jsonPath, w), w);
    return c.negated ? "NOT (" + sql + ")" : sql;
}

std::string predicateSql(const Predicate& p, const QueryNode& node, const std::string& alias,
                         SqlWriter& w) {
    if (p.kind == Predicate::Kind::Leaf) {
        return conditionSql(p.leaf, node, alias, w);
    }
    std::string sql;
    const std::string glue = p.kind == Predicate::Kind::Or ? " OR " : " AND ";
    for (const auto& child : p.children) {
        sql += (sql.empty() ? "" : glue) + predicateSql(child, node, alias, w);
    }
    return (p.negated ? "NOT (" : "(") + sql + ")";
}

std::string orderSql(const QueryNode& node, const std::string& alias) {
    std::string sql;
    for (const auto& term : node.order) {
        sql += (sql.empty() ? " ORDER BY " : ", ") + column(node, alias, term.column) +
               (term.descending ? " DESC" : " ASC") +
               (term.nulls == OrderTerm::Nulls::First  ? " NULLS FIRST"
                : term.nulls == OrderTerm::Nulls::Last ? " NULLS LAST"
                                                       : "");
    }
    return sql;
}

std::string pagingSql(const QueryNode& node, SqlWriter& w) {
    std::string sql;
    if (node.limit) {
        sql += " LIMIT " + w.bind(std::to_string(*node.limit)) + "::bigint";
    }
    if (node.offset) {
        sql += " OFFSET " + w.bind(std::to_string(*node.offset)) + "::bigint";
    }
    return sql;
}

std::string projectionSql(const QueryNode& node, const std::string& alias, SqlWriter& w);

std::string embedSql(const QueryNode& child, const std::string& parentAlias, SqlWriter& w) {
    const std::string a = w.alias();
    const std::string where = whereSql(child, a, w);
    std::string order = orderSql(child, a);
    // Embedded rows come in key order unless the request orders them.
    if (order.empty() && child.toMany) {
        for (const auto& key : child.relation->primaryKey) {
            order += (order.empty() ? " ORDER BY " : ", ") + a + "." + quoteIdent(key);
        }
    }
    const std::string rows = "SELECT " + projectionSql(child, a, w) + " FROM " +
                             tableName(*child.relation) + " " + a + " WHERE " +
                             joinSql(child, a, parentAlias) +
                             (where.empty() ? "" : " AND " + where) + order + pagingSql(child, w);
    const std::string row = w.alias();
    if (child.toMany) {
        return "coalesce((SELECT json_agg(" + row + ") FROM (" + rows + ") " + row +
               "), '[]'::json)";
    }
    return "(SELECT row_to_json(" + row + ") FROM (" + rows + ") " + row + ")";
}

std::string projectionSql(const QueryNode& node, const std::string& alias, SqlWriter& w) {
    std::string sql;
    std::size_t embedIndex = 0;
    for (const auto& item : node.items) {
        sql += sql.empty() ? "" : ", ";
        switch (item.kind) {
        case SelectItem::Kind::Star:
            sql += alias + ".*";
            break;
        case SelectItem::Kind::Column: {
            std::string value = valueSql(node, alias, item.name, item.jsonPath, w);
            if (!item.cast.empty()) {
                value = "CAST(" + value + " AS " + item.cast + ")";
            }
            const bool plain = item.jsonPath.empty() && item.cast.empty() && item.alias.empty();
            sql += plain ? value : value + " AS " + quoteIdent(item.member());
            break;
        }
        case SelectItem::Kind::Embed:
            sql +=
                embedSql(node.embeds[embedIndex++], alias, w) + " AS " + quoteIdent(item.member());
            break;
        }
    }
    return sql;
}

} // namespace

std::string whereSql(const QueryNode& node, const std::string& alias, SqlWriter& w) {
    std::string sql;
    for (const auto& p : node.filters) {
        sql += (sql.empty() ? "" : " AND ") + predicateSql(p, node, alias, w);
    }
    for (const auto& child : node.embeds) {
        if (child.inner) {
            sql += (sql.empty() ? "" : " AND ") + existsSql(child, alias, w);
        }
    }
    return sql;
}

std::string jsonArraySql(const QueryNode& node, const std::string& source, bool withClauses,
                         SqlWriter& w, bool withCount, bool withTotal) {
    const std::string a = w.alias();
    std::string rows = "SELECT " + projectionSql(node, a, w) + " FROM " + source + " " + a;
    if (withClauses) {
        const std::string where = whereSql(node, a, w);
        rows += (where.empty() ? "" : " WHERE " + where) + orderSql(node, a) + pagingSql(node, w);
    }
    std::string total;
    if (withTotal) {
        const std::string t = w.alias();
        const std::string where = withClauses ? whereSql(node, t, w) : "";
        total = ", (SELECT count(*) FROM " + source + " " + t +
                (where.empty() ? "" : " WHERE " + where) + ")";
    }
    const std::string row = w.alias();
    return "SELECT coalesce(json_agg(" + row + "), '[]'::json)::text" +
           (withCount ? ", count(*)" : "") + total + " FROM (" + rows + ") " + row;
}

} // namespace postgrest
