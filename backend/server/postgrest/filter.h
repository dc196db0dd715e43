#pragma once
#include <string>
#include <vector>

namespace postgrest {

enum class Operator { Eq, Gt, Gte, Lt, Lte, Is, In, Ilike, Fts, Plfts };

// field [not.]operator[(modifier)].value
struct Condition {
    std::string field;
    bool negated = false;
    Operator op = Operator::Eq;
    std::string value;               // single value; for Is: null, true, false or unknown
    std::vector<std::string> values; // the list of in.(...) or the patterns of ilike(any).{...}
    bool anyOf = false;              // ilike(any)
    std::string language;            // fts(language), plfts(language)
};

// A filter, or an and/or of sub-predicates, possibly negated.
struct Predicate {
    enum class Kind { Leaf, And, Or };
    Kind kind = Kind::Leaf;
    bool negated = false;
    Condition leaf;
    std::vector<Predicate> children;
};

// "col=op.value": the value runs to the end of the parameter.
Condition parseFilter(const std::string& field, const std::string& expression);

// "and=(...)" / "or=(...)": text is the parenthesised list.
Predicate parseLogicTree(bool isOr, const std::string& text);

} // namespace postgrest
