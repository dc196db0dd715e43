#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class DbError;

// A reply's body read from a file, length bytes from offset: sent in pieces as the client takes
// them, never held whole.
struct FileBody {
    std::string path;
    unsigned long long offset = 0;
    unsigned long long length = 0;
};

// What a handler answers; written onto the HTTP response in one place.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<FileBody> file; // the body instead of body
};

Reply jsonReply(int status, const nlohmann::json& body);

// The REST interface's error object: code, message, details and hint, the last two null when
// there is nothing to say.
Reply restError(int status, const std::string& code, const std::string& message,
                const std::string& details = {}, const std::string& hint = {});

// The HTTP status the REST interface gives a PostgreSQL error. An anonymous caller lacking a
// privilege gets 401 (sign in), a signed-in one 403.
int statusForSqlstate(const std::string& sqlstate, bool anonymous);

Reply restError(const DbError& error, bool anonymous);
