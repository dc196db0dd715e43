#include "filter.h"
#include "planerror.h"
#include "querystring.h"
#include "selectlist.h"

namespace postgrest {

namespace {

const FilterOperator kOperators[] = {
    {"eq", OperatorKind::Quantifiable, "="},
    {"gt", OperatorKind::Quantifiable, ">"},
    {"gte", OperatorKind::Quantifiable, ">="},
    {"lt", OperatorKind::Quantifiable, "<"},
    {"lte", OperatorKind::Quantifiable, "<="},
    {"neq", OperatorKind::Simple, "<>"},
    {"like", OperatorKind::Pattern, "LIKE"},
    {"ilike", OperatorKind::Pattern, "ILIKE"},
    {"match", OperatorKind::Quantifiable, "~"},
    {"imatch", OperatorKind::Quantifiable, "~*"},
    {"cs", OperatorKind::Simple, "@>"},
    {"cd", OperatorKind::Simple, "<@"},
    {"ov", OperatorKind::Simple, "&&"},
    {"sl", OperatorKind::Simple, "<<"},
    {"sr", OperatorKind::Simple, ">>"},
    {"nxr", OperatorKind::Simple, "&<"},
    {"nxl", OperatorKind::Simple, "&>"},
    {"adj", OperatorKind::Simple, "-|-"},
    {"in", OperatorKind::In, "IN"},
    {"is", OperatorKind::Is, "IS"},
    {"isdistinct", OperatorKind::IsDistinct, "IS DISTINCT FROM"},
    {"fts", OperatorKind::TextSearch, "to_tsquery"},
    {"plfts", OperatorKind::TextSearch, "plainto_tsquery"},
    {"phfts", OperatorKind::TextSearch, "phraseto_tsquery"},
    {"wfts", OperatorKind::TextSearch, "websearch_to_tsquery"},
};

// One grammar for "col=op.value" and for the items of a logic tree; inTree says whether the
// value ends at the tree's next ',' or ')' instead of at the end of the text.
class FilterParser {
public:
    FilterParser(const std::string& what, const std::string& text) : what_(what), text_(text) {}

    Condition condition(const std::string& field, bool inTree) {
        Condition c;
        c.field = field;
        std::string name = word();
        if (name == "not" && peek('.')) {
            ++pos_;
            c.negated = true;
            name = word();
        }
        c.op = findOperator(name);
        if (!c.op) {
            fail("unknown operator");
        }
        const OperatorKind kind = c.op->kind;
        if (peek('(')) {
            ++pos_;
            const std::string modifier = word();
            expect(')');
            if (kind == OperatorKind::TextSearch) {
                c.language = modifier;
            } else if ((kind == OperatorKind::Quantifiable || kind == OperatorKind::Pattern) &&
                       (modifier == "any" || modifier == "all")) {
                c.quantifier = modifier == "any" ? Quantifier::Any : Quantifier::All;
            } else {
                fail("unexpected modifier");
            }
        }
        expect('.');
        if (kind == OperatorKind::In) {
            c.values = list('(', ')');
        } else if (c.quantifier != Quantifier::None) {
            c.value = braced();
        } else if (kind == OperatorKind::Is) {
            c.value = lowered(word());
            if (c.value != "null" && c.value != "true" && c.value != "false" &&
                c.value != "unknown") {
                fail("expecting null, true, false or unknown");
            }
        } else if (inTree) {
            c.value = peek('"') ? quoted() : peek('{') ? braced() : until(",)");
        } else {
            c.value = text_.substr(pos_);
            pos_ = text_.size();
        }
        return c;
    }

    Predicate tree(bool isOr) {
        Predicate p;
        p.kind = isOr ? Predicate::Kind::Or : Predicate::Kind::And;
        expect('(');
        do {
            p.children.push_back(treeItem());
        } while (accept(','));
        expect(')');
        return p;
    }

    void finish() {
        if (pos_ != text_.size()) {
            fail("unexpected text after the filter");
        }
    }

private:
    Predicate treeItem() {
        const std::size_t start = pos_;
        std::string name = word();
        bool negated = false;
        if (name == "not" && peek('.')) {
            ++pos_;
            negated = true;
            name = word();
        }
        if ((name == "and" || name == "or") && peek('(')) {
            Predicate p = tree(name == "or");
            p.negated = negated;
            return p;
        }
        pos_ = start;
        const std::string field = word();
        if (field.empty()) {
            fail("expecting a column name");
        }
        auto path = readJsonPath(text_, pos_);
        expect('.');
        Predicate p;
        p.leaf = condition(field, true);
        p.leaf.jsonPath = std::move(path);
        return p;
    }

    std::vector<std::string> list(char open, char close) {
        expect(open);
        std::vector<std::string> values;
        if (accept(close)) {
            return values;
        }
        do {
            values.push_back(peek('"') ? quoted() : until(std::string(",") + close));
        } while (accept(','));
        expect(close);
        return values;
    }

    // An array literal "{...}" kept whole for the database to read; commas and braces inside
    // double quotes do not end it.
    std::string braced() {
        const std::size_t start = pos_;
        expect('{');
        int depth = 1;
        while (pos_ < text_.size() && depth > 0) {
            const char c = text_[pos_++];
            if (c == '"') {
                while (pos_ < text_.size() && text_[pos_] != '"') {
                    pos_ += text_[pos_] == '\\' ? 2 : 1;
                }
                expect('"');
            } else if (c == '{') {
                ++depth;
            } else if (c == '}') {
                --depth;
            }
        }
        if (depth > 0) {
            fail("expecting \"}\"");
        }
        return text_.substr(start, pos_ - start);
    }

    std::string quoted() {
        expect('"');
        std::string value;
        while (pos_ < text_.size() && text_[pos_] != '"') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
                ++pos_;
            }
            value += text_[pos_++];
        }
        expect('"');
        return value;
    }

    std::string until(const std::string& stops) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && stops.find(text_[pos_]) == std::string::npos) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    std::string word() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isNameCharacter(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    bool accept(char c) {
        if (!peek(c)) {
            return false;
        }
        ++pos_;
        return true;
    }

    void expect(char c) {
        if (!accept(c)) {
            fail(std::string("expecting \"") + c + "\"");
        }
    }

    [[noreturn]] void fail(const std::string& expecting) const {
        const std::string found = pos_ < text_.size()
                                      ? std::string("unexpected \"") + text_[pos_] + "\""
                                      : "unexpected end of input";
        throwParseError(what_, text_, pos_, found + " " + expecting);
    }

    std::string what_;
    const std::string& text_;
    std::size_t pos_ = 0;
};

} // namespace

const FilterOperator* findOperator(const std::string& name) {
    for (const auto& op : kOperators) {
        if (name == op.name) {
            return &op;
        }
    }
    return nullptr;
}

Condition parseFilter(const std::string& key, const std::string& expression) {
    std::size_t end = 0;
    while (end < key.size() && isNameCharacter(key[end])) {
        ++end;
    }
    std::size_t pathEnd = end;
    auto path = readJsonPath(key, pathEnd);
    const bool withPath = end > 0 && pathEnd == key.size();
    FilterParser parser("filter", expression);
    Condition c = parser.condition(withPath ? key.substr(0, end) : key, false);
    parser.finish();
    if (withPath) {
        c.jsonPath = std::move(path);
    }
    return c;
}

Predicate parseLogicTree(bool isOr, const std::string& text) {
    FilterParser parser("logic tree", text);
    Predicate p = parser.tree(isOr);
    parser.finish();
    return p;
}

} // namespace postgrest
