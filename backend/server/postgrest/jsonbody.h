#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace postgrest {

// Request text as JSON, members in the order sent; discarded when it is not JSON or nests
// deeper than any row of ours can, since copying or printing such a value would exhaust the
// request thread's stack and end the server.
nlohmann::ordered_json parseJsonText(const std::string& text);

// parseJsonText for a REST body: refused with 400 "Empty or invalid json" when discarded.
nlohmann::ordered_json parseJsonBody(const std::string& body);

} // namespace postgrest
