#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// HS256 tokens as the hosted auth service issues them.
namespace jwt {

std::string sign(const nlohmann::json& claims, const std::string& secret);

enum class Fault { None, Malformed, BadSignature, Expired };

struct Verified {
    Fault fault = Fault::None;
    nlohmann::json claims;  // the payload, when fault is None
    std::string claimsText; // the payload exactly as signed
};

// The time tokens are made and checked against: seconds since the epoch.
std::int64_t secondsNow();

// Checks form, algorithm, signature and "exp" against now (seconds since the epoch).
Verified verify(const std::string& token, const std::string& secret, std::int64_t now);

std::string base64UrlEncode(const std::string& bytes);
bool base64UrlDecode(const std::string& text, std::string& bytes);

} // namespace jwt
