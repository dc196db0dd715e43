#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace postgrest {

// Request text as JSON, members in the order sent; discarded when it is not JSON or nests
// deeper than any row of ours can, since copying or printing such a value would exhaust the
// request thread's stack and end the server.
nlohmann::ordered_json parseJsonText(const std::string& text);

// parseJsonText for a REST body: refused with 400 "Empty or invalid json" when discarded.
nlohmann::ordered_json parseJsonBody(const std::string& body);

// The rows of an insert's body: the body itself when it is an object, else the elements of its
// array, each with the names of its members in the order sent (a name sent twice is there twice);
// no names for an element that is not an object.
struct BodyRows {
    bool object = false;
    std::vector<std::optional<std::vector<std::string>>> rows;
};

// An insert's body read for its rows' member names alone, without building its value (the body
// goes to the database as text): refused as parseJsonBody refuses it, and when it is neither an
// object nor an array.
BodyRows readBodyRows(const std::string& body);

} // namespace postgrest
