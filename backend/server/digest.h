#pragma once

#include <string>
#include <string_view>

// Digests as lower-case hex: SHA-256 for the refresh tokens kept, MD5 for the storage's object
// tags.
std::string sha256Hex(std::string_view bytes);
std::string md5Hex(std::string_view bytes);

// The MD5 of bytes given in pieces, as md5Hex gives it of them all: an upload's tag, taken as its
// body arrives.
class Md5Digest {
public:
    Md5Digest();
    ~Md5Digest();
    Md5Digest(const Md5Digest&) = delete;
    Md5Digest& operator=(const Md5Digest&) = delete;

    void add(std::string_view bytes);
    // The digest of what was added; the digest is then spent.
    std::string hex();

private:
    struct evp_md_ctx_st* context_;
};

// The HMAC-SHA256 of data under key, as raw bytes: the tokens' signatures, and the refresh token
// that follows another.
std::string hmacSha256(std::string_view key, std::string_view data);
