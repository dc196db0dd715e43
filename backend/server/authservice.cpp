#include "authservice.h"

#include "callertransaction.h"
#include "jwt.h"
#include "postgrest/jsonbody.h"
#include "postgrest/querystring.h"
#include "randomhex.h"

#include <array>
#include <chrono>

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

// The query string asks for a password grant ("grant_type=password", the first one counting).
bool passwordGrant(const std::string& rawQuery) {
    for (const auto& param : postgrest::decodeQuery(rawQuery)) {
        if (param.key == "grant_type")
            return param.value == "password";
    }
    return false;
}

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
                         const std::string& rawQuery, const std::string& body) {
    if (method != "POST")
        return authError(405, "method_not_allowed", "Method not allowed");
    if (endpoint == "token")
        return token(rawQuery, body);
    if (endpoint == "signup")
        return signup(body);
    if (endpoint == "recover")
        return recover(body);
    return authError(404, "not_found", "Not found");
}

Reply AuthService::token(const std::string& rawQuery, const std::string& body) {
    if (!passwordGrant(rawQuery))
        return authError(400, "validation_failed", "unsupported_grant_type");
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const std::string email = text(request, "email");
    const std::string password = text(request, "password");
    if (email.empty() || password.empty())
        return authError(400, "validation_failed", "Could not read password grant params");
    // Unknown e-mail and wrong password answer alike.
    const auto result =
        executeAsServer(pool_,
                        "WITH c AS (SELECT auth.check_password($1, $2) AS id) "
                        "UPDATE auth.users u SET last_sign_in_at = now() FROM c WHERE u.id = c.id "
                        "RETURNING u.id::text, u.email, u.raw_user_meta_data::text, " +
                            std::string(kCreatedAt),
                        {email, password});
    if (PQntuples(result.get()) != 1)
        return authError(400, "invalid_credentials", "Invalid login credentials");
    const std::string id = *value(result, 0, 0);
    const std::string storedEmail = *value(result, 0, 1);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const nlohmann::json claims{
        {"aud", "authenticated"}, {"exp", now + kTokenLifetime}, {"iat", now}, {"sub", id},
        {"email", storedEmail},   {"role", "authenticated"}};
    return orderedReply(
        ordered{{"access_token", jwt::sign(claims, jwtSecret_)},
                {"token_type", "bearer"},
                {"expires_in", kTokenLifetime},
                {"expires_at", now + kTokenLifetime},
                {"refresh_token", randomHex(16)},
                {"user", userObject(id, storedEmail, *value(result, 0, 2), *value(result, 0, 3))}});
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
        const auto created =
            executeAsServer(pool_, "SELECT auth.create_user($1, $2, $3::jsonb)::text",
                            {email, password, metadata.dump()});
        const auto result = executeAsServer(
            pool_,
            "SELECT u.id::text, u.email, u.raw_user_meta_data::text, " + std::string(kCreatedAt) +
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
