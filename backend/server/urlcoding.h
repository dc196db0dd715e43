#pragma once

#include <string>

// Percent-decoding of a URL path; '+' stays as it is, false for a broken %XX escape.
bool percentDecode(const std::string& text, std::string& decoded);
