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

// Files of the storage buckets: bytes under the storage folder, one row per object in the
// database, both changed only as the signed-in caller may (the bucket's policies decide).
class StorageService {
public:
    StorageService(ConnectionPool& pool, std::filesystem::path root)
        : pool_(pool), root_(std::move(root)) {}

    // rawPath: the undecoded path after /storage/v1/object/.
    Reply serve(const std::string& method, const std::string& rawPath,
                const gateway::Caller& caller, const std::string& body);

private:
    Reply upload(const ObjectPath& path, const gateway::Caller& caller, const std::string& body);
    Reply download(const ObjectPath& path, const gateway::Caller& caller);
    Reply remove(const ObjectPath& path, const gateway::Caller& caller);
    std::filesystem::path fileOf(const ObjectPath& path) const;

    ConnectionPool& pool_;
    std::filesystem::path root_;
};

// The storage service's error object.
Reply storageError(int status, const std::string& error, const std::string& message);
