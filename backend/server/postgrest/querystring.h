#pragma once
#include <string>
#include <vector>

namespace postgrest {

struct QueryParam {
    std::string key;
    std::string value;
};

// Splits and decodes a raw query string: '+' is a blank, %XX a byte; pieces without a key or
// without '=' are dropped, repeated keys are all kept in order. Values are checked when bound.
std::vector<QueryParam> decodeQuery(const std::string& raw);

// The pieces of text between separators, empty ones included ("a..b" -> "a", "", "b").
std::vector<std::string> split(const std::string& text, char separator);

// ASCII letters in lower case: header values, operators and keywords compare without case.
std::string lowered(std::string text);

} // namespace postgrest
