#pragma once

#include <cstddef>
#include <string>

// `bytes` random bytes from OpenSSL's generator as lower-case hex; throws when the generator
// cannot deliver, so no caller ever hands out a predictable value.
std::string randomHex(std::size_t bytes);
