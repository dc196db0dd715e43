#pragma once

#include <libpq-fe.h>
#include <map>
#include <string>

// The settings a role carries (ALTER ROLE ... SET), as a hosted project applies them to a
// request run as that role: "authenticated" and "anon" each have their statement timeout.
// Switching role inside a transaction (set_config('role', ...)) applies none of them, so they
// are read once at start and each caller's transaction sets them.
class RoleSettings {
public:
    // Throws DbError when they cannot be read.
    static RoleSettings load(PGconn* conn);

    // The role's statement_timeout as set ("8s"), empty when it has none.
    std::string statementTimeout(const std::string& role) const;

private:
    std::map<std::string, std::string> statementTimeouts_;
};
