#pragma once

#include <httplib.h>
#include <string>
#include <variant>

// The checks in front of the services: the public key every request carries in "apikey", and
// the signed-in user's token that REST and storage requests carry in "Authorization".
namespace gateway {

bool hasApiKey(const httplib::Request& request, const std::string& anonKey);

// The database role and claims a request runs with.
struct Caller {
    std::string role;       // "authenticated" or "anon"
    std::string subject;    // "sub", empty when absent
    std::string claimsText; // the token's payload, handed to the database as it was signed
    // The role's statement timeout ("8s"), set in each of its transactions; empty: the
    // server's own.
    std::string statementTimeout;
    bool anonymous() const { return role != "authenticated"; }
};

struct Refusal {
    std::string code; // the REST interface's code for the fault
    std::string message;
};

std::variant<Caller, Refusal> bearer(const httplib::Request& request, const std::string& secret);

} // namespace gateway
