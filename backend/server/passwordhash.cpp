#include "passwordhash.h"

#include <crypt.h>
#include <memory>
#include <openssl/crypto.h>
#include <stdexcept>

namespace passwordhash {

namespace {

// Checked in place of an unknown account's hash.
constexpr const char* kStandInHash = "$2a$10$C6UzMDM.H6dfI/f/IKcEeO5CuQrO5b6lmGHiV1TP3R/0mP4GWlKjC";

std::string run(const std::string& password, const std::string& setting) {
    auto data = std::make_unique<crypt_data>();
    const char* out = crypt_r(password.c_str(), setting.c_str(), data.get());
    // On failure crypt_r answers null or a text starting with '*', which matches no hash.
    return out && *out != '*' ? std::string(out) : std::string();
}

} // namespace

std::string make(const std::string& password) {
    if (password.size() > kMaxBytes)
        throw std::invalid_argument("password over the bcrypt limit");
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$2a$", kCost, nullptr, 0, setting, sizeof setting))
        throw std::runtime_error("no salt for the password hash");
    const std::string hash = run(password, setting);
    if (hash.empty())
        throw std::runtime_error("the password could not be hashed");
    return hash;
}

bool matches(const std::string& password, const std::string& hash) {
    const bool known = hash.size() > 7 && hash.compare(0, 2, "$2") == 0;
    const std::string computed = run(password, known ? hash : kStandInHash);
    return known && password.size() <= kMaxBytes && !computed.empty() &&
           computed.size() == hash.size() &&
           CRYPTO_memcmp(computed.data(), hash.data(), hash.size()) == 0;
}

bool cheaper(const std::string& hash) {
    // "$2a$06$...": the cost is the two digits after the second "$".
    if (hash.size() < 7 || hash[0] != '$' || hash[3] != '$' || hash[6] != '$')
        return false;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(hash[4]) || !digit(hash[5]))
        return false;
    return static_cast<unsigned long>((hash[4] - '0') * 10 + (hash[5] - '0')) < kCost;
}

} // namespace passwordhash
