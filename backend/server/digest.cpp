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

Md5Digest::Md5Digest() : context_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(context_, EVP_md5(), nullptr);
}

Md5Digest::~Md5Digest() {
    EVP_MD_CTX_free(context_);
}

void Md5Digest::add(std::string_view bytes) {
    EVP_DigestUpdate(context_, bytes.data(), bytes.size());
}

std::string Md5Digest::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_, digest, &length);
    return hexOf(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string hmacSha256(std::string_view key, std::string_view data) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), int(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac.data(), &length);
    return std::string(reinterpret_cast<const char*>(mac.data()), length);
}
