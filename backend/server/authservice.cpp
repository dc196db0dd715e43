#include "authservice.h"

#include "callertransaction.h"
#include "digest.h"
#include "jwt.h"
#include "passwordhash.h"
#include "postgrest/jsonbody.h"
#include "postgrest/querystring.h"
#include "randomhex.h"

#include <array>

namespace {

using ordered = nlohmann::ordered_json;

constexpr int kTokenLifetime = 3600;
constexpr const char* kCreatedAt =
    "to_char(u.created_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')";

Reply authError(int status, const std::string& errorCode, const std::string& message) {
    Reply reply;
    reply.status = status;
    reply.body = ordered{{"code", status}, {"error_code", errorCode}, {"msg", message}}.dump();
    return reply;
}

Reply orderedReply(const ordered& body) {
    Reply reply;
    reply.body = body.dump();
    return reply;
}

bool parseObject(const std::string& body, ordered& object) {
    object = postgrest::parseJsonText(body);
    return object.is_object();
}

// A member's text, empty when absent or not text. Text holding a zero byte counts as absent: a
// bound value ends at its first zero byte, so "right\u0000anything" would pass for "right".
std::string text(const ordered& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return {};
    std::string value = it->get<std::string>();
    return value.find('\0') == std::string::npos ? value : std::string();
}

// A key's value in the query string ("grant_type=password"), the first one counting.
std::string queryValue(const std::string& rawQuery, const std::string& key) {
    for (const auto& param : postgrest::decodeQuery(rawQuery)) {
        if (param.key == key)
            return param.value;
    }
    return {};
}

constexpr const char* kUserColumns = "u.id::text, u.email, u.raw_user_meta_data::text, ";

ordered userObject(const std::string& id, const std::string& email, const std::string& metadata,
                   const std::string& createdAt) {
    return ordered{{"id", id},
                   {"aud", "authenticated"},
                   {"role", "authenticated"},
                   {"email", email},
                   {"email_confirmed_at", createdAt},
                   {"app_metadata", ordered{{"provider", "email"}, {"providers", {"email"}}}},
                   {"user_metadata", ordered::parse(metadata, nullptr, false)},
                   {"created_at", createdAt}};
}

} // namespace

Reply AuthService::serve(const std::string& method, const std::string& endpoint,
                         const std::string& rawQuery, const std::string& body,
                         const std::string& authorization) {
    if (endpoint == "user") {
        if (method == "GET")
            return user(authorization);
        if (method == "PUT")
            return updateUser(authorization, body);
        return authError(405, "method_not_allowed", "Method not allowed");
    }
    if (method != "POST")
        return authError(405, "method_not_allowed", "Method not allowed");
    if (endpoint == "token")
        return token(rawQuery, body);
    if (endpoint == "signup")
        return signup(body);
    if (endpoint == "recover")
        return recover(body);
    if (endpoint == "logout")
        return logout(rawQuery, authorization);
    return authError(404, "not_found", "Not found");
}

Reply AuthService::token(const std::string& rawQuery, const std::string& body) {
    const std::string grant = queryValue(rawQuery, "grant_type");
    if (grant == "password")
        return passwordGrant(body);
    if (grant == "refresh_token")
        return refreshGrant(body);
    return authError(400, "validation_failed", "unsupported_grant_type");
}

Reply AuthService::passwordGrant(const std::string& body) {
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const std::string email = text(request, "email");
    const std::string password = text(request, "password");
    if (email.empty() || password.empty())
        return authError(400, "validation_failed", "Could not read password grant params");
    // The password is compared here, never sent to the database. Unknown e-mail and wrong
    // password answer alike, after the same work.
    const auto account = executeAsServer(
        pool_,
        "SELECT id::text, encrypted_password FROM auth.users WHERE lower(email) = lower(btrim($1))",
        {email});
    const bool found = PQntuples(account.get()) == 1;
    if (!passwordhash::matches(password, found ? value(account, 0, 1).value_or("") : "") || !found)
        return authError(400, "invalid_credentials", "Invalid login credentials");
    const std::string refreshToken = randomHex(16);
    const auto started = executeAsServer(
        pool_,
        "WITH signed AS (UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1::uuid "
        "RETURNING id) "
        "INSERT INTO auth.refresh_tokens (token_hash, user_id, session_id) "
        "SELECT $2, id, gen_random_uuid() FROM signed RETURNING session_id::text",
        {value(account, 0, 0), sha256Hex(refreshToken)});
    if (PQntuples(started.get()) != 1)
        return authError(400, "invalid_credentials", "Invalid login credentials");
    return session(*value(account, 0, 0), *value(started, 0, 0), refreshToken);
}

Reply AuthService::refreshGrant(const std::string& body) {
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const std::string presented = text(request, "refresh_token");
    if (presented.empty())
        return authError(400, "validation_failed", "refresh_token required");
    // Only hashes of the tokens are kept, so a token's successor is derived from it under the
    // secret: a renewal presenting the token just spent is handed the same successor again.
    const std::string next =
        hexOf(hmacSha256(jwtSecret_, "refresh_token:" + presented)).substr(0, 32);
    // The token is spent and its successor issued in one statement: two renewals with the same
    // token cannot both rotate it.
    const auto rotated = executeAsServer(
        pool_,
        "WITH spent AS (UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() "
        "WHERE token_hash = $1 AND NOT revoked RETURNING user_id, session_id) "
        "INSERT INTO auth.refresh_tokens (token_hash, user_id, session_id) "
        "SELECT $2, user_id, session_id FROM spent RETURNING user_id::text, session_id::text",
        {sha256Hex(presented), sha256Hex(next)});
    if (PQntuples(rotated.get()) == 1)
        return session(*value(rotated, 0, 0), *value(rotated, 0, 1), next);
    // Renewals that raced (two windows, a retry after a lost reply): the token spent last,
    // presented again within the reuse interval, gets the sign-in's current token, as long as
    // that is still the one it was spent for.
    const auto current = executeAsServer(
        pool_,
        "SELECT t.user_id::text, t.session_id::text FROM auth.refresh_tokens spent "
        "JOIN auth.refresh_tokens t ON t.session_id = spent.session_id AND t.token_hash = $2 "
        "AND NOT t.revoked WHERE spent.token_hash = $1 AND spent.revoked "
        "AND spent.updated_at > now() - make_interval(secs => $3::int)",
        {sha256Hex(presented), sha256Hex(next), std::to_string(reuseInterval_.count())});
    if (PQntuples(current.get()) == 1)
        return session(*value(current, 0, 0), *value(current, 0, 1), next);
    // Any other spent token presented again may have been stolen: the whole session ends.
    const auto reused = executeAsServer(
        pool_,
        "UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() WHERE session_id = "
        "(SELECT session_id FROM auth.refresh_tokens WHERE token_hash = $1) RETURNING 1",
        {sha256Hex(presented)});
    if (PQntuples(reused.get()) > 0)
        return authError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    return authError(400, "refresh_token_not_found",
                     "Invalid Refresh Token: Refresh Token Not Found");
}

// Sign-out: the refresh tokens of every sign-in of the user (scope "global", the default), of
// this one ("local") or of the others ("others") are spent, so none renews. Access tokens
// already issued stay valid until they expire, as hosted.
Reply AuthService::logout(const std::string& rawQuery, const std::string& authorization) {
    const auto caller = tokenUser(authorization);
    if (const auto* refusal = std::get_if<Reply>(&caller))
        return *refusal;
    const TokenUser& who = std::get<TokenUser>(caller);
    std::string scope = queryValue(rawQuery, "scope");
    if (scope.empty())
        scope = "global";
    if (scope != "global" && scope != "local" && scope != "others")
        return authError(400, "validation_failed", "Unsupported logout scope \"" + scope + "\"");
    executeAsServer(pool_,
                    "UPDATE auth.refresh_tokens SET revoked = true, updated_at = now() "
                    "WHERE user_id::text = $1 AND NOT revoked AND CASE $3 "
                    "WHEN 'local' THEN session_id::text = $2 "
                    "WHEN 'others' THEN session_id::text IS DISTINCT FROM $2 ELSE true END",
                    {who.userId, who.sessionId, scope});
    Reply reply;
    reply.status = 204;
    return reply;
}

Reply AuthService::session(const std::string& userId, const std::string& sessionId,
                           const std::string& refreshToken) {
    const auto result = executeAsServer(pool_,
                                        std::string("SELECT ") + kUserColumns + kCreatedAt +
                                            " FROM auth.users u WHERE u.id = $1::uuid",
                                        {userId});
    if (PQntuples(result.get()) != 1)
        return authError(400, "refresh_token_not_found",
                         "Invalid Refresh Token: Refresh Token Not Found");
    const std::string storedEmail = *value(result, 0, 1);
    const auto now = jwt::secondsNow();
    const nlohmann::json claims{
        {"aud", "authenticated"}, {"exp", now + kTokenLifetime}, {"iat", now},
        {"sub", userId},          {"email", storedEmail},        {"role", "authenticated"},
        {"session_id", sessionId}};
    return orderedReply(ordered{
        {"access_token", jwt::sign(claims, jwtSecret_)},
        {"token_type", "bearer"},
        {"expires_in", kTokenLifetime},
        {"expires_at", now + kTokenLifetime},
        {"refresh_token", refreshToken},
        {"user", userObject(userId, storedEmail, *value(result, 0, 2), *value(result, 0, 3))}});
}

std::variant<AuthService::TokenUser, Reply>
AuthService::tokenUser(const std::string& authorization) const {
    const std::string scheme = "Bearer ";
    if (authorization.size() <= scheme.size() ||
        authorization.compare(0, scheme.size(), scheme) != 0)
        return authError(401, "no_authorization", "This endpoint requires a Bearer token");
    const auto verified =
        jwt::verify(authorization.substr(scheme.size()), jwtSecret_, jwt::secondsNow());
    switch (verified.fault) {
    case jwt::Fault::Expired:
        return authError(403, "bad_jwt",
                         "invalid JWT: unable to parse or verify signature, token "
                         "has invalid claims: token is expired");
    case jwt::Fault::Malformed:
    case jwt::Fault::BadSignature:
        return authError(403, "bad_jwt",
                         "invalid JWT: unable to parse or verify signature, signature is invalid");
    case jwt::Fault::None:
        break;
    }
    const auto sub = verified.claims.find("sub");
    if (sub == verified.claims.end() || !sub->is_string())
        return authError(403, "bad_jwt", "invalid claim: missing sub claim");
    const auto session = verified.claims.find("session_id");
    return TokenUser{sub->get<std::string>(),
                     session != verified.claims.end() && session->is_string()
                         ? session->get<std::string>()
                         : std::string()};
}

Reply AuthService::user(const std::string& authorization) {
    const auto caller = tokenUser(authorization);
    if (const auto* refusal = std::get_if<Reply>(&caller))
        return *refusal;
    const auto result = executeAsServer(pool_,
                                        std::string("SELECT ") + kUserColumns + kCreatedAt +
                                            " FROM auth.users u WHERE u.id::text = $1",
                                        {std::get<TokenUser>(caller).userId});
    if (PQntuples(result.get()) != 1)
        return authError(403, "user_not_found", "User from sub claim in JWT does not exist");
    return orderedReply(userObject(*value(result, 0, 0), *value(result, 0, 1), *value(result, 0, 2),
                                   *value(result, 0, 3)));
}

Reply AuthService::updateUser(const std::string& authorization, const std::string& body) {
    const auto caller = tokenUser(authorization);
    if (const auto* refusal = std::get_if<Reply>(&caller))
        return *refusal;
    const TokenUser& who = std::get<TokenUser>(caller);
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const auto passwordMember = request.find("password");
    const auto data = request.find("data");
    if ((passwordMember != request.end() && !passwordMember->is_string()) ||
        (data != request.end() && !data->is_object() && !data->is_null()))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const auto account = executeAsServer(
        pool_, "SELECT encrypted_password FROM auth.users WHERE id::text = $1", {who.userId});
    if (PQntuples(account.get()) != 1)
        return authError(403, "user_not_found", "User from sub claim in JWT does not exist");
    // The new password is checked and hashed here; only its hash reaches a statement.
    std::optional<std::string> hash;
    if (passwordMember != request.end()) {
        const std::string password = text(request, "password");
        if (password.size() < 6)
            return authError(422, "weak_password", "Password should be at least 6 characters.");
        if (passwordhash::matches(password, value(account, 0, 0).value_or("")))
            return authError(422, "same_password",
                             "New password should be different from the old password.");
        hash = passwordhash::make(password);
    }
    std::optional<std::string> metadata;
    if (data != request.end() && data->is_object())
        metadata = data->dump();
    // Keys of data are set, a null one removed, the others kept. A new password ends the user's
    // other sessions: their refresh tokens are spent.
    const auto result = executeAsServer(
        pool_,
        std::string("WITH changed AS (UPDATE auth.users u SET "
                    "encrypted_password = coalesce($2, u.encrypted_password), "
                    "raw_user_meta_data = CASE WHEN $3::jsonb IS NULL THEN u.raw_user_meta_data "
                    "ELSE (SELECT coalesce(jsonb_object_agg(key, value), '{}'::jsonb) FROM "
                    "jsonb_each(u.raw_user_meta_data || $3::jsonb) "
                    "WHERE jsonb_typeof(value) <> 'null') END, "
                    "updated_at = now() WHERE u.id::text = $1 RETURNING ") +
            kUserColumns + kCreatedAt +
            "), ended AS (UPDATE auth.refresh_tokens t SET revoked = true, updated_at = now() "
            "FROM changed WHERE $2 IS NOT NULL AND t.user_id::text = changed.id AND NOT t.revoked "
            "AND t.session_id::text IS DISTINCT FROM nullif($4, '')) "
            "SELECT * FROM changed",
        {who.userId, hash, metadata, who.sessionId});
    if (PQntuples(result.get()) != 1)
        return authError(403, "user_not_found", "User from sub claim in JWT does not exist");
    return orderedReply(userObject(*value(result, 0, 0), *value(result, 0, 1), *value(result, 0, 2),
                                   *value(result, 0, 3)));
}

Reply AuthService::signup(const std::string& body) {
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const std::string email = text(request, "email");
    const std::string password = text(request, "password");
    if (email.empty())
        return authError(400, "validation_failed", "To signup, please provide your email");
    if (email.find('@') == std::string::npos)
        return authError(400, "validation_failed",
                         "Unable to validate email address: invalid format");
    if (password.size() < 6)
        return authError(422, "weak_password", "Password should be at least 6 characters.");
    const auto data = request.find("data");
    const ordered metadata = data != request.end() && data->is_object() ? *data : ordered::object();
    try {
        // Hashed here: the database never sees the password.
        const auto created =
            executeAsServer(pool_, "SELECT auth.create_user_with_hash($1, $2, $3::jsonb)::text",
                            {email, passwordhash::make(password), metadata.dump()});
        const auto result = executeAsServer(pool_,
                                            std::string("SELECT ") + kUserColumns + kCreatedAt +
                                                " FROM auth.users u WHERE u.id = $1::uuid",
                                            {value(created, 0, 0)});
        if (PQntuples(result.get()) != 1)
            return authError(500, "unexpected_failure", "Database error saving new user");
        return orderedReply(userObject(*value(result, 0, 0), *value(result, 0, 1),
                                       *value(result, 0, 2), *value(result, 0, 3)));
    } catch (const DbError& error) {
        if (error.sqlstate == "23505")
            return authError(422, "user_already_exists", "User already registered");
        if (error.connectionLost)
            throw;
        return authError(500, "unexpected_failure", "Database error saving new user");
    }
}

Reply AuthService::recover(const std::string& body) {
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    if (text(request, "email").empty())
        return authError(422, "validation_failed", "Password recovery requires an email");
    // No mail leaves this machine; unknown addresses answer the same, as the hosted service
    // does, so the reply tells nobody which addresses have accounts.
    return jsonReply(200, nlohmann::json::object());
}
