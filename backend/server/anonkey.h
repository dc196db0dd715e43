#pragma once

#include <cstdint>
#include <string>

// The project's public key, as a hosted project has it: a token of the "anon" role signed with
// the project's secret, so that a request carrying only the key runs as that role.
namespace anonkey {

std::string make(const std::string& secret, std::int64_t now);

// Whether key is such a token, signed with secret and not expired.
bool valid(const std::string& key, const std::string& secret, std::int64_t now);

// Keeps keyFile's key when valid for the secret in secretFile, or writes a new one (readable by
// its owner only). False, with the reason on stderr, when a file cannot be read or written.
bool ensure(const std::string& secretFile, const std::string& keyFile);

} // namespace anonkey
