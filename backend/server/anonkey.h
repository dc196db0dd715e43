#pragma once

#include <cstdint>
#include <string>

// The project's keys, as a hosted project has them: tokens of a role signed with the project's
// secret. The public key is of the "anon" role, so that a request carrying only the key runs as
// that role; the service key (role "service_role", kept in the data folder's secrets only)
// reaches the auth's administration.
namespace anonkey {

constexpr const char* kAnonRole = "anon";
constexpr const char* kServiceRole = "service_role";

std::string make(const std::string& secret, std::int64_t now, const std::string& role = kAnonRole);

// Whether key is such a token of role, signed with secret and not expired.
bool valid(const std::string& key, const std::string& secret, std::int64_t now,
           const std::string& role = kAnonRole);

// Keeps keyFile's key when valid for the secret in secretFile, or writes a new one (readable by
// its owner only). False, with the reason on stderr, when a file cannot be read or written.
bool ensure(const std::string& secretFile, const std::string& keyFile,
            const std::string& role = kAnonRole);

} // namespace anonkey
