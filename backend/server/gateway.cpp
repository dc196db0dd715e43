#include "gateway.h"

#include "jwt.h"

#include <algorithm>
#include <cctype>
#include <openssl/crypto.h>

namespace gateway {

bool hasApiKey(const httplib::Request& request, const std::string& anonKey) {
    const std::string key = request.get_header_value("apikey");
    return key.size() == anonKey.size() &&
           CRYPTO_memcmp(key.data(), anonKey.data(), key.size()) == 0;
}

std::variant<Caller, Refusal> bearer(const httplib::Request& request, const std::string& secret) {
    const std::string header = request.get_header_value("Authorization");
    const std::string scheme = "Bearer ";
    // A request without a token runs as the anonymous role, whose grants decide what it may do
    // (none on clinic data).
    if (header.empty())
        return Caller{"anon", {}, R"({"role":"anon"})", {}};
    if (header.size() <= scheme.size() || !std::equal(scheme.begin(), scheme.end(), header.begin(),
                                                      [](unsigned char a, unsigned char b) {
                                                          return std::tolower(a) == std::tolower(b);
                                                      }))
        return Refusal{"PGRST301", "Invalid Authorization header"};
    auto verified = jwt::verify(header.substr(scheme.size()), secret, jwt::secondsNow());
    switch (verified.fault) {
    case jwt::Fault::Malformed:
        return Refusal{"PGRST301", "JWSError (CompactDecodeError Invalid number of parts)"};
    case jwt::Fault::BadSignature:
        return Refusal{"PGRST301", "JWSError JWSInvalidSignature"};
    case jwt::Fault::Expired:
        return Refusal{"PGRST303", "JWT expired"};
    case jwt::Fault::None:
        break;
    }
    Caller caller;
    const auto& claims = verified.claims;
    caller.role = claims.contains("role") && claims["role"].is_string()
                      ? claims["role"].get<std::string>()
                      : "anon";
    // Only the two roles the auth service hands out; any other would let a token pick an
    // arbitrary database role.
    if (caller.role != "authenticated" && caller.role != "anon")
        return Refusal{"PGRST301", "JWT role is not allowed"};
    if (claims.contains("sub") && claims["sub"].is_string())
        caller.subject = claims["sub"].get<std::string>();
    caller.claimsText = std::move(verified.claimsText);
    return caller;
}

} // namespace gateway
