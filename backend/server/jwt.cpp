#include "jwt.h"

#include "digest.h"

#include <chrono>
#include <openssl/crypto.h>

namespace jwt {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

} // namespace

std::string base64UrlEncode(const std::string& bytes) {
    std::string out;
    unsigned int buffer = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(buffer >> bits) & 0x3f];
        }
    }
    if (bits > 0)
        out += kAlphabet[(buffer << (6 - bits)) & 0x3f];
    return out;
}

bool base64UrlDecode(const std::string& text, std::string& bytes) {
    bytes.clear();
    if (text.size() % 4 == 1)
        return false;
    unsigned int buffer = 0;
    int bits = 0;
    for (char c : text) {
        const int value = sextet(c);
        if (value < 0)
            return false;
        buffer = (buffer << 6) | unsigned(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += char((buffer >> bits) & 0xff);
        }
    }
    return true;
}

std::int64_t secondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string sign(const nlohmann::json& claims, const std::string& secret) {
    const std::string input =
        base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + base64UrlEncode(claims.dump());
    return input + "." + base64UrlEncode(hmacSha256(secret, input));
}

Verified verify(const std::string& token, const std::string& secret, std::int64_t now) {
    Verified result;
    result.fault = Fault::Malformed;
    const auto firstDot = token.find('.');
    const auto lastDot = token.rfind('.');
    if (firstDot == std::string::npos || firstDot == lastDot)
        return result;
    const std::string input = token.substr(0, lastDot);
    std::string header, payload, signature;
    if (!base64UrlDecode(token.substr(0, firstDot), header) ||
        !base64UrlDecode(token.substr(firstDot + 1, lastDot - firstDot - 1), payload) ||
        !base64UrlDecode(token.substr(lastDot + 1), signature))
        return result;
    const auto headerJson = nlohmann::json::parse(header, nullptr, false);
    if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256")
        return result;
    const std::string expected = hmacSha256(secret, input);
    if (signature.size() != expected.size() ||
        CRYPTO_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
        result.fault = Fault::BadSignature;
        return result;
    }
    auto claims = nlohmann::json::parse(payload, nullptr, false);
    if (!claims.is_object())
        return result;
    if (claims.contains("exp")) {
        if (!claims["exp"].is_number())
            return result;
        if (claims["exp"].get<double>() <= double(now)) {
            result.fault = Fault::Expired;
            return result;
        }
    }
    result.fault = Fault::None;
    result.claims = std::move(claims);
    result.claimsText = std::move(payload);
    return result;
}

} // namespace jwt
