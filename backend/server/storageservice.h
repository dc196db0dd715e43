#pragma once

#include "connectionpool.h"
#include "gateway.h"
#include "reply.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// An object's place: its bucket and its name inside the bucket ("1234/retina.pdf").
struct ObjectPath {
    std::string bucket;
    std::string name;
    std::string key() const { return bucket + "/" + name; }
};

// Reads "<bucket>/<folder>/<file>" as it came in the URL: each segment percent-decoded, and
// nothing that could leave the bucket's folder (empty, "." and ".." segments, slashes or
// backslashes hidden in escapes, control characters) accepted.
std::optional<ObjectPath> parseObjectPath(std::string_view rawPath);

// One storage request, as the HTTP layer hands it over.
struct StorageRequest {
    std::string method;
    std::string rawPath;  // undecoded, after /storage/v1/object/
    std::string rawQuery; // undecoded, after '?'
    std::string body;     // the bytes of a raw upload, or the JSON of the other routes
    std::string contentType;
    std::string cacheControl;
    bool upsert = false; // x-upsert: true
    // The file of a multipart upload, when the body was a form.
    std::optional<std::string> formFile;
    std::string formFileType;
    std::string formCacheControl;
};

// Files of the storage buckets: bytes under the storage folder, one row per object in the
// database, both changed only as the signed-in caller may (the bucket's policies decide).
// Routes named by their first word (list, sign, authenticated) are read before the bucket and
// path; errors answer 400 with the real code in the body's "statusCode", as the hosted storage
// does.
class StorageService {
public:
    StorageService(ConnectionPool& pool, std::filesystem::path root, std::string jwtSecret)
        : pool_(pool), root_(std::move(root)), jwtSecret_(std::move(jwtSecret)) {}

    Reply serve(const StorageRequest& request, const gateway::Caller& caller);

    // GET sign/<bucket>/<path>?token=...: served to whoever holds the link, until it expires.
    Reply signedDownload(const std::string& rawPath, const std::string& rawQuery);

private:
    Reply upload(const ObjectPath& path, const gateway::Caller& caller,
                 const StorageRequest& request);
    Reply download(const ObjectPath& path, const gateway::Caller& caller);
    Reply remove(const ObjectPath& path, const gateway::Caller& caller);
    Reply removeMany(const std::string& bucket, const gateway::Caller& caller,
                     const std::string& body);
    Reply list(const std::string& bucket, const gateway::Caller& caller, const std::string& body);
    Reply sign(const ObjectPath& path, const gateway::Caller& caller, const std::string& body);
    Reply fileReply(const ObjectPath& path, const std::optional<std::string>& mimetype) const;
    std::filesystem::path fileOf(const ObjectPath& path) const;

    ConnectionPool& pool_;
    std::filesystem::path root_;
    std::string jwtSecret_;
};

// The storage service's error object, with code as its "statusCode".
Reply storageError(int code, const std::string& error, const std::string& message);
