#pragma once

#include <string>

// bcrypt hashes of account passwords, made and checked in the stand-in so that no password is
// ever sent to the database, whose statement log could show it.
namespace passwordhash {

// A new "$2a$" hash (cost 10), the form the database's own crypt() also reads.
std::string make(const std::string& password);

// Whether password gives hash. An empty or malformed hash matches nothing; the work done is the
// same as for a real one, so the time taken does not tell whether an account exists.
bool matches(const std::string& password, const std::string& hash);

} // namespace passwordhash
