#include "storageservice.h"

#include "afterprefix.h"
#include "callertransaction.h"
#include "digest.h"
#include "formfile.h"
#include "jwt.h"
#include "postgrest/jsonbody.h"
#include "postgrest/querystring.h"
#include "randomhex.h"
#include "urlcoding.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

using ordered = nlohmann::ordered_json;

// Which upload of an object a signed link was made for: a replaced object is another one.
constexpr const char* kObjectVersion =
    "to_char(updated_at AT TIME ZONE 'UTC', 'YYYY-MM-DD HH24:MI:SS.US')";

// What one object's row says about it, as the storage lists it.
constexpr const char* kObjectColumns =
    "name, bucket_id, owner, id, updated_at, created_at, last_accessed_at, metadata";

// What a download needs of an object's row: its id (the file's name), and its type, tag,
// caching and time of change for the reply's head.
constexpr const char* kStoredObject =
    "id::text, metadata->>'mimetype', metadata->>'eTag', metadata->>'cacheControl', "
    "to_char(updated_at AT TIME ZONE 'UTC', 'Dy, DD Mon YYYY HH24:MI:SS \"GMT\"')";

// Whether text is well-formed UTF-8: no stray or missing continuation byte, no overlong form,
// no surrogate, nothing past U+10FFFF.
bool validUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        size_t length = 0;
        unsigned long point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xc0) != 0x80)
                return false;
            point = (point << 6) | (byte(i + k) & 0x3f);
        }
        if ((length == 3 && (point < 0x800 || (point >= 0xd800 && point <= 0xdfff))) ||
            (length == 4 && (point < 0x10000 || point > 0x10ffff)))
            return false;
        i += length;
    }
    return true;
}

bool safeSegment(const std::string& segment) {
    if (segment.empty() || segment == "." || segment == "..")
        return false;
    for (unsigned char c : segment) {
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }
    return validUtf8(segment);
}

// The storage's folders and files are the server's alone: exam files are patients' records.
constexpr auto kOwnerFolder = std::filesystem::perms::owner_all;
constexpr auto kOwnerFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

void ownerOnly(const std::filesystem::path& path, std::filesystem::perms mode) {
    std::error_code error;
    std::filesystem::permissions(path, mode, std::filesystem::perm_options::replace, error);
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

std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &parts);
    return text;
}

std::string firstQueryValue(const std::string& rawQuery, const std::string& key) {
    for (const auto& param : postgrest::decodeQuery(rawQuery)) {
        if (param.key == key)
            return param.value;
    }
    return {};
}

// A route's JSON body; nothing when it is not an object.
std::optional<ordered> jsonObject(const std::string& body) {
    ordered object = postgrest::parseJsonText(body);
    if (!object.is_object())
        return std::nullopt;
    return object;
}

Reply validationError(const std::string& message) {
    return storageError(400, "Error", message);
}

// Object files live under this folder of the storage root, one folder per bucket; the names of
// the buckets' own folders held the objects' names before.
constexpr const char* kObjectsFolder = ".objects";

struct ByteRange {
    bool satisfiable = false;
    unsigned long long first = 0;
    unsigned long long last = 0; // inclusive
};

std::optional<unsigned long long> decimal(std::string_view text) {
    if (text.empty() || text.size() > 19 ||
        text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    return std::stoull(std::string(text));
}

// One range of a Range header ("bytes=0-99", "bytes=100-", "bytes=-100") over size bytes. A
// header that does not read as one such range is no request for a part, and the whole object
// is sent.
std::optional<ByteRange> byteRange(const std::string& header, unsigned long long size) {
    constexpr std::string_view unit = "bytes=";
    if (header.size() <= unit.size() ||
        ::strncasecmp(header.c_str(), unit.data(), unit.size()) != 0)
        return std::nullopt;
    const std::string_view asked = std::string_view(header).substr(unit.size());
    const size_t dash = asked.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto from = decimal(asked.substr(0, dash));
    const auto to = decimal(asked.substr(dash + 1));
    ByteRange range;
    if (!from) {
        // The last n bytes.
        if (!to)
            return std::nullopt;
        range.satisfiable = *to > 0 && size > 0;
        range.first = size - std::min(*to, size);
        range.last = size == 0 ? 0 : size - 1;
        return range;
    }
    if (dash + 1 < asked.size() && (!to || *to < *from))
        return std::nullopt;
    range.satisfiable = *from < size;
    range.first = *from;
    range.last = to ? std::min(*to, size - 1) : size - 1;
    return range;
}

} // namespace

Reply storageError(int code, const std::string& error, const std::string& message) {
    Reply reply;
    reply.status = code >= 500 ? code : 400;
    reply.body =
        ordered{{"statusCode", std::to_string(code)}, {"error", error}, {"message", message}}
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
    if (path.name.size() > kMaxNameBytes)
        return std::nullopt;
    return path;
}

Reply StorageService::serve(const StorageRequest& request, const gateway::Caller& caller) {
    const std::string& method = request.method;
    const std::string& raw = request.rawPath;
    const auto invalidKey = [&] { return storageError(400, "InvalidKey", "Invalid key: " + raw); };
    try {
        // Routes named by their first word come before the bucket/path reading.
        if (const auto bucket = afterPrefix(raw, "list/"); bucket && method == "POST") {
            const auto name = urlcoding::decodePath(*bucket);
            if (!name || !safeSegment(*name))
                return invalidKey();
            return list(*name, caller, std::string(request.body));
        }
        if (const auto signPath = afterPrefix(raw, "sign/"); signPath && method == "POST") {
            const auto path = parseObjectPath(*signPath);
            return path ? sign(*path, caller, std::string(request.body)) : invalidKey();
        }
        // The details of an object: info/<bucket>/<path>, or info/authenticated/<bucket>/<path>.
        if (auto infoPath = afterPrefix(raw, "info/"); infoPath && method == "GET") {
            infoPath = afterPrefix(*infoPath, "authenticated/").value_or(*infoPath);
            const auto path = parseObjectPath(*infoPath);
            return path ? info(*path, caller) : invalidKey();
        }
        // HEAD answers the download's head alone (the library sends no body).
        const bool read = method == "GET" || method == "HEAD";
        if (const auto downloadPath = afterPrefix(raw, "authenticated/")) {
            const auto path = parseObjectPath(*downloadPath);
            if (!path)
                return invalidKey();
            if (read)
                return download(*path, caller, request.range);
            return storageError(404, "not_found", "Route not found");
        }
        if (raw.find('/') == std::string::npos && method == "DELETE") {
            const auto bucket = urlcoding::decodePath(raw);
            if (!bucket || !safeSegment(*bucket))
                return invalidKey();
            return removeMany(*bucket, caller, std::string(request.body));
        }
        const auto path = parseObjectPath(raw);
        if (!path)
            return invalidKey();
        if (method == "POST")
            return upload(*path, caller, request);
        if (read)
            return download(*path, caller, request.range);
        if (method == "DELETE")
            return remove(*path, caller);
    } catch (const DbError& error) {
        return fromDbError(error);
    }
    return storageError(404, "not_found", "Route not found");
}

std::filesystem::path StorageService::fileOf(const std::string& bucket,
                                             const std::string& id) const {
    return root_ / kObjectsFolder / bucket / id;
}

std::filesystem::path StorageService::legacyFileOf(const ObjectPath& path) const {
    return root_ / path.bucket / std::filesystem::path(path.name);
}

void StorageService::removeFiles(const ObjectPath& path, const std::string& id) const {
    std::error_code error;
    std::filesystem::remove(fileOf(path.bucket, id), error);
    std::filesystem::remove(legacyFileOf(path), error);
}

std::filesystem::path StorageService::prepareUploadFolder() const {
    const auto folder = root_ / kObjectsFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& owned : {root_, folder})
        ownerOnly(owned, kOwnerFolder);
    std::vector<std::filesystem::path> unfinished;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        // The bodies' files lie in the folder, the objects' temporaries in the buckets' folders.
        if (it.depth() > 0)
            it.disable_recursion_pending();
        if (it->path().filename().string().starts_with(".upload-"))
            unfinished.push_back(it->path());
    }
    for (const auto& file : unfinished)
        std::filesystem::remove(file, error);
    return folder;
}

Reply StorageService::upload(const ObjectPath& path, const gateway::Caller& caller,
                             const StorageRequest& request) {
    // A form (a browser's Blob) carries the file as one of its parts; any other body is the file.
    // A body written to a file as it arrived is taken from there (a form's part cut out into a
    // file of its own), a smaller one from memory.
    std::optional<StorageRequest::FileBody> fileBody = request.fileBody;
    // Only a file the HTTP layer wrote for a body is taken, whatever the request said.
    if (fileBody && (fileBody->path.empty() ||
                     std::filesystem::path(fileBody->path).parent_path() != root_ / kObjectsFolder))
        return storageError(500, "internal", "The file could not be stored");
    std::optional<FormFile> formFile;
    if (fileBody && !fileBody->formType.empty()) {
        formFile = cutFormFile(fileBody->path, fileBody->formType);
        if (!formFile)
            return storageError(400, "Error", "The form could not be read");
        fileBody =
            StorageRequest::FileBody{formFile->path.string(), formFile->size, formFile->md5, {}};
    }
    // The part cut out goes when this upload does not take it.
    const std::unique_ptr<FormFile, void (*)(FormFile*)> partGuard(
        formFile ? &*formFile : nullptr, [](FormFile* part) {
            std::error_code ignored;
            std::filesystem::remove(part->path, ignored);
        });
    const bool form = request.formFile.has_value() || formFile.has_value();
    const std::string_view bytes = request.formFile ? *request.formFile : request.body;
    const unsigned long long size = fileBody ? fileBody->size : bytes.size();
    const std::string mimetype = formFile           ? formFile->contentType
                                 : request.formFile ? request.formFileType
                                                    : request.contentType;
    std::string cacheControl = formFile           ? formFile->cacheControl
                               : request.formFile ? request.formCacheControl
                                                  : request.cacheControl;
    if (form && !cacheControl.empty() && cacheControl.find('=') == std::string::npos)
        cacheControl = "max-age=" + cacheControl;
    const ordered metadata{{"eTag", "\"" + (fileBody ? fileBody->md5 : md5Hex(bytes)) + "\""},
                           {"size", size},
                           {"mimetype", mimetype.empty() ? "text/plain;charset=UTF-8" : mimetype},
                           {"cacheControl", cacheControl.empty() ? "no-cache" : cacheControl},
                           {"lastModified", utcNow()},
                           {"contentLength", size},
                           {"httpStatusCode", 200}};
    CallerTransaction transaction(pool_, caller, false);
    // The row first: its unique key refuses a second object at the same path (unless the upload
    // replaces it), and holds a concurrent upload of the same path until this one has ended. No
    // row: no such bucket.
    const auto row = transaction.execute(
        std::string("INSERT INTO storage.objects (bucket_id, name, owner, metadata) "
                    "SELECT id, $2, auth.uid(), $3::jsonb FROM storage.buckets WHERE id = $1") +
            (request.upsert ? " ON CONFLICT (bucket_id, name) DO UPDATE SET owner = "
                              "EXCLUDED.owner, metadata = EXCLUDED.metadata, updated_at = now(), "
                              "last_accessed_at = now()"
                            : "") +
            " RETURNING id::text",
        {path.bucket, path.name, metadata.dump()});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "Bucket not found", "Bucket not found");
    // Once the caller may write there, a bucket that lists the types it takes refuses any other,
    // as hosted (the row goes with the transaction): the type without its parameters, "image/*"
    // taking every image.
    const std::string type = metadata["mimetype"].get<std::string>();
    const auto accepted = transaction.execute(
        "SELECT allowed_mime_types IS NULL OR EXISTS (SELECT FROM unnest(allowed_mime_types) t, "
        "lower(btrim(split_part($2, ';', 1))) b WHERE b = lower(t) OR (t LIKE '%/*' AND "
        "left(b, length(t) - 1) = lower(left(t, -1)))) FROM storage.buckets WHERE id = $1",
        {path.bucket, type});
    if (PQntuples(accepted.get()) == 1 && value(accepted, 0, 0) == "f")
        return storageError(415, "invalid_mime_type", "mime type " + type + " is not supported");
    const std::string id = *value(row, 0, 0);
    const auto file = fileOf(path.bucket, id);
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    for (const auto& folder : {root_, root_ / kObjectsFolder, file.parent_path()})
        ownerOnly(folder, kOwnerFolder);
    const auto temporary =
        fileBody ? std::filesystem::path(fileBody->path) : file.parent_path() / temporaryName();
    if (!fileBody) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        ownerOnly(temporary, kOwnerFile);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) {
            std::filesystem::remove(temporary, error);
            return storageError(500, "internal", "The file could not be stored");
        }
    }
    // Kept aside until the row is committed, so that a replaced file comes back if it is not.
    const auto previous = file.parent_path() / temporaryName();
    const bool replacing = std::filesystem::exists(file, error);
    if (replacing)
        std::filesystem::rename(file, previous, error);
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        if (replacing)
            std::filesystem::rename(previous, file, error);
        return storageError(500, "internal", "The file could not be stored");
    }
    try {
        transaction.commit();
    } catch (...) {
        std::filesystem::remove(file, error);
        if (replacing)
            std::filesystem::rename(previous, file, error);
        throw;
    }
    if (replacing)
        std::filesystem::remove(previous, error);
    // An object replaced in place may still have its bytes where names were files.
    if (request.upsert)
        std::filesystem::remove(legacyFileOf(path), error);
    Reply reply;
    reply.body = ordered{{"Key", path.key()}, {"Id", id}}.dump();
    return reply;
}

Reply StorageService::fileReply(const ObjectPath& path, const PgResult& row,
                                const std::string& range) const {
    const std::string id = *value(row, 0, 0);
    std::filesystem::path file = fileOf(path.bucket, id);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        file = legacyFileOf(path);
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return storageError(404, "not_found", "Object not found");
    Reply reply;
    reply.contentType = value(row, 0, 1).value_or("application/octet-stream");
    unsigned long long first = 0;
    unsigned long long count = size;
    if (const auto asked = byteRange(range, size)) {
        if (!asked->satisfiable) {
            reply = storageError(416, "InvalidRange", "The requested range is not satisfiable");
            reply.status = 416;
            reply.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            return reply;
        }
        first = asked->first;
        count = asked->last - asked->first + 1;
        reply.status = 206;
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(asked->first) + "-" +
                                                        std::to_string(asked->last) + "/" +
                                                        std::to_string(size));
    }
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    // A stored file is a document to save, never a page for a browser to run: its type is the
    // uploader's word.
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    reply.headers.emplace_back("Content-Disposition", "attachment");
    // The head a client checks before reading (the storage's HEAD answers it alone).
    for (const auto& [column, header] :
         {std::pair{2, "ETag"}, std::pair{3, "Cache-Control"}, std::pair{4, "Last-Modified"}}) {
        if (const auto stored = value(row, 0, column))
            reply.headers.emplace_back(header, *stored);
    }
    reply.file = FileBody{file.string(), first, count};
    return reply;
}

Reply StorageService::download(const ObjectPath& path, const gateway::Caller& caller,
                               const std::string& range) {
    const auto row = runAsCaller(pool_, caller, true,
                                 {{std::string("SELECT ") + kStoredObject +
                                       " FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                                   {path.bucket, path.name}}});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "not_found", "Object not found");
    return fileReply(path, row, range);
}

Reply StorageService::info(const ObjectPath& path, const gateway::Caller& caller) {
    const auto row = runAsCaller(
        pool_, caller, true,
        {{"SELECT json_build_object('id', id, 'name', name, 'version', NULL, 'bucket_id', "
          "bucket_id, 'size', (metadata->>'size')::bigint, 'content_type', "
          "metadata->>'mimetype', 'cache_control', metadata->>'cacheControl', 'etag', "
          "metadata->>'eTag', 'metadata', '{}'::json, 'last_modified', updated_at, 'created_at', "
          "created_at)::text FROM storage.objects WHERE bucket_id = $1 AND name = $2",
          {path.bucket, path.name}}});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "not_found", "Object not found");
    Reply reply;
    reply.body = *value(row, 0, 0);
    return reply;
}

Reply StorageService::remove(const ObjectPath& path, const gateway::Caller& caller) {
    const auto row = runAsCaller(pool_, caller, false,
                                 {{"DELETE FROM storage.objects WHERE bucket_id = $1 AND name = $2 "
                                   "RETURNING id::text",
                                   {path.bucket, path.name}}});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "not_found", "Object not found");
    removeFiles(path, *value(row, 0, 0));
    return jsonReply(200, nlohmann::json{{"message", "Successfully deleted"}});
}

Reply StorageService::removeMany(const std::string& bucket, const gateway::Caller& caller,
                                 const std::string& body) {
    const auto request = jsonObject(body);
    const auto prefixes = request ? request->find("prefixes") : ordered::const_iterator();
    if (!request || prefixes == request->end() || !prefixes->is_array() || prefixes->empty())
        return validationError("body/prefixes must NOT have fewer than 1 items");
    for (const auto& name : *prefixes) {
        if (!name.is_string())
            return validationError("body/prefixes must be array of strings");
    }
    // The names are whole object names; the policies decide which of them the caller removes.
    const auto rows = runAsCaller(
        pool_, caller, false,
        {{std::string("WITH gone AS (DELETE FROM storage.objects WHERE bucket_id = $1 AND name IN "
                      "(SELECT json_array_elements_text($2::json)) RETURNING ") +
              kObjectColumns + ") SELECT coalesce(json_agg(gone), '[]')::text FROM gone",
          {bucket, prefixes->dump()}}});
    const std::string deleted = value(rows, 0, 0).value_or("[]");
    for (const auto& object : nlohmann::json::parse(deleted))
        removeFiles({bucket, object.at("name").get<std::string>()},
                    object.at("id").get<std::string>());
    Reply reply;
    reply.body = deleted;
    return reply;
}

Reply StorageService::list(const std::string& bucket, const gateway::Caller& caller,
                           const std::string& body) {
    const auto request = jsonObject(body);
    if (!request || !request->contains("prefix") || !(*request)["prefix"].is_string())
        return validationError("body must have required property 'prefix'");
    std::string prefix = (*request)["prefix"].get<std::string>();
    // The prefix names a folder.
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    const auto number = [&](const char* key, long long fallback) {
        const auto it = request->find(key);
        return it != request->end() && it->is_number_integer() ? it->get<long long>() : fallback;
    };
    const long long limit = number("limit", 100);
    const long long offset = number("offset", 0);
    if (limit < 1 || offset < 0)
        return validationError("body/limit must be >= 1 and body/offset >= 0");
    std::string column = "name";
    std::string order = "ASC";
    if (const auto sortBy = request->find("sortBy");
        sortBy != request->end() && sortBy->is_object()) {
        static const char* const columns[] = {"name", "updated_at", "created_at",
                                              "last_accessed_at"};
        const std::string wanted = sortBy->value("column", std::string("name"));
        bool known = false;
        for (const char* c : columns)
            known = known || wanted == c;
        if (!known)
            return validationError("body/sortBy/column must be equal to one of the allowed values");
        column = wanted;
        const std::string direction = sortBy->value("order", std::string("asc"));
        if (direction != "asc" && direction != "desc")
            return validationError("body/sortBy/order must be equal to one of the allowed values");
        order = direction == "desc" ? "DESC" : "ASC";
    }
    const auto search = request->find("search");
    const std::string term =
        search != request->end() && search->is_string() ? search->get<std::string>() : "";
    // Objects right under the prefix are listed with their details; deeper ones give their
    // folder's name once, with nothing else. Only the prefix's range of names is read, through
    // the index in byte order: the names after "a/b/" and before "a/b0" ('0' follows '/'), so
    // that neither the other objects nor their row policies are visited. The folders are
    // grouped (a DISTINCT sorted every name under the prefix, spilling to disk at the bucket's
    // root among 55,000 objects), and without a search no name is lower-cased: the root's
    // listing takes half the time it took.
    Params params{bucket, prefix, term, std::to_string(limit), std::to_string(offset)};
    std::string range;
    if (!prefix.empty()) {
        range = " AND name COLLATE \"C\" >= $2 AND name COLLATE \"C\" < $6";
        params.push_back(prefix.substr(0, prefix.size() - 1) + "0");
    }
    const auto rows = runAsCaller(
        pool_, caller, true,
        {{"WITH o AS (SELECT substr(name, char_length($2) + 1) AS rest, id, updated_at, "
          "created_at, last_accessed_at, metadata FROM storage.objects WHERE bucket_id = $1" +
              range +
              "), "
              "entries AS (SELECT rest AS name, id, updated_at, created_at, last_accessed_at, "
              "metadata FROM o WHERE strpos(rest, '/') = 0 "
              "UNION ALL SELECT folder, NULL::uuid, NULL::timestamptz, NULL::timestamptz, "
              "NULL::timestamptz, NULL::jsonb FROM (SELECT split_part(rest, '/', 1) AS folder "
              "FROM o WHERE strpos(rest, '/') > 0 GROUP BY 1) f) "
              "SELECT coalesce(json_agg(e), '[]')::text FROM (SELECT * FROM entries "
              "WHERE ($3 = '' OR starts_with(lower(name), lower($3))) ORDER BY " +
              column + " " + order + " NULLS LAST, name LIMIT $4::bigint OFFSET $5::bigint) e",
          params}});
    Reply reply;
    reply.body = value(rows, 0, 0).value_or("[]");
    return reply;
}

Reply StorageService::sign(const ObjectPath& path, const gateway::Caller& caller,
                           const std::string& body) {
    const auto request = jsonObject(body);
    const auto expiresIn = request ? request->find("expiresIn") : ordered::const_iterator();
    if (!request || expiresIn == request->end() || !expiresIn->is_number_integer() ||
        expiresIn->get<long long>() < 1)
        return validationError("body must have required property 'expiresIn'");
    if (expiresIn->get<long long>() > maxLinkSeconds_)
        return validationError("body/expiresIn must be <= " + std::to_string(maxLinkSeconds_));
    // Only an object the caller may read gets a link. The link names the object's id and
    // version and its maker, so that it ends with the object and with its maker's access.
    const auto row = runAsCaller(pool_, caller, true,
                                 {{std::string("SELECT id::text, ") + kObjectVersion +
                                       " FROM storage.objects WHERE bucket_id = $1 AND name = $2",
                                   {path.bucket, path.name}}});
    if (PQntuples(row.get()) == 0)
        return storageError(404, "not_found", "Object not found");
    const long long now = jwt::secondsNow();
    const std::string token = jwt::sign({{"url", path.key()},
                                         {"object", *value(row, 0, 0)},
                                         {"version", *value(row, 0, 1)},
                                         {"maker", caller.subject},
                                         {"iat", now},
                                         {"exp", now + expiresIn->get<long long>()}},
                                        jwtSecret_);
    return jsonReply(
        200, nlohmann::json{{"signedURL", "/object/sign/" + path.key() + "?token=" + token}});
}

Reply StorageService::signedDownload(const std::string& rawPath, const std::string& rawQuery,
                                     const std::string& range, const std::string& makerTimeout) {
    const auto path = parseObjectPath(rawPath);
    if (!path)
        return storageError(400, "InvalidKey", "Invalid key: " + rawPath);
    const std::string token = firstQueryValue(rawQuery, "token");
    if (token.empty())
        return validationError("querystring must have required property 'token'");
    const auto verified = jwt::verify(token, jwtSecret_, jwt::secondsNow());
    if (verified.fault == jwt::Fault::Expired)
        return storageError(400, "InvalidJWT", "jwt expired");
    if (verified.fault != jwt::Fault::None)
        return storageError(400, "InvalidJWT", "invalid signature");
    if (verified.claims.value("url", std::string()) != path->key())
        return storageError(400, "InvalidSignature", "The url do not match the signature");
    const std::string maker = verified.claims.value("maker", std::string());
    if (maker.empty())
        return storageError(400, "InvalidSignature", "The url do not match the signature");
    try {
        // The link lends its maker's permission: the object is read as the maker, whose access
        // may have ended since, and only while it is the one the link was made for.
        const gateway::Caller asMaker{
            "authenticated", maker,
            nlohmann::json{{"sub", maker}, {"role", "authenticated"}, {"aud", "authenticated"}}
                .dump(),
            makerTimeout};
        const auto row = runAsCaller(
            pool_, asMaker, true,
            {{std::string("SELECT ") + kStoredObject +
                  " FROM storage.objects WHERE bucket_id = $1 AND name = $2 AND id::text = $3 "
                  "AND " +
                  kObjectVersion + " = $4",
              {path->bucket, path->name, verified.claims.value("object", std::string()),
               verified.claims.value("version", std::string())}}});
        if (PQntuples(row.get()) == 0)
            return storageError(404, "not_found", "Object not found");
        return fileReply(*path, row, range);
    } catch (const DbError& error) {
        return fromDbError(error);
    }
}
