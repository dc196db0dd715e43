// vesmarundalo-standin --config FILE
// Serves the local stand-in for the hosted back end on 127.0.0.1 until SIGTERM or SIGINT;
// SIGHUP reads the trusted proxies of its settings again.
// vesmarundalo-standin --anon-key SECRET_FILE KEY_FILE
// Writes the public key signed with the secret into KEY_FILE, unless it already holds one.
// vesmarundalo-standin --service-key SECRET_FILE KEY_FILE
// The same for the service key, which the auth's administration takes.
#include "anonkey.h"
#include "config.h"
#include "connectionpool.h"
#include "database.h"
#include "postgrest/engine.h"
#include "rolesettings.h"
#include "standinserver.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <optional>
#include <pthread.h>
#include <thread>

namespace {

// Fewer than the server's workers, on purpose: measured on an 8-core machine, one connection per
// worker (32) served 50 kept-alive clients less than 8 did (4,300 to 4,700 requests a second
// against 5,100 to 5,200), the database's processes taking the cores the server needs.
constexpr size_t kConnections = 8;
constexpr int kCatalogueAttempts = 50;

// What the server reads of the database once, at start: the catalogue of the exposed schema and
// the request roles' settings.
struct Schema {
    postgrest::Catalogue catalogue;
    RoleSettings roles;
};

// The database may still be starting when the server is: wait a few seconds for it.
std::optional<Schema> loadSchema(ConnectionPool& pool) {
    for (int attempt = 1;; ++attempt) {
        try {
            auto lease = pool.acquire();
            return Schema{postgrest::Catalogue::load(lease.get()), RoleSettings::load(lease.get())};
        } catch (const DbError& error) {
            if (attempt == kCatalogueAttempts) {
                std::cerr << "cannot read the database catalogue: " << error.what() << std::endl;
                return std::nullopt;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--anon-key") == 0)
        return anonkey::ensure(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--service-key") == 0)
        return anonkey::ensure(argv[2], argv[3], anonkey::kServiceRole) ? 0 : 1;
    if (argc != 3 || std::strcmp(argv[1], "--config") != 0) {
        std::cerr << "usage: " << argv[0]
                  << " --config FILE | --anon-key SECRET_FILE KEY_FILE | --service-key "
                     "SECRET_FILE KEY_FILE"
                  << std::endl;
        return 2;
    }
    std::optional<Config> config;
    try {
        config = Config::load(argv[2]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 2;
    }

    // Request and reply bodies of a megabyte or more get memory of their own, given back to the
    // system when they are freed. Left to adapt, the allocator would keep bodies up to 32 MB in
    // its per-thread heaps, and a few rounds of large uploads would leave the server holding a
    // gigabyte.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);

    // Signals are taken by a waiting thread, not by a handler that interrupts a request.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    ConnectionPool pool(config->database, kConnections);
    const auto schema = loadSchema(pool);
    if (!schema)
        return 1;
    StandinServer server(
        *config, pool,
        [&schema](const postgrest::Request& request) {
            return postgrest::plan(schema->catalogue, request);
        },
        schema->roles);
    // SIGHUP: the settings file's trusted proxies are read again (a proxy started in front).
    const std::string settings = argv[2];
    std::thread waiter([&server, signals, settings] {
        int received = 0;
        while (sigwait(&signals, &received) == 0 && received == SIGHUP) {
            try {
                server.trustProxies(Config::trustedProxiesOf(settings));
            } catch (const std::exception& error) {
                std::cerr << error.what() << std::endl;
            }
        }
        server.stop();
    });
    waiter.detach();
    std::cerr << "serving on 127.0.0.1:" << config->port << std::endl;
    if (!server.listen(config->port)) {
        std::cerr << "cannot listen on 127.0.0.1:" << config->port << std::endl;
        return 1;
    }
    return 0;
}
