#pragma once

#include <string>

// Digests as lower-case hex: SHA-256 for the refresh tokens kept, MD5 for the storage's object
// tags.
std::string sha256Hex(const std::string& bytes);
std::string md5Hex(const std::string& bytes);
