#include "standinserver.h"

#include "afterprefix.h"
#include "database.h"
#include "urlcoding.h"

#include <algorithm>
#include <iostream>

namespace {

constexpr size_t kWorkers = 32;
constexpr size_t kKeepAliveRequests = 1000;

constexpr std::string_view kCepPrefix = "/ws/";
constexpr std::string_view kRestPrefix = "/rest/v1/";
constexpr std::string_view kAuthPrefix = "/auth/v1/";
constexpr std::string_view kStoragePrefix = "/storage/v1/object/";
constexpr std::string_view kStorageService = "/storage/v1/";

Reply messageReply(int status, const std::string& message) {
    return jsonReply(status, nlohmann::json{{"message", message}});
}

StorageRequest storageRequest(const httplib::Request& request, std::string rawPath,
                              std::string rawQuery) {
    StorageRequest s;
    s.method = request.method;
    s.rawPath = std::move(rawPath);
    s.rawQuery = std::move(rawQuery);
    s.body = request.body;
    s.contentType = request.get_header_value("Content-Type");
    s.cacheControl = request.get_header_value("Cache-Control");
    s.range = request.get_header_value(HttpServer::kRowRangeHeader);
    s.upsert = request.get_header_value("x-upsert") == "true";
    if (request.has_header(HttpServer::kBodyFileHeader))
        s.fileBody = StorageRequest::FileBody{
            request.get_header_value(HttpServer::kBodyFileHeader),
            request.get_header_value<uint64_t>(HttpServer::kBodyLengthHeader),
            request.get_header_value(HttpServer::kBodyMd5Header),
            request.get_header_value(HttpServer::kBodyFormHeader)};
    if (request.is_multipart_form_data()) {
        // The file is the form's part with a file name (a Blob is sent as "blob"), else its
        // unnamed part; "cacheControl" is a field beside it.
        const httplib::MultipartFormData* file = nullptr;
        for (const auto& [name, part] : request.files) {
            if (!part.filename.empty()) {
                file = &part;
                break;
            }
        }
        if (!file && request.files.count(""))
            file = &request.files.find("")->second;
        s.formFile = file ? std::string_view(file->content) : std::string_view();
        s.formFileType = file ? file->content_type : std::string();
        if (const auto field = request.files.find("cacheControl"); field != request.files.end())
            s.formCacheControl = field->second.content;
    }
    return s;
}

} // namespace

StandinServer::StandinServer(const Config& config, ConnectionPool& pool, Planner planner,
                             RoleSettings roles)
    : config_(config), pool_(pool), planner_(std::move(planner)), roles_(std::move(roles)),
      auth_(pool, config),
      storage_(pool, config.storage, config.jwtSecret, config.maxSignedUrlSeconds), cep_(pool),
      http_(kWorkers), trustedProxies_(config.trustedProxies) {
    http_.set_payload_max_length(kMaxUpload);
    http_.setBodyLimit([](std::string_view target) {
        return afterPrefix(target, kStoragePrefix) ? kMaxUpload : kMaxRestBody;
    });
    http_.set_keep_alive_max_count(kKeepAliveRequests);
    // An upload's body goes to a file as it arrives, beside the objects' files: many large
    // uploads at once would otherwise be held whole in memory, each twice.
    http_.setFileBodies(storage_.prepareUploadFolder(),
                        [](std::string_view method, std::string_view target) {
                            const auto object = afterPrefix(target, kStoragePrefix);
                            return method == "POST" && object && !afterPrefix(*object, "list/") &&
                                   !afterPrefix(*object, "sign/");
                        });
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Reply reply;
        try {
            reply = route(request);
        } catch (const DbError& error) {
            // Only a database that cannot be reached gets here; the request ends, the server
            // goes on and opens the connection again for the next one. A storage client reads
            // the storage's error object.
            std::cerr << "database unavailable: " << error.what() << std::endl;
            reply = afterPrefix(request.path, kStorageService)
                        ? storageError(503, "DatabaseError", "The database cannot be reached")
                        : restError(503, error.sqlstate, "Database client error", error.what());
        }
        if (reply.file && !HttpServer::replyWithFile(request, response, reply.file->path,
                                                     reply.file->offset, reply.file->length))
            reply = storageError(500, "internal", "The file could not be read");
        if (reply.file)
            response.set_header("Content-Type", reply.contentType);
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        if (!reply.body.empty())
            response.set_content(reply.body, reply.contentType);
    };
    // Every path, whatever it holds: a decoded CR or LF is not matched by ".", and such a path
    // would be answered as no route at all rather than by the service it names.
    const std::string anyPath = "[\\s\\S]*";
    http_.Get(anyPath, handler);
    http_.Post(anyPath, handler);
    http_.Put(anyPath, handler);
    http_.Patch(anyPath, handler);
    http_.Delete(anyPath, handler);
    // A web page's script may call the services, as the hosted gateway lets it: its browser first
    // asks (without key) which methods and headers it may send, and reads a reply's rows range
    // only when told it may.
    http_.Options(anyPath, [](const httplib::Request& request, httplib::Response& response) {
        if (!afterPrefix(request.path, kRestPrefix) && !afterPrefix(request.path, kAuthPrefix) &&
            !afterPrefix(request.path, kStorageService)) {
            const Reply reply = messageReply(404, "no Route matched with those values");
            response.status = reply.status;
            response.set_content(reply.body, reply.contentType);
            return;
        }
        response.status = 200;
        response.set_header("Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE");
        if (request.has_header("Access-Control-Request-Headers"))
            response.set_header("Access-Control-Allow-Headers",
                                request.get_header_value("Access-Control-Request-Headers"));
        response.set_header("Access-Control-Max-Age", "3600");
    });
    http_.set_default_headers(
        {{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Expose-Headers", "Content-Range"}});
    http_.setErrorHandler([](const httplib::Request& request, httplib::Response& response) {
        if (!response.body.empty())
            return;
        // The storage refuses an object over its size limit with its own error object.
        if (response.status == 413 && afterPrefix(request.path, kStoragePrefix)) {
            const Reply reply = storageError(413, "Payload too large",
                                             "The object exceeded the maximum allowed size");
            response.status = reply.status;
            response.set_content(reply.body, reply.contentType);
            return;
        }
        const Reply reply = messageReply(
            response.status, response.status == 413   ? "Request size limit exceeded"
                             : response.status == 404 ? "no Route matched with those values"
                                                      : "Bad request");
        response.set_content(reply.body, reply.contentType);
    });
    http_.set_exception_handler([](const httplib::Request& request, httplib::Response& response,
                                   std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& error) {
            std::cerr << request.method << " " << request.path << ": " << error.what() << std::endl;
        } catch (...) {
            std::cerr << request.method << " " << request.path << ": unknown failure" << std::endl;
        }
        const Reply reply = messageReply(500, "Internal server error");
        response.status = 500;
        response.set_content(reply.body, reply.contentType);
    });
}

bool StandinServer::listen(int port) {
    return http_.listenWide("127.0.0.1", port);
}

Reply StandinServer::route(const httplib::Request& request) {
    const auto question = request.target.find('?');
    const std::string rawPath = request.target.substr(0, question);
    const std::string rawQuery =
        question == std::string::npos ? std::string() : request.target.substr(question + 1);

    const auto cepPath = afterPrefix(rawPath, kCepPrefix);
    if (cepPath && request.method == "GET") {
        // The public lookup service takes no key.
        const auto slash = cepPath->find('/');
        const std::string_view format =
            slash == std::string_view::npos ? std::string_view() : cepPath->substr(slash);
        if (format != "/json" && format != "/json/")
            return messageReply(400, "Bad request");
        // A code that does not even decode is no code either: the lookup refuses it.
        return cep_.lookup(urlcoding::decodePath(cepPath->substr(0, slash)).value_or(""));
    }

    const auto restPath = afterPrefix(rawPath, kRestPrefix);
    const auto authPath = afterPrefix(rawPath, kAuthPrefix);
    const auto storagePath = afterPrefix(rawPath, kStoragePrefix);
    if (!restPath && !authPath && !storagePath)
        return messageReply(404, "no Route matched with those values");
    // A signed link is the whole permission: it is fetched without key or token, as a browser
    // fetches a link.
    if (storagePath && request.method == "GET") {
        if (const auto signedPath = afterPrefix(*storagePath, "sign/"))
            return storage_.signedDownload(std::string(*signedPath), rawQuery,
                                           request.get_header_value(HttpServer::kRowRangeHeader),
                                           roles_.statementTimeout("authenticated"));
    }
    // So is the confirmation link of a sign-up's mail.
    if (authPath && *authPath == "verify" && request.method == "GET")
        return auth_.serve(request.method, "verify", rawQuery, {}, {}, clientOf(request));
    if (!request.has_header("apikey"))
        return messageReply(401, "No API key found in request");
    if (!gateway::hasApiKey(request, config_.anonKey))
        return messageReply(401, "Invalid API key");

    if (authPath) {
        if (request.body.size() > kMaxRestBody)
            return messageReply(413, "Request size limit exceeded");
        return auth_.serve(request.method, std::string(*authPath), rawQuery, request.body,
                           request.get_header_value("Authorization"), clientOf(request));
    }
    if (restPath)
        return rest(request, *restPath, rawQuery);

    const auto caller = this->caller(request);
    if (const auto* refusal = std::get_if<gateway::Refusal>(&caller))
        return storageError(403, "Unauthorized", refusal->message);
    return storage_.serve(storageRequest(request, std::string(*storagePath), rawQuery),
                          std::get<gateway::Caller>(caller));
}

void StandinServer::trustProxies(std::vector<std::string> addresses) {
    const std::lock_guard lock(proxiesMutex_);
    trustedProxies_ = std::move(addresses);
}

std::string StandinServer::clientOf(const httplib::Request& request) const {
    {
        const std::lock_guard lock(proxiesMutex_);
        if (std::find(trustedProxies_.begin(), trustedProxies_.end(), request.remote_addr) ==
            trustedProxies_.end())
            return request.remote_addr;
    }
    // The proxy sets the header to its own client's address; the last entry is the one it
    // wrote, whatever its client sent before it.
    const std::string forwarded = request.get_header_value("X-Forwarded-For");
    const auto comma = forwarded.rfind(',');
    std::string client = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    client.erase(0, client.find_first_not_of(' '));
    client.erase(client.find_last_not_of(' ') + 1);
    return client.empty() ? request.remote_addr : client;
}

std::variant<gateway::Caller, gateway::Refusal>
StandinServer::caller(const httplib::Request& request) const {
    auto found = gateway::bearer(request, config_.jwtSecret);
    if (auto* caller = std::get_if<gateway::Caller>(&found))
        caller->statementTimeout = roles_.statementTimeout(caller->role);
    return found;
}

Reply StandinServer::rest(const httplib::Request& request, std::string_view rawPath,
                          const std::string& rawQuery) {
    const auto caller = this->caller(request);
    if (const auto* refusal = std::get_if<gateway::Refusal>(&caller)) {
        Reply reply = restError(401, refusal->code, refusal->message);
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
        return reply;
    }
    if (request.body.size() > kMaxRestBody)
        return messageReply(413, "Request size limit exceeded");
    auto path = urlcoding::decodePath(rawPath);
    if (!path)
        return restError(404, "PGRST125", "Invalid path specified in request URL");
    postgrest::Request rest;
    rest.method = request.method;
    rest.path = std::move(*path);
    rest.rawQuery = rawQuery;
    rest.body = request.body;
    rest.prefer = request.get_header_value("Prefer");
    rest.accept = request.get_header_value("Accept");
    rest.range = request.get_header_value(HttpServer::kRowRangeHeader);
    rest.rangeUnit = request.get_header_value("Range-Unit");
    rest.maxRows = config_.maxRows;
    return serveRest(rest, std::get<gateway::Caller>(caller), pool_, planner_);
}
