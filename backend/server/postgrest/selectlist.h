#pragma once
#include <string>
#include <vector>

namespace postgrest {

// One entry of a select= list: "*", a column, or an embedded resource with its own list.
struct SelectItem {
    enum class Kind { Star, Column, Embed };
    Kind kind = Kind::Star;
    std::string name;
    std::vector<SelectItem> children;
};

std::vector<SelectItem> parseSelect(const std::string& text);

// Names of columns, resources and functions as the query string may spell them.
bool isNameCharacter(char c);

} // namespace postgrest
