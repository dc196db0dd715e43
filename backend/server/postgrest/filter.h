#pragma once
#include "selectlist.h"
#include <string>
#include <vector>

namespace postgrest {

// How an operator's value is read and turned into SQL.
enum class OperatorKind {
    Simple,       // col <op> value
    Quantifiable, // col <op> value, or col <op> ANY/ALL ({...}) with (any)/(all)
    Pattern,      // like/ilike: quantifiable, '*' in the value stands for '%'
    In,           // col IN (list)
    Is,           // col IS null/true/false/unknown
    IsDistinct,   // col IS DISTINCT FROM value
    TextSearch,   // col @@ <function>([language,] value)
};

// One row of the query string's operator table: "eq", "cs", "wfts", ...
struct FilterOperator {
    const char* name;
    OperatorKind kind;
    const char* sql; // the SQL operator, or the text-search function
};

const FilterOperator* findOperator(const std::string& name);

enum class Quantifier { None, Any, All };

// field[->path] [not.]operator[(modifier)].value
struct Condition {
    std::string field;
    std::vector<JsonStep> jsonPath; // into the field's JSON value
    bool negated = false;
    const FilterOperator* op = nullptr;
    Quantifier quantifier = Quantifier::None; // (any)/(all): value is an array literal {...}
    std::string value;                        // for Is: null, true, false or unknown
    std::vector<std::string> values;          // the list of in.(...)
    std::string language;                     // fts(language) and its kin
};

// A filter, or an and/or of sub-predicates, possibly negated.
struct Predicate {
    enum class Kind { Leaf, And, Or };
    Kind kind = Kind::Leaf;
    bool negated = false;
    Condition leaf;
    std::vector<Predicate> children;
};

// "col=op.value" or "col->key->>key=op.value" (key is the parameter's name): the value runs to
// the end of the parameter. A key that is not a column with a path stays whole as the field
// (and names no column).
Condition parseFilter(const std::string& key, const std::string& expression);

// "and=(...)" / "or=(...)": text is the parenthesised list.
Predicate parseLogicTree(bool isOr, const std::string& text);

} // namespace postgrest
