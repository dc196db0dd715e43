#pragma once

#include "authservice.h"
#include "cepservice.h"
#include "config.h"
#include "connectionpool.h"
#include "httpserver.h"
#include "restservice.h"
#include "rolesettings.h"
#include "storageservice.h"

#include <mutex>
#include <string_view>
#include <vector>

// The stand-in for the hosted back end on one loopback port: REST under /rest/v1/, auth under
// /auth/v1/, storage under /storage/v1/object/, and the postal-code lookup under /ws/.
class StandinServer {
public:
    StandinServer(const Config& config, ConnectionPool& pool, Planner planner, RoleSettings roles);

    // Serves until stop(); false when the port cannot be bound.
    bool listen(int port);
    void stop() { http_.stop(); }
    // The proxies whose X-Forwarded-For is taken from now on (the settings file read again).
    void trustProxies(std::vector<std::string> addresses);

    // Request bodies above this size are refused with 413.
    static constexpr size_t kMaxRestBody = 8 * 1024 * 1024;
    static constexpr size_t kMaxUpload = 64 * 1024 * 1024;

private:
    Reply route(const httplib::Request& request);
    // The address the request came from: a trusted proxy's X-Forwarded-For, else the peer's.
    std::string clientOf(const httplib::Request& request) const;
    // Who the request's token names, with the settings of its role.
    std::variant<gateway::Caller, gateway::Refusal> caller(const httplib::Request& request) const;
    Reply rest(const httplib::Request& request, std::string_view rawPath,
               const std::string& rawQuery);

    const Config& config_;
    ConnectionPool& pool_;
    Planner planner_;
    RoleSettings roles_;
    AuthService auth_;
    StorageService storage_;
    CepService cep_;
    HttpServer http_;
    mutable std::mutex proxiesMutex_;
    std::vector<std::string> trustedProxies_;
};
