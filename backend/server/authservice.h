#pragma once

#include "connectionpool.h"
#include "reply.h"

#include <string>

// Password sign-in, sign-up and password recovery, answered as the hosted auth service does for
// the requests the program makes.
class AuthService {
public:
    AuthService(ConnectionPool& pool, std::string jwtSecret)
        : pool_(pool), jwtSecret_(std::move(jwtSecret)) {}

    // endpoint: the path after /auth/v1/ ("token", "signup", "recover").
    Reply serve(const std::string& method, const std::string& endpoint, const std::string& rawQuery,
                const std::string& body);

private:
    Reply token(const std::string& rawQuery, const std::string& body);
    Reply signup(const std::string& body);
    Reply recover(const std::string& body);

    ConnectionPool& pool_;
    std::string jwtSecret_;
};
