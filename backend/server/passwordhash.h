#pragma once

#include <string>

// bcrypt hashes of account passwords, made and checked in the stand-in so that no password is
// ever sent to the database, whose statement log could show it.
namespace passwordhash {

// bcrypt reads only the first 72 bytes of a password: a longer one would match every password
// sharing those bytes, so none is taken or matched.
constexpr size_t kMaxBytes = 72;

// A new "$2a$" hash at kCost, the form the database's own crypt() also reads. Throws for a
// password over kMaxBytes.
constexpr unsigned long kCost = 10;
std::string make(const std::string& password);

// Whether password gives hash. An empty or malformed hash, or a password over kMaxBytes,
// matches nothing; the work done is the same as for a real one, so the time taken does not
// tell whether an account exists.
bool matches(const std::string& password, const std::string& hash);

// Whether hash was made at a cost below kCost (accounts made before every hash was made here):
// such a hash is made again at the next sign-in, while the password is at hand.
bool cheaper(const std::string& hash);

} // namespace passwordhash
