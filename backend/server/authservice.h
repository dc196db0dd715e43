#pragma once

#include "config.h"
#include "connectionpool.h"
#include "mailbox.h"
#include "ratelimiter.h"
#include "reply.h"

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <variant>

// Password sign-in and its renewal by refresh token, the signed-in user and the change of its
// password or data, sign-up with the confirmation of its e-mail, password recovery and the
// administration's creation of accounts, answered as the hosted auth service does with
// "confirm e-mail" on. Sign-ins, sign-ups and renewals are limited per client address; wrong
// passwords are counted per account too, and an account whose count ran out still takes the
// sign-ins of the desks that signed into it lately.
class AuthService {
public:
    // The refresh token a renewal spent still renews for config.refreshReuseInterval, giving the
    // sign-in's current token (renewals that raced, a retry after a lost reply).
    AuthService(ConnectionPool& pool, const Config& config);

    // endpoint: the path after /auth/v1/ ("token", "user", "signup", "recover", "verify",
    // "admin/users", "logout"); authorization: the request's Authorization header; client: the
    // address the request came from.
    Reply serve(const std::string& method, const std::string& endpoint, const std::string& rawQuery,
                const std::string& body, const std::string& authorization,
                const std::string& client);

private:
    // Whom a bearer token names: its user and session.
    struct TokenUser {
        std::string userId;
        std::string sessionId; // empty when the token names none
    };
    std::variant<TokenUser, Reply> tokenUser(const std::string& authorization) const;

    Reply token(const std::string& rawQuery, const std::string& body, const std::string& client);
    Reply passwordGrant(const std::string& body, const std::string& client);
    Reply refreshGrant(const std::string& body);
    Reply logout(const std::string& rawQuery, const std::string& authorization);
    Reply session(const std::string& userId, const std::string& sessionId,
                  const std::string& refreshToken);
    Reply user(const std::string& authorization);
    Reply updateUser(const std::string& authorization, const std::string& body);
    Reply signup(const std::string& body);
    Reply recover(const std::string& body);
    Reply verify(const std::string& rawQuery);
    Reply adminCreateUser(const std::string& authorization, const std::string& body);

    ConnectionPool& pool_;
    std::string jwtSecret_;
    std::chrono::seconds reuseInterval_;
    // The stand-in's own address, which the confirmation links point to.
    std::string siteUrl_;
    Mailbox mailbox_;
    RateLimiter signIns_;
    RateLimiter signUps_;
    RateLimiter renewals_;
    // Wrong passwords per account (its kept e-mail), at the sign-ins' rate.
    RateLimiter accountFailures_;
    // Per account, the addresses that signed into it and when.
    using Desks = std::map<std::string, std::chrono::steady_clock::time_point>;
    bool usualDesk(const std::string& email, const std::string& client);
    void rememberDesk(const std::string& email, const std::string& client);
    std::mutex desksMutex_;
    std::map<std::string, Desks> desks_;
};
