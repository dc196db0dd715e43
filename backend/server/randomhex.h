#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `bytes` random bytes from OpenSSL's generator as lower-case hex; throws when the generator
// cannot deliver, so no caller ever hands out a predictable value.
std::string randomHex(std::size_t bytes);

// Bytes as lower-case hex digits.
std::string hexOf(std::string_view bytes);
