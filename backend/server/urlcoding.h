#pragma once

#include <optional>
#include <string>
#include <string_view>

// Percent-decoding of the parts of a request URL. A path and a query string differ: in a path
// '+' is itself and a broken escape makes the path invalid; in a query string '+' is a blank and
// a '%' that starts no escape is kept as it came.
namespace urlcoding {

// The value of a hexadecimal digit, -1 for any other character.
int hexValue(char c);

// A path or path segment with every %XX decoded; nothing when an escape is broken.
std::optional<std::string> decodePath(std::string_view text);

// A query-string key or value: '+' is a blank, %XX a byte, anything else kept as it is.
std::string decodeQueryComponent(std::string_view text);

} // namespace urlcoding
