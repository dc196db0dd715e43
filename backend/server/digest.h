#pragma once

#include <string>
#include <string_view>

// Digests as lower-case hex: SHA-256 for the refresh tokens kept, MD5 for the storage's object
// tags.
std::string sha256Hex(std::string_view bytes);
std::string md5Hex(std::string_view bytes);
