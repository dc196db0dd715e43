#include "digest.h"

#include "randomhex.h"

#include <array>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {

std::string hexDigest(std::string_view bytes, const EVP_MD* type) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, type, nullptr);
    return hexOf(std::string_view(reinterpret_cast<const char*>(digest), length));
}

} // namespace

std::string sha256Hex(std::string_view bytes) {
    return hexDigest(bytes, EVP_sha256());
}

std::string md5Hex(std::string_view bytes) {
    return hexDigest(bytes, EVP_md5());
}

std::string hmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(), &length);
    return std::string(reinterpret_cast<const char*>(mac.data()), length);
}
