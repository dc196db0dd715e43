#include "storageservice.h"

#include "afterprefix.h"
#include "callertransaction.h"
#include "randomhex.h"
#include "urlcoding.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace {

using ordered = nlohmann::ordered_json;

bool safeSegment(const std::string& segment) {
    if (segment.empty() || segment == "." || segment == "..")
        return false;
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return true;
}

Reply fromDbError(const DbError& error) {
    if (error.sqlstate == "23505")
        return storageError(409, "Duplicate", "The resource already exists");
    if (error.sqlstate == "42501")
        return storageError(403, "Unauthorized", "new row violates row-level security policy");
    if (error.connectionLost)
        throw error;
    return storageError(500, "internal", "Internal Server Error");
}

std::string temporaryName() {
    return ".upload-" + randomHex(8);
}

} // namespace

Reply storageError(int status, const std::string& error, const std::string& message) {
    Reply reply;
    reply.status = status;
    reply.body =
        ordered{{"statusCode", std::to_string(status)}, {"error", error}, {"message", message}}
            .dump();
    return reply;
}

std::optional<ObjectPath> parseObjectPath(std::string_view rawPath) {
    std::vector<std::string> segments;
    size_t pos = 0;
    while (true) {
        const size_t slash = rawPath.find('/', pos);
        auto decoded = urlcoding::decodePath(rawPath.substr(pos, slash - pos));
        if (!decoded || !safeSegment(*decoded))
            return std::nullopt;
        segments.push_back(std::move(*decoded));
        if (slash == std::string_view::npos)
            break;
        pos = slash + 1;
    }
    if (segments.size() < 2)
        return std::nullopt;
    ObjectPath path{segments.front(), {}};
    for (size_t i = 1; i < segments.size(); ++i)
        path.name += (i > 1 ? "/" : "") + segments[i];
    return path;
}

Reply StorageService::serve(const std::string& method, const std::string& rawPath,
                            const gateway::Caller& caller, const std::string& body) {
    // Downloads name the object under "authenticated/"; uploads and deletes name it directly.
    const auto authenticatedPath = afterPrefix(rawPath, "authenticated/");
    const bool viaAuthenticated = authenticatedPath.has_value();
    const auto path = parseObjectPath(authenticatedPath.value_or(rawPath));
    if (!path)
        return storageError(400, "InvalidKey", "Invalid key: " + rawPath);
    try {
        if (method == "GET" && viaAuthenticated)
            return download(*path, caller);
        if (method == "POST" && !viaAuthenticated)
            return upload(*path, caller, body);
        if (method == "DELETE" && !viaAuthenticated)
            return remove(*path, caller);
    } catch (const DbError& error) {
        return fromDbError(error);
    }
    return storageError(404, "not_found", "Route not found");
}

std::filesystem::path StorageService::fileOf(const ObjectPath& path) const {
    return root_ / path.bucket / std::filesystem::path(path.name);
}

Reply StorageService::upload(const ObjectPath& path, const gateway::Caller& caller,
                             const std::string& body) {
    CallerTransaction transaction(pool_, caller, false);
    // The row first: its unique key refuses a second object at the same path, and holds a
    // concurrent upload of the same path until this one has ended. No row: no such bucket.
    const auto row = transaction.execute(
        "INSERT INTO storage.objects (bucket_id, name, owner) "
        "SELECT id, $2, auth.uid() FROM storage.buckets WHERE id = $1 RETURNING id::text",
        {path.bucket, path.name});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "Bucket not found", "Bucket not found");
    const auto file = fileOf(path);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const auto temporary = file.parent_path() / temporaryName();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(body.data(), std::streamsize(body.size()));
        if (!out.flush()) {
            std::filesystem::remove(temporary, error);
            return storageError(500, "internal", "The file could not be stored");
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return storageError(500, "internal", "The file could not be stored");
    }
    try {
        transaction.commit();
    } catch (...) {
        std::filesystem::remove(file, error);
        throw;
    }
    Reply reply;
    reply.body = ordered{{"Key", path.key()}, {"Id", *value(row, 0, 0)}}.dump();
    return reply;
}

Reply StorageService::download(const ObjectPath& path, const gateway::Caller& caller) {
    const auto row =
        runAsCaller(pool_, caller, true,
                    {{"SELECT 1 FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                      {path.bucket, path.name}}});
    std::ifstream in(fileOf(path), std::ios::binary);
    if (PQntuples(row.get()) == 0 || !in)
        return storageError(404, "not_found", "Object not found");
    std::stringstream bytes;
    bytes << in.rdbuf();
    Reply reply;
    reply.body = bytes.str();
    reply.contentType = "application/octet-stream";
    return reply;
}

Reply StorageService::remove(const ObjectPath& path, const gateway::Caller& caller) {
    const auto row =
        runAsCaller(pool_, caller, false,
                    {{"DELETE FROM storage.objects WHERE bucket_id = $1 AND name = $2 RETURNING id",
                      {path.bucket, path.name}}});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "not_found", "Object not found");
    std::error_code error;
    std::filesystem::remove(fileOf(path), error);
    return jsonReply(200, nlohmann::json{{"message", "Successfully deleted"}});
}
