#pragma once

#include <string>
#include <string_view>

// Digests as lower-case hex: SHA-256 for the refresh tokens kept, MD5 for the storage's object
// tags.
std::string sha256Hex(std::string_view bytes);
std::string md5Hex(std::string_view bytes);

// The HMAC-SHA256 of data under key, as raw bytes: the tokens' signatures, and the refresh token
// that follows another.
std::string hmacSha256(std::string_view key, std::string_view data);
