#include "authservice.h"

#include "accountinput.h"
#include "callertransaction.h"
#include "digest.h"
#include "jwt.h"
#include "passwordhash.h"
#include "postgrest/jsonbody.h"
#include "postgrest/querystring.h"
#include "randomhex.h"

#include <array>
#include <ctime>

namespace {

using ordered = nlohmann::ordered_json;

constexpr int kTokenLifetime = 3600;
// A confirmation link is good for a day, as a hosted project's mail links by default.
constexpr const char* kLinkLifetime = "24 hours";

// A desk that signed into the account within this time still signs in while strangers' wrong
// passwords hold the account's count empty.
constexpr auto kUsualDesk = std::chrono::hours(24 * 30);

#define UTC_TEXT(column) "to_char(" column " AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')"
// The columns userObject reads, in its order.
constexpr const char* kUserColumns = "u.id::text, u.email, u.raw_user_meta_data::text, " UTC_TEXT(
    "u.created_at") ", " UTC_TEXT("u.email_confirmed_at") ", " UTC_TEXT("u.confirmation_sent_at");
#undef UTC_TEXT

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

struct UserFields {
    std::string id;
    std::string email;
    std::string metadata;
    std::string createdAt;
    std::optional<std::string> confirmedAt;
    std::optional<std::string> confirmationSentAt;
};

// The user of a row read with kUserColumns.
UserFields userFields(const PgResult& result, int row) {
    return {*value(result, row, 0), *value(result, row, 1), *value(result, row, 2),
            *value(result, row, 3), value(result, row, 4),  value(result, row, 5)};
}

ordered userObject(const UserFields& user) {
    ordered object{{"id", user.id},
                   {"aud", "authenticated"},
                   {"role", "authenticated"},
                   {"email", user.email}};
    // Left out while the e-mail waits for its confirmation, as the hosted service does.
    if (user.confirmedAt)
        object["email_confirmed_at"] = *user.confirmedAt;
    if (user.confirmationSentAt)
        object["confirmation_sent_at"] = *user.confirmationSentAt;
    object["app_metadata"] = ordered{{"provider", "email"}, {"providers", {"email"}}};
    object["user_metadata"] = ordered::parse(user.metadata, nullptr, false);
    object["created_at"] = user.createdAt;
    return object;
}

Reply userReply(const PgResult& result) {
    return orderedReply(userObject(userFields(result, 0)));
}

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// A random version-4 UUID, for the reply to a sign-up of an address that has an account.
std::string randomUuid() {
    std::string hex = randomHex(16);
    hex[12] = '4';
    hex[16] = "89ab"[std::stoi(hex.substr(16, 1), nullptr, 16) % 4];
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
           hex.substr(16, 4) + "-" + hex.substr(20);
}

Reply tooManyRequests() {
    return authError(429, "over_request_rate_limit", "Request rate limit reached");
}

Reply invalidEmail() {
    return authError(400, "validation_failed", "Unable to validate email address: invalid format");
}

// A password the sign-up, the password change and the administration take: 6 to 72 bytes.
std::optional<Reply> passwordRefusal(const std::string& password) {
    if (password.size() < 6)
        return authError(422, "weak_password", "Password should be at least 6 characters.");
    if (password.size() > passwordhash::kMaxBytes)
        return authError(422, "weak_password", "Password cannot be longer than 72 bytes.");
    return std::nullopt;
}

// The most an account's data may hold, as the schema's sign-up trigger keeps it.
constexpr size_t kMaxMetadataBytes = 4096;

// A sign-up's or an account's data refused: a name accountinput does not allow, or more than
// kMaxMetadataBytes. Answered before the database is asked, which refuses the same.
std::optional<Reply> metadataRefusal(const ordered& metadata) {
    if (metadata.dump().size() > kMaxMetadataBytes)
        return authError(400, "validation_failed", "The user's data is too large");
    const auto name = metadata.find("username");
    if (name == metadata.end() || name->is_null() ||
        (name->is_string() && accountinput::nameAllowed(name->get<std::string>())))
        return std::nullopt;
    return authError(400, "validation_failed", "Invalid name in the user's data");
}

// The accounts whose address is the e-mail or reads as it (the same skeleton), run inside a
// transaction that holds the lock of account creation, so two look-alikes made at once cannot
// both pass. A clinic has few accounts: each one's skeleton is taken here.
struct Holder {
    std::string id;
    bool confirmed = false;
};
std::vector<Holder> holdersOf(PGconn* conn, const std::string& email) {
    execute(conn, "SELECT pg_advisory_xact_lock(hashtext('auth.users.email'))");
    const auto accounts =
        execute(conn, "SELECT id::text, email, email_confirmed_at IS NOT NULL FROM auth.users");
    const std::string wanted = accountinput::skeleton(email);
    std::vector<Holder> holders;
    for (int row = 0; row < PQntuples(accounts.get()); ++row) {
        const std::string held = value(accounts, row, 1).value_or("");
        if (held == email || accountinput::skeleton(held) == wanted)
            holders.push_back({*value(accounts, row, 0), value(accounts, row, 2) == "t"});
    }
    return holders;
}

// A statement refused for its data (a text the database cannot hold, such as a zero byte in
// the metadata) is the request's fault, not the server's.
Reply fromDbError(const DbError& error, const char* what) {
    if (error.connectionLost)
        throw error;
    if (error.sqlstate.rfind("22", 0) == 0)
        return authError(400, "validation_failed", "Invalid data in the request");
    return authError(500, "unexpected_failure", what);
}

} // namespace

AuthService::AuthService(ConnectionPool& pool, const Config& config)
    : pool_(pool), jwtSecret_(config.jwtSecret), reuseInterval_(config.refreshReuseInterval),
      siteUrl_("http://127.0.0.1:" + std::to_string(config.port)), mailbox_(config.mail),
      signIns_(config.signIns), signUps_(config.signUps), renewals_(config.renewals),
      accountFailures_(config.signIns) {}

bool AuthService::usualDesk(const std::string& email, const std::string& client) {
    const std::lock_guard lock(desksMutex_);
    const auto account = desks_.find(email);
    if (account == desks_.end())
        return false;
    const auto desk = account->second.find(client);
    return desk != account->second.end() &&
           std::chrono::steady_clock::now() - desk->second < kUsualDesk;
}

void AuthService::rememberDesk(const std::string& email, const std::string& client) {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(desksMutex_);
    Desks& desks = desks_[email];
    std::erase_if(desks, [&](const auto& desk) { return now - desk.second >= kUsualDesk; });
    desks[client] = now;
}

Reply AuthService::serve(const std::string& method, const std::string& endpoint,
                         const std::string& rawQuery, const std::string& body,
                         const std::string& authorization, const std::string& client) {
    if (endpoint == "verify" && method == "GET")
        return verify(rawQuery);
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
        return token(rawQuery, body, client);
    if (endpoint == "signup")
        return signUps_.take(client) ? signup(body) : tooManyRequests();
    if (endpoint == "admin/users")
        return adminCreateUser(authorization, body);
    if (endpoint == "recover")
        return recover(body);
    if (endpoint == "logout")
        return logout(rawQuery, authorization);
    return authError(404, "not_found", "Not found");
}

Reply AuthService::token(const std::string& rawQuery, const std::string& body,
                         const std::string& client) {
    const std::string grant = queryValue(rawQuery, "grant_type");
    if (grant == "password")
        return signIns_.take(client) ? passwordGrant(body, client) : tooManyRequests();
    if (grant == "refresh_token")
        return renewals_.take(client) ? refreshGrant(body) : tooManyRequests();
    return authError(400, "validation_failed", "unsupported_grant_type");
}

Reply AuthService::passwordGrant(const std::string& body, const std::string& client) {
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const std::string email = text(request, "email");
    const std::string password = text(request, "password");
    if (email.empty() || password.empty())
        return authError(400, "validation_failed", "Could not read password grant params");
    // The password is compared here, never sent to the database. Unknown e-mail and wrong
    // password answer alike, after the same work; a full-width or otherwise folded form of an
    // address names the same account.
    const std::string kept = accountinput::email(email).value_or(std::string());
    // Guesses from many addresses end at the account's count; the desks that use the account
    // are still let in. Counted by address, whether it has an account or not, so the refusal
    // tells nobody which addresses have one.
    if (!kept.empty() && accountFailures_.empty(kept) && !usualDesk(kept, client))
        return tooManyRequests();
    const auto account = executeAsServer(pool_,
                                         "SELECT id::text, encrypted_password, email_confirmed_at "
                                         "IS NOT NULL FROM auth.users WHERE lower(email) = $1",
                                         {kept});
    const bool found = !kept.empty() && PQntuples(account.get()) == 1;
    const std::string hash = found ? value(account, 0, 1).value_or("") : "";
    if (!passwordhash::matches(password, hash) || !found) {
        if (!kept.empty())
            accountFailures_.take(kept);
        return authError(400, "invalid_credentials", "Invalid login credentials");
    }
    if (value(account, 0, 2) != "t")
        return authError(400, "email_not_confirmed", "Email not confirmed");
    if (passwordhash::cheaper(hash))
        executeAsServer(pool_,
                        "UPDATE auth.users SET encrypted_password = $2 WHERE id = $1::uuid AND "
                        "encrypted_password = $3",
                        {value(account, 0, 0), passwordhash::make(password), hash});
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
    rememberDesk(kept, client);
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
    const auto result = executeAsServer(
        pool_, std::string("SELECT ") + kUserColumns + " FROM auth.users u WHERE u.id = $1::uuid",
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
    return orderedReply(ordered{{"access_token", jwt::sign(claims, jwtSecret_)},
                                {"token_type", "bearer"},
                                {"expires_in", kTokenLifetime},
                                {"expires_at", now + kTokenLifetime},
                                {"refresh_token", refreshToken},
                                {"user", userObject(userFields(result, 0))}});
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
    const auto result = executeAsServer(
        pool_, std::string("SELECT ") + kUserColumns + " FROM auth.users u WHERE u.id::text = $1",
        {std::get<TokenUser>(caller).userId});
    if (PQntuples(result.get()) != 1)
        return authError(403, "user_not_found", "User from sub claim in JWT does not exist");
    return userReply(result);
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
        if (const auto refusal = passwordRefusal(password))
            return *refusal;
        if (passwordhash::matches(password, value(account, 0, 0).value_or("")))
            return authError(422, "same_password",
                             "New password should be different from the old password.");
        hash = passwordhash::make(password);
    }
    std::optional<std::string> metadata;
    if (data != request.end() && data->is_object()) {
        if (const auto refusal = metadataRefusal(*data))
            return *refusal;
        metadata = data->dump();
    }
    // Keys of data are set, a null one removed, the others kept. A new password ends the user's
    // other sessions: their refresh tokens are spent.
    PgResult result;
    try {
        result = executeAsServer(
            pool_,
            std::string(
                "WITH changed AS (UPDATE auth.users u SET "
                "encrypted_password = coalesce($2, u.encrypted_password), "
                "raw_user_meta_data = CASE WHEN $3::jsonb IS NULL THEN u.raw_user_meta_data "
                "ELSE (SELECT coalesce(jsonb_object_agg(key, value), '{}'::jsonb) FROM "
                "jsonb_each(u.raw_user_meta_data || $3::jsonb) "
                "WHERE jsonb_typeof(value) <> 'null') END, "
                "updated_at = now() WHERE u.id::text = $1 RETURNING ") +
                kUserColumns +
                "), ended AS (UPDATE auth.refresh_tokens t SET revoked = true, updated_at = now() "
                "FROM changed WHERE $2 IS NOT NULL AND t.user_id::text = changed.id AND NOT "
                "t.revoked "
                "AND t.session_id::text IS DISTINCT FROM nullif($4, '')) "
                "SELECT * FROM changed",
            {who.userId, hash, metadata, who.sessionId});
    } catch (const DbError& error) {
        return fromDbError(error, "Database error updating user");
    }
    if (PQntuples(result.get()) != 1)
        return authError(403, "user_not_found", "User from sub claim in JWT does not exist");
    return userReply(result);
}

Reply AuthService::signup(const std::string& body) {
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const std::string typed = text(request, "email");
    if (typed.empty())
        return authError(400, "validation_failed", "To signup, please provide your email");
    const auto email = accountinput::email(typed);
    if (!email)
        return invalidEmail();
    if (const auto refusal = passwordRefusal(text(request, "password")))
        return *refusal;
    const auto data = request.find("data");
    const ordered metadata = data != request.end() && data->is_object() ? *data : ordered::object();
    if (const auto refusal = metadataRefusal(metadata))
        return *refusal;
    // Hashed here: the database never sees the password. The account waits for its e-mail's
    // confirmation; only the link's hash is kept.
    const std::string hash = passwordhash::make(text(request, "password"));
    const std::string link = randomHex(16);
    auto lease = pool_.acquire();
    PGconn* conn = lease.get();
    PgResult result;
    try {
        execute(conn, "BEGIN");
        // An address that has an account, or one that reads as it, is answered as a new one
        // with nothing made and nothing sent: the reply tells nobody which addresses have
        // accounts, and a sign-up never takes the place of one, so no stranger voids the link
        // the owner of the address was sent. The data comes back as the database gives a new
        // account's (its members in jsonb's order).
        if (!holdersOf(conn, *email).empty()) {
            const auto stored = execute(conn, "SELECT $1::jsonb::text", {metadata.dump()});
            return orderedReply(userObject(
                {randomUuid(), *email, *value(stored, 0, 0), utcNow(), std::nullopt, utcNow()}));
        }
        const auto created =
            execute(conn, "SELECT auth.create_user_with_hash($1, $2, $3::jsonb, false, $4)::text",
                    {*email, hash, metadata.dump(), sha256Hex(link)});
        result = execute(conn,
                         std::string("SELECT ") + kUserColumns +
                             " FROM auth.users u WHERE u.id = $1::uuid",
                         {value(created, 0, 0)});
        if (PQntuples(result.get()) != 1)
            return authError(500, "unexpected_failure", "Database error saving new user");
        // An account whose mail was not written could never be confirmed, and would hold the
        // address: nothing is kept.
        if (!mailbox_.deliver(*email, "Confirm Your Signup",
                              "Follow this link to confirm your user:\r\n" + siteUrl_ +
                                  "/auth/v1/verify?token=" + link + "&type=signup\r\n"))
            return authError(500, "unexpected_failure", "Error sending confirmation email");
        execute(conn, "COMMIT");
    } catch (const DbError& error) {
        return fromDbError(error, "Database error saving new user");
    }
    return userReply(result);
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

Reply AuthService::verify(const std::string& rawQuery) {
    std::string link;
    std::string type;
    for (const auto& param : postgrest::decodeQuery(rawQuery)) {
        if (param.key == "token" && link.empty())
            link = param.value;
        else if (param.key == "type" && type.empty())
            type = param.value;
    }
    if (type != "signup" || link.empty())
        return authError(400, "validation_failed", "Verify requires a token and type signup");
    // Spent as it confirms: the same link followed again finds nothing.
    const auto confirmed = executeAsServer(
        pool_,
        std::string("UPDATE auth.users SET email_confirmed_at = now(), confirmation_token = NULL, "
                    "updated_at = now() WHERE confirmation_token = $1 AND email_confirmed_at IS "
                    "NULL AND confirmation_sent_at > now() - interval '") +
            kLinkLifetime + "' RETURNING id",
        {sha256Hex(link)});
    if (PQntuples(confirmed.get()) != 1)
        return authError(403, "otp_expired", "Email link is invalid or has expired");
    Reply reply;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = "E-mail confirmado. A conta já pode entrar no programa.\n";
    return reply;
}

Reply AuthService::adminCreateUser(const std::string& authorization, const std::string& body) {
    // Only the service key (a token of the role "service_role", kept in the data folder's
    // secrets) reaches the administration.
    const std::string scheme = "Bearer ";
    if (authorization.size() <= scheme.size() ||
        authorization.compare(0, scheme.size(), scheme) != 0)
        return authError(401, "no_authorization", "This endpoint requires a Bearer token");
    const auto verified =
        jwt::verify(authorization.substr(scheme.size()), jwtSecret_, jwt::secondsNow());
    if (verified.fault != jwt::Fault::None ||
        verified.claims.value("role", std::string()) != "service_role")
        return authError(403, "not_admin", "User not allowed");
    ordered request;
    if (!parseObject(body, request))
        return authError(400, "bad_json", "Could not parse request body as JSON");
    const auto email = accountinput::email(text(request, "email"));
    if (!email)
        return invalidEmail();
    const auto passwordMember = request.find("password");
    std::string hash;
    if (passwordMember != request.end() && !passwordMember->is_null()) {
        if (!passwordMember->is_string())
            return authError(400, "bad_json", "Could not parse request body as JSON");
        const std::string password = text(request, "password");
        if (const auto refusal = passwordRefusal(password))
            return *refusal;
        hash = passwordhash::make(password);
    }
    const auto data = request.find("user_metadata");
    const ordered metadata = data != request.end() && data->is_object() ? *data : ordered::object();
    if (const auto refusal = metadataRefusal(metadata))
        return *refusal;
    const auto confirm = request.find("email_confirm");
    const bool confirmed =
        confirm != request.end() && confirm->is_boolean() && confirm->get<bool>();
    auto lease = pool_.acquire();
    PGconn* conn = lease.get();
    try {
        execute(conn, "BEGIN");
        // A confirmed account holding the address, or one that reads as it, stays. One never
        // confirmed does not hold the address against its owner: it is replaced, and the links
        // it was sent go with it.
        std::string waiting = "{";
        for (const Holder& holder : holdersOf(conn, *email)) {
            if (holder.confirmed)
                return authError(422, "email_exists",
                                 "A user with this email address has already been registered");
            waiting += (waiting.size() > 1 ? "," : "") + holder.id;
        }
        execute(conn,
                "DELETE FROM auth.users WHERE id = ANY($1::uuid[]) AND email_confirmed_at IS NULL",
                {waiting + "}"});
        const auto created = execute(
            conn, "SELECT auth.create_user_with_hash($1, $2, $3::jsonb, $4::boolean, NULL)::text",
            {*email, hash, metadata.dump(), confirmed ? "true" : "false"});
        const auto result = execute(conn,
                                    std::string("SELECT ") + kUserColumns +
                                        " FROM auth.users u WHERE u.id = $1::uuid",
                                    {value(created, 0, 0)});
        if (PQntuples(result.get()) != 1)
            return authError(500, "unexpected_failure", "Database error creating new user");
        execute(conn, "COMMIT");
        return userReply(result);
    } catch (const DbError& error) {
        return fromDbError(error, "Database error creating new user");
    }
}
