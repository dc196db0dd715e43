#pragma once
#include <libpq-fe.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace postgrest {

// A table or view of schema public, columns in their declared order.
struct Relation {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> primaryKey;
    // Columns holding arrays or composite values: a JSON path reads them through to_jsonb.
    std::vector<std::string> compositeColumns;

    bool hasColumn(const std::string& column) const;
    bool isComposite(const std::string& column) const;
};

struct ForeignKey {
    std::string childTable;
    std::vector<std::string> childColumns;
    std::string parentTable;
    std::vector<std::string> parentColumns;
    // The child columns carry a unique index: a parent has at most one such child.
    bool unique = false;
    std::string name; // the constraint's
};

struct FunctionArgument {
    std::string name;
    std::string type;
    bool hasDefault = false;
};

struct Function {
    std::string name;
    std::vector<FunctionArgument> arguments; // input arguments only
    bool returnsSet = false;
    // The rows of a function returning a set of a table's rows or of columns of its own (RETURNS
    // TABLE, OUT parameters): read, filtered and embedded as a table's rows are. It is the
    // table when the function returns one, so that its foreign keys embed; no columns for a
    // function returning one value, one row or plain values.
    Relation rows;
};

// What the engine may name in SQL: the exposed schema's relations, the foreign keys between
// them (the only way resources are embedded) and its functions.
class Catalogue {
public:
    static Catalogue load(PGconn* conn);

    void addRelation(Relation relation);
    void addForeignKey(ForeignKey key);
    void addFunction(Function function);
    void addType(std::string name);

    const Relation* relation(const std::string& name) const;
    const std::vector<ForeignKey>& foreignKeys() const { return foreignKeys_; }
    std::vector<const Function*> functions(const std::string& name) const;
    // A type a cast may name (lower-case): the database's own and the schema's, and the SQL
    // standard's names for them ("integer", "varchar", ...).
    bool knowsType(const std::string& name) const;

private:
    std::map<std::string, Relation> relations_;
    std::vector<ForeignKey> foreignKeys_;
    std::multimap<std::string, Function> functions_;
    std::set<std::string> types_;
};

} // namespace postgrest
