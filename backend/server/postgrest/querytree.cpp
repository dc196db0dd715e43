#include "querytree.h"
#include "planerror.h"
#include "querystring.h"

namespace postgrest {

namespace {

struct Candidate {
    const ForeignKey* key;
    bool embedIsParent;
};

std::vector<Candidate> candidatesByTable(const Catalogue& catalogue, const Relation& from,
                                         const std::string& name) {
    std::vector<Candidate> found;
    for (const auto& key : catalogue.foreignKeys()) {
        if (key.childTable == key.parentTable) {
            continue;
        }
        if (key.childTable == from.name && key.parentTable == name) {
            found.push_back({&key, true});
        } else if (key.parentTable == from.name && key.childTable == name) {
            found.push_back({&key, false});
        }
    }
    return found;
}

// An embed may also be named by the single foreign-key column that points at it.
std::vector<Candidate> candidatesByColumn(const Catalogue& catalogue, const Relation& from,
                                          const std::string& name) {
    std::vector<Candidate> found;
    for (const auto& key : catalogue.foreignKeys()) {
        if (key.childTable == from.name && key.childColumns.size() == 1 &&
            key.childColumns[0] == name) {
            found.push_back({&key, true});
        }
    }
    return found;
}

[[noreturn]] void throwNoRelationship(const std::string& from, const std::string& name) {
    throw PlanError({400, "PGRST200",
                     "Could not find a relationship between '" + from + "' and '" + name +
                         "' in the schema cache",
                     "Searched for a foreign key relationship between '" + from + "' and '" + name +
                         "' in the schema 'public', but no matches were found.",
                     ""});
}

[[noreturn]] void throwAmbiguous(const std::string& from, const std::string& name,
                                 const std::vector<Candidate>& candidates) {
    std::string choices;
    for (const auto& c : candidates) {
        choices += (choices.empty() ? "'" : ", '") + name + "!" + c.key->name + "'";
    }
    throw PlanError({300, "PGRST201",
                     "Could not embed because more than one relationship was found for '" + from +
                         "' and '" + name + "'",
                     "", "Try changing '" + name + "' to one of the following: " + choices + "."});
}

// A hint names the foreign key itself or its one column, on either side.
bool hinted(const ForeignKey& key, const std::string& hint) {
    const auto single = [&](const std::vector<std::string>& columns) {
        return columns.size() == 1 && columns[0] == hint;
    };
    return key.name == hint || single(key.childColumns) || single(key.parentColumns);
}

[[noreturn]] void throwNoHintedRelationship(const std::string& from, const std::string& name,
                                            const std::string& hint) {
    throw PlanError({400, "PGRST200",
                     "Could not find a relationship between '" + from + "' and '" + name +
                         "' in the schema cache",
                     "Searched for a foreign key relationship between '" + from + "' and '" + name +
                         "' using the hint '" + hint +
                         "' in the schema 'public', but no matches were found.",
                     ""});
}

QueryNode embedNode(const Catalogue& catalogue, const Relation& from, const SelectItem& item) {
    auto candidates = candidatesByTable(catalogue, from, item.name);
    if (candidates.empty()) {
        candidates = candidatesByColumn(catalogue, from, item.name);
    }
    if (candidates.empty()) {
        throwNoRelationship(from.name, item.name);
    }
    if (!item.hint.empty()) {
        std::erase_if(candidates, [&](const Candidate& c) { return !hinted(*c.key, item.hint); });
        if (candidates.empty()) {
            throwNoHintedRelationship(from.name, item.name, item.hint);
        }
    }
    if (candidates.size() > 1) {
        throwAmbiguous(from.name, item.name, candidates);
    }
    const ForeignKey& key = *candidates[0].key;
    const bool embedIsParent = candidates[0].embedIsParent;
    const Relation* target = catalogue.relation(embedIsParent ? key.parentTable : key.childTable);
    if (!target) {
        throwNoRelationship(from.name, item.name);
    }
    QueryNode node = buildQueryTree(catalogue, *target, item.children);
    node.name = item.member();
    node.toMany = !embedIsParent && !key.unique;
    node.inner = item.inner;
    for (std::size_t i = 0; i < key.childColumns.size(); ++i) {
        if (embedIsParent) {
            node.join.emplace_back(key.parentColumns[i], key.childColumns[i]);
        } else {
            node.join.emplace_back(key.childColumns[i], key.parentColumns[i]);
        }
    }
    return node;
}

} // namespace

QueryNode* QueryNode::embed(const std::string& member) {
    return const_cast<QueryNode*>(std::as_const(*this).embed(member));
}

const QueryNode* QueryNode::embed(const std::string& member) const {
    for (const auto& child : embeds) {
        if (child.name == member) {
            return &child;
        }
    }
    return nullptr;
}

QueryNode buildQueryTree(const Catalogue& catalogue, const Relation& root,
                         const std::vector<SelectItem>& items) {
    QueryNode node;
    node.relation = &root;
    node.name = root.name;
    node.items = items;
    for (const auto& item : items) {
        if (item.kind == SelectItem::Kind::Column && !root.hasColumn(item.name)) {
            throwUnknownColumn(root.name, item.name);
        }
        // The type goes into the statement as written: only a type the database has may.
        if (!item.cast.empty() && !catalogue.knowsType(item.cast)) {
            throw PlanError({400, "42704", "type \"" + item.cast + "\" does not exist", "", ""});
        }
        if (item.kind == SelectItem::Kind::Embed) {
            node.embeds.push_back(embedNode(catalogue, root, item));
        }
    }
    return node;
}

void applyParameter(QueryNode& root, const std::string& key, const std::string& value) {
    const auto parts = split(key, '.');
    QueryNode* node = &root;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        QueryNode* child = node->embed(parts[i]);
        if (!child) {
            throw PlanError(
                {400, "PGRST108", "'" + parts[i] + "' is not an embedded resource in this request",
                 "",
                 "Verify that '" + parts[i] + "' is included in the 'select' query parameter."});
        }
        node = child;
    }
    const std::string& last = parts.back();
    if (last == "or" || last == "and") {
        node->filters.push_back(parseLogicTree(last == "or", value));
    } else if (last == "order") {
        if (node->order.empty()) {
            node->order = parseOrder(value);
        }
    } else if (last == "limit") {
        if (!node->limit) {
            node->limit = parseCount("limit parameter", value);
        }
    } else if (last == "offset") {
        if (!node->offset) {
            node->offset = parseCount("offset parameter", value);
        }
    } else {
        Predicate p;
        p.leaf = parseFilter(last, value);
        node->filters.push_back(std::move(p));
    }
}

} // namespace postgrest
