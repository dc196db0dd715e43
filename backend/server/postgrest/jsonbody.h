#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace postgrest {

// A request body as JSON, members in the order sent; refused (400, "Empty or invalid json")
// when it is not JSON or nests deeper than any row of ours can, since copying or printing such
// a value would exhaust the stack.
nlohmann::ordered_json parseJsonBody(const std::string& body);

} // namespace postgrest
