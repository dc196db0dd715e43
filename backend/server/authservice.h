#pragma once

#include "connectionpool.h"
#include "reply.h"

#include <chrono>
#include <string>
#include <variant>

// Password sign-in and its renewal by refresh token, the signed-in user and the change of its
// password or data, sign-up and password recovery, answered as the hosted auth service does.
class AuthService {
public:
    // reuseInterval: how long after a renewal the refresh token it spent still renews, giving
    // the sign-in's current token (renewals that raced, a retry after a lost reply).
    AuthService(ConnectionPool& pool, std::string jwtSecret, std::chrono::seconds reuseInterval)
        : pool_(pool), jwtSecret_(std::move(jwtSecret)), reuseInterval_(reuseInterval) {}

    // endpoint: the path after /auth/v1/ ("token", "user", "signup", "recover", "logout");
    // authorization: the request's Authorization header.
    Reply serve(const std::string& method, const std::string& endpoint, const std::string& rawQuery,
                const std::string& body, const std::string& authorization);

private:
    // Whom a bearer token names: its user and session.
    struct TokenUser {
        std::string userId;
        std::string sessionId; // empty when the token names none
    };
    std::variant<TokenUser, Reply> tokenUser(const std::string& authorization) const;

    Reply token(const std::string& rawQuery, const std::string& body);
    Reply passwordGrant(const std::string& body);
    Reply refreshGrant(const std::string& body);
    Reply logout(const std::string& rawQuery, const std::string& authorization);
    Reply session(const std::string& userId, const std::string& sessionId,
                  const std::string& refreshToken);
    Reply user(const std::string& authorization);
    Reply updateUser(const std::string& authorization, const std::string& body);
    Reply signup(const std::string& body);
    Reply recover(const std::string& body);

    ConnectionPool& pool_;
    std::string jwtSecret_;
    std::chrono::seconds reuseInterval_;
};
