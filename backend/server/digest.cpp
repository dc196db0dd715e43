#include "digest.h"

#include "randomhex.h"

#include <openssl/evp.h>

namespace {

std::string hexDigest(const std::string& bytes, const EVP_MD* type) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, type, nullptr);
    return hexOf(std::string_view(reinterpret_cast<const char*>(digest), length));
}

} // namespace

std::string sha256Hex(const std::string& bytes) {
    return hexDigest(bytes, EVP_sha256());
}

std::string md5Hex(const std::string& bytes) {
    return hexDigest(bytes, EVP_md5());
}
