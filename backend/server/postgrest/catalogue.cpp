#include "catalogue.h"
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace postgrest {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Result query(PGconn* conn, const char* sql) {
    Result result(PQexec(conn, sql), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK) {
        throw std::runtime_error(std::string("reading the catalogue failed: ") +
                                 PQerrorMessage(conn));
    }
    return result;
}

std::vector<std::string> names(const char* jsonArray) {
    return nlohmann::json::parse(jsonArray).get<std::vector<std::string>>();
}

const char* relationsSql = R"(
SELECT c.relname, json_agg(a.attname ORDER BY a.attnum)::text,
       coalesce((SELECT json_agg(pa.attname ORDER BY k.ord)
                 FROM pg_index i CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, ord)
                 JOIN pg_attribute pa ON pa.attrelid = i.indrelid AND pa.attnum = k.attnum
                 WHERE i.indrelid = c.oid AND i.indisprimary), '[]')::text,
       coalesce(json_agg(a.attname) FILTER (WHERE t.typcategory = 'A' OR t.typtype = 'c'),
                '[]')::text
FROM pg_class c
JOIN pg_namespace n ON n.oid = c.relnamespace
JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped
JOIN pg_type t ON t.oid = a.atttypid
WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'p', 'f')
GROUP BY c.oid, c.relname)";

const char* foreignKeysSql = R"(
SELECT cc.relname, pc.relname,
       (SELECT json_agg(a.attname ORDER BY k.ord) FROM unnest(con.conkey) WITH ORDINALITY k(n, ord)
        JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.n)::text,
       (SELECT json_agg(a.attname ORDER BY k.ord) FROM unnest(con.confkey) WITH ORDINALITY k(n, ord)
        JOIN pg_attribute a ON a.attrelid = con.confrelid AND a.attnum = k.n)::text,
       EXISTS (SELECT 1 FROM pg_index i
               WHERE i.indrelid = con.conrelid AND i.indisunique AND i.indpred IS NULL
                 AND (SELECT array_agg(x ORDER BY x) FROM unnest(i.indkey::int2[]) x)
                   = (SELECT array_agg(x ORDER BY x) FROM unnest(con.conkey) x)),
       con.conname
FROM pg_constraint con
JOIN pg_class cc ON cc.oid = con.conrelid
JOIN pg_namespace cn ON cn.oid = cc.relnamespace
JOIN pg_class pc ON pc.oid = con.confrelid
JOIN pg_namespace pn ON pn.oid = pc.relnamespace
WHERE con.contype = 'f' AND cn.nspname = 'public' AND pn.nspname = 'public')";

const char* functionsSql = R"(
SELECT p.proname, p.proretset, p.pronargdefaults,
       (SELECT coalesce(json_agg(json_build_array(x.name, format_type(x.t, NULL)) ORDER BY x.ord),
                        '[]')
        FROM unnest(coalesce(p.proallargtypes, p.proargtypes::oid[]),
                    coalesce(p.proargmodes, array_fill('i'::"char", ARRAY[p.pronargs::int])),
                    coalesce(p.proargnames, array_fill(''::text, ARRAY[p.pronargs::int])))
             WITH ORDINALITY x(t, mode, name, ord)
        WHERE x.mode IN ('i', 'b', 'v'))::text,
       coalesce((SELECT c.relname FROM pg_type t JOIN pg_class c ON c.oid = t.typrelid
                 JOIN pg_namespace cn ON cn.oid = c.relnamespace
                 WHERE t.oid = p.prorettype AND cn.nspname = 'public'
                   AND c.relkind IN ('r', 'v', 'm', 'p', 'f')), ''),
       coalesce((SELECT json_agg(a.attname ORDER BY a.attnum) FROM pg_type t
                 JOIN pg_attribute a ON a.attrelid = t.typrelid AND a.attnum > 0
                                        AND NOT a.attisdropped
                 WHERE t.oid = p.prorettype),
                (SELECT json_agg(x.name ORDER BY x.ord)
                 FROM unnest(p.proargmodes, p.proargnames) WITH ORDINALITY x(mode, name, ord)
                 WHERE x.mode IN ('o', 't')),
                '[]')::text
FROM pg_proc p
JOIN pg_namespace n ON n.oid = p.pronamespace
WHERE n.nspname = 'public' AND p.prokind = 'f')";

const char* typesSql = R"(
SELECT t.typname FROM pg_type t JOIN pg_namespace n ON n.oid = t.typnamespace
WHERE n.nspname IN ('pg_catalog', 'public'))";

// Names the SQL grammar gives to types that pg_type knows by others.
constexpr const char* kStandardTypeNames[] = {
    "int",     "integer",   "smallint", "bigint",  "real", "float",     "decimal",  "dec",
    "boolean", "character", "char",     "varchar", "time", "timestamp", "interval", "bit"};

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

bool Relation::hasColumn(const std::string& column) const {
    return listed(columns, column);
}

bool Relation::isComposite(const std::string& column) const {
    return listed(compositeColumns, column);
}

Catalogue Catalogue::load(PGconn* conn) {
    Catalogue catalogue;
    auto relations = query(conn, relationsSql);
    for (int row = 0; row < PQntuples(relations.get()); ++row) {
        catalogue.addRelation({PQgetvalue(relations.get(), row, 0),
                               names(PQgetvalue(relations.get(), row, 1)),
                               names(PQgetvalue(relations.get(), row, 2)),
                               names(PQgetvalue(relations.get(), row, 3))});
    }
    auto types = query(conn, typesSql);
    for (int row = 0; row < PQntuples(types.get()); ++row) {
        catalogue.addType(PQgetvalue(types.get(), row, 0));
    }
    for (const char* name : kStandardTypeNames) {
        catalogue.addType(name);
    }
    auto keys = query(conn, foreignKeysSql);
    for (int row = 0; row < PQntuples(keys.get()); ++row) {
        catalogue.addForeignKey(
            {PQgetvalue(keys.get(), row, 0), names(PQgetvalue(keys.get(), row, 2)),
             PQgetvalue(keys.get(), row, 1), names(PQgetvalue(keys.get(), row, 3)),
             std::string(PQgetvalue(keys.get(), row, 4)) == "t", PQgetvalue(keys.get(), row, 5)});
    }
    auto functions = query(conn, functionsSql);
    for (int row = 0; row < PQntuples(functions.get()); ++row) {
        Function function;
        function.name = PQgetvalue(functions.get(), row, 0);
        function.returnsSet = std::string(PQgetvalue(functions.get(), row, 1)) == "t";
        const int defaults = std::stoi(PQgetvalue(functions.get(), row, 2));
        for (const auto& argument : nlohmann::json::parse(PQgetvalue(functions.get(), row, 3))) {
            function.arguments.push_back(
                {argument[0].get<std::string>(), argument[1].get<std::string>(), false});
        }
        const int count = static_cast<int>(function.arguments.size());
        for (int i = std::max(0, count - defaults); i < count; ++i) {
            function.arguments[i].hasDefault = true;
        }
        const std::string table = PQgetvalue(functions.get(), row, 4);
        const Relation* returned = catalogue.relation(table);
        if (function.returnsSet && returned) {
            function.rows = *returned;
        } else if (function.returnsSet) {
            function.rows.name = function.name;
            function.rows.columns = names(PQgetvalue(functions.get(), row, 5));
        }
        catalogue.addFunction(std::move(function));
    }
    return catalogue;
}

void Catalogue::addRelation(Relation relation) {
    auto name = relation.name;
    relations_[name] = std::move(relation);
}

void Catalogue::addForeignKey(ForeignKey key) {
    foreignKeys_.push_back(std::move(key));
}

void Catalogue::addFunction(Function function) {
    auto name = function.name;
    functions_.emplace(name, std::move(function));
}

void Catalogue::addType(std::string name) {
    types_.insert(std::move(name));
}

bool Catalogue::knowsType(const std::string& name) const {
    return types_.count(name) > 0;
}

const Relation* Catalogue::relation(const std::string& name) const {
    auto it = relations_.find(name);
    return it == relations_.end() ? nullptr : &it->second;
}

std::vector<const Function*> Catalogue::functions(const std::string& name) const {
    std::vector<const Function*> found;
    auto [begin, end] = functions_.equal_range(name);
    for (auto it = begin; it != end; ++it) {
        found.push_back(&it->second);
    }
    return found;
}

} // namespace postgrest
