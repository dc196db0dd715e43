#include "standinserver.h"

#include "database.h"
#include "urlcoding.h"

#include <iostream>

namespace {

constexpr size_t kWorkers = 32;
constexpr size_t kKeepAliveRequests = 1000;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

Reply messageReply(int status, const std::string& message) {
    return jsonReply(status, nlohmann::json{{"message", message}});
}

} // namespace

StandinServer::StandinServer(const Config& config, ConnectionPool& pool, Planner planner)
    : config_(config), pool_(pool), planner_(std::move(planner)), auth_(pool, config.jwtSecret),
      storage_(pool, config.storage), cep_(pool) {
    http_.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http_.set_payload_max_length(kMaxUpload);
    http_.set_keep_alive_max_count(kKeepAliveRequests);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        Reply reply;
        try {
            reply = route(request);
        } catch (const DbError& error) {
            // Only a database that cannot be reached gets here; the request ends, the server
            // goes on and opens the connection again for the next one.
            std::cerr << "database unavailable: " << error.what() << std::endl;
            reply = restError(503, error.sqlstate, "Database client error", error.what());
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            response.set_header(name, value);
        if (!reply.body.empty())
            response.set_content(reply.body, reply.contentType);
    };
    http_.Get(".*", handler);
    http_.Post(".*", handler);
    http_.Patch(".*", handler);
    http_.Delete(".*", handler);
    http_.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty())
            return;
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
    return http_.listen("127.0.0.1", port);
}

Reply StandinServer::route(const httplib::Request& request) {
    const auto question = request.target.find('?');
    const std::string rawPath = request.target.substr(0, question);
    const std::string rawQuery =
        question == std::string::npos ? std::string() : request.target.substr(question + 1);

    if (startsWith(rawPath, "/ws/") && request.method == "GET") {
        // The public lookup service takes no key.
        const std::string rest = rawPath.substr(4);
        const auto slash = rest.find('/');
        const std::string tail = slash == std::string::npos ? "" : rest.substr(slash);
        std::string cep;
        if ((tail == "/json" || tail == "/json/") && percentDecode(rest.substr(0, slash), cep))
            return cep_.lookup(cep);
        return messageReply(400, "Bad request");
    }

    const bool rest = startsWith(rawPath, "/rest/v1/");
    const bool auth = startsWith(rawPath, "/auth/v1/");
    const bool storage = startsWith(rawPath, "/storage/v1/object/");
    if (!rest && !auth && !storage)
        return messageReply(404, "no Route matched with those values");
    if (!request.has_header("apikey"))
        return messageReply(401, "No API key found in request");
    if (!gateway::hasApiKey(request, config_.anonKey))
        return messageReply(401, "Invalid API key");

    if (auth) {
        if (request.body.size() > kMaxRestBody)
            return messageReply(413, "Request size limit exceeded");
        return auth_.serve(request.method, rawPath.substr(9), rawQuery, request.body);
    }
    if (rest)
        return this->rest(request, rawPath.substr(9), rawQuery);

    const auto caller = gateway::bearer(request, config_.jwtSecret);
    if (const auto* refusal = std::get_if<gateway::Refusal>(&caller))
        return storageError(401, "Unauthorized", refusal->message);
    return storage_.serve(request.method, rawPath.substr(19), std::get<gateway::Caller>(caller),
                          request.body);
}

Reply StandinServer::rest(const httplib::Request& request, const std::string& rawPath,
                          const std::string& rawQuery) {
    const auto caller = gateway::bearer(request, config_.jwtSecret);
    if (const auto* refusal = std::get_if<gateway::Refusal>(&caller)) {
        Reply reply = restError(401, refusal->code, refusal->message);
        reply.headers.emplace_back("WWW-Authenticate", "Bearer");
        return reply;
    }
    if (request.body.size() > kMaxRestBody)
        return messageReply(413, "Request size limit exceeded");
    postgrest::Request rest;
    rest.method = request.method;
    if (!percentDecode(rawPath, rest.path))
        return restError(404, "PGRST125", "Invalid path specified in request URL");
    rest.rawQuery = rawQuery;
    rest.body = request.body;
    rest.prefer = request.get_header_value("Prefer");
    rest.range = request.get_header_value(HttpServer::kRowRangeHeader);
    rest.rangeUnit = request.get_header_value("Range-Unit");
    return serveRest(rest, std::get<gateway::Caller>(caller), pool_, planner_);
}
