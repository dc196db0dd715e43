#pragma once
#include <string>
#include <vector>

namespace postgrest {

// One step into a JSON value: "->key", "->>key", "->0", "->>-1". Arrays and composite
// values of a column are read as JSON for it.
struct JsonStep {
    bool asText = false; // "->>": the value as text
    bool index = false;  // operand is an array index
    std::string operand;
};

// One entry of a select= list: "*", a column ("alias:col->path::type"), or an embedded resource
// ("alias:rel(...)") with its own list.
struct SelectItem {
    enum class Kind { Star, Column, Embed };
    Kind kind = Kind::Star;
    std::string name;
    std::string alias;              // the member's name when given
    std::vector<JsonStep> jsonPath; // columns only
    std::string cast;               // columns only: the type, lower-case, when given
    std::vector<SelectItem> children;
    // Embeds only: "rel!hint(...)" names the foreign key (its name or column) when two join the
    // same tables; "rel!inner(...)" keeps only the rows that have a matching embedded row
    // ("!left", the default, keeps every row).
    std::string hint;
    bool inner = false;

    // The reply's member: the alias, else the path's last key, else the column.
    std::string member() const;
};

std::vector<SelectItem> parseSelect(const std::string& text);

// Names of columns, resources and functions as the query string may spell them.
bool isNameCharacter(char c);

// Reads the JSON steps that start at pos and moves pos past them; stops before anything that
// is not a step.
std::vector<JsonStep> readJsonPath(const std::string& text, std::size_t& pos);

} // namespace postgrest
