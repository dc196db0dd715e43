#pragma once

#include <string>

// Percent-decoding of URL parts. Paths keep '+' as it is; false for a broken %XX escape.
bool percentDecode(const std::string& text, std::string& decoded);

// The decoded value of one key of a query string ("a=1&b=2"), empty when absent.
std::string queryValue(const std::string& rawQuery, const std::string& key);
