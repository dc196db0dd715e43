#pragma once

#include "connectionpool.h"
#include "database.h"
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
// backslashes hidden in escapes, control characters) accepted, nor a name that is not UTF-8
// (the database keeps names as text), nor one over kMaxNameBytes.
std::optional<ObjectPath> parseObjectPath(std::string_view rawPath);

// The longest object name (after the bucket), in UTF-8 bytes, as the hosted storage takes it.
constexpr size_t kMaxNameBytes = 1024;

// One storage request, as the HTTP layer hands it over.
struct StorageRequest {
    std::string method;
    std::string rawPath;   // undecoded, after /storage/v1/object/
    std::string rawQuery;  // undecoded, after '?'
    std::string_view body; // the bytes of a raw upload, or the JSON of the other routes
    std::string contentType;
    std::string cacheControl;
    std::string range;   // the Range header of a download ("bytes=0-99"), or empty
    bool upsert = false; // x-upsert: true
    // The file of a multipart upload, when the body was a form. Both views point into the HTTP
    // request, which outlives this one: an upload is not copied.
    std::optional<std::string_view> formFile;
    std::string formFileType;
    std::string formCacheControl;
    // An upload's body as the HTTP layer wrote it to a file while it arrived, in place of body:
    // the file (empty when it could not be written), its length and MD5; for a form, the form's
    // Content-Type (the file is then cut out of it).
    struct FileBody {
        std::string path;
        unsigned long long size = 0;
        std::string md5;
        std::string formType;
    };
    std::optional<FileBody> fileBody;
};

// Files of the storage buckets: one row per object in the database, both changed only as the
// signed-in caller may (the bucket's policies decide), and its bytes in a file named after the
// row's id under the storage folder. The object's name lives in its row only: a name may be
// longer than a file name can be.
// Routes named by their first word (list, sign, authenticated) are read before the bucket and
// path; a client's errors answer 400 with the real code in the body's "statusCode", as the
// hosted storage does, and the server's own failures their 5xx status.
class StorageService {
public:
    // maxLinkSeconds: the longest life a signed link may be given.
    StorageService(ConnectionPool& pool, std::filesystem::path root, std::string jwtSecret,
                   long long maxLinkSeconds)
        : pool_(pool), root_(std::move(root)), jwtSecret_(std::move(jwtSecret)),
          maxLinkSeconds_(maxLinkSeconds) {}

    Reply serve(const StorageRequest& request, const gateway::Caller& caller);

    // The folder where uploads' bodies are written as they arrive, made if missing; the
    // unfinished files of uploads a killed server left there, or beside the objects, are
    // removed. Run at the server's start.
    std::filesystem::path prepareUploadFolder() const;

    // GET sign/<bucket>/<path>?token=...: served to whoever holds the link, until it expires,
    // while the object it was made for is there unchanged and its maker may still read it.
    // makerTimeout: the statement timeout of the maker's role.
    Reply signedDownload(const std::string& rawPath, const std::string& rawQuery,
                         const std::string& range, const std::string& makerTimeout);

private:
    Reply upload(const ObjectPath& path, const gateway::Caller& caller,
                 const StorageRequest& request);
    Reply download(const ObjectPath& path, const gateway::Caller& caller, const std::string& range);
    // GET info/<bucket>/<path>: the object's details, to a caller who may read it.
    Reply info(const ObjectPath& path, const gateway::Caller& caller);
    Reply remove(const ObjectPath& path, const gateway::Caller& caller);
    Reply removeMany(const std::string& bucket, const gateway::Caller& caller,
                     const std::string& body);
    Reply list(const std::string& bucket, const gateway::Caller& caller, const std::string& body);
    Reply sign(const ObjectPath& path, const gateway::Caller& caller, const std::string& body);
    // The object's bytes, or the part that range asks for, with its stored details in the head.
    // row: the columns of kStoredObject.
    Reply fileReply(const ObjectPath& path, const PgResult& row, const std::string& range) const;
    std::filesystem::path fileOf(const std::string& bucket, const std::string& id) const;
    // Where an object stored before files were named after ids keeps its bytes.
    std::filesystem::path legacyFileOf(const ObjectPath& path) const;
    void removeFiles(const ObjectPath& path, const std::string& id) const;

    ConnectionPool& pool_;
    std::filesystem::path root_;
    std::string jwtSecret_;
    long long maxLinkSeconds_;
};

// The storage service's error object, with code as its "statusCode"; HTTP 400 unless code is a
// server's failure (5xx).
Reply storageError(int code, const std::string& error, const std::string& message);
