#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string_view>

class ConnectionSet;
class ConnectionStream;

// cpp-httplib's server with its own connection handling.
//
// Waiting connections (kept alive between requests, or with a head still arriving) sit in one
// poll set; a worker takes a connection only once a whole request head has arrived, and hands it
// back after the reply. An idle or slow client thus holds no worker, and a head that has not
// arrived whole within kHeadDeadline is answered 408.
//
// A request whose announced body is over the limit for its target is refused with 413 before
// any of the body is read, and a chunked body is cut at that limit.
//
// The REST interface uses the "Range" header for row paging ("Range: 0-24" with "Range-Unit:
// items"), which the library would take as a byte range and refuse with 416 before any handler
// runs. Each request head is therefore read here first and that header is handed on under the
// name kRowRangeHeader.
class HttpServer : public httplib::Server {
public:
    static constexpr const char* kRowRangeHeader = "X-Row-Range";
    static constexpr std::chrono::seconds kHeadDeadline{10};

    explicit HttpServer(size_t workers);

    // Listens on host:port and serves until stopped, as the library's listen() does, but with
    // the longest queue of connections not yet accepted that the system allows. The library
    // asks for 5: a burst of clients overflows that, and the system then drops the new
    // connections' first packets, so each such client waits a second or more before it is
    // accepted (or finds its connection, seemingly open, closed unanswered as idle).
    bool listenWide(const std::string& host, int port);

    // The largest body a request to target (path and query, as sent) may have.
    void setBodyLimit(std::function<size_t(std::string_view target)> limit) {
        bodyLimit_ = std::move(limit);
    }
    // The library's error handler, which also sees a body refused here as a 413.
    void setErrorHandler(Handler handler);

private:
    friend class ConnectionSet;
    bool process_and_close_socket(socket_t sock) override;
    // Serves the requests whose heads have arrived on a connection; false when it must close.
    bool serveArrived(ConnectionStream& stream, size_t& requestsLeft);

    std::function<size_t(std::string_view)> bodyLimit_;
    std::atomic<ConnectionSet*> connections_{nullptr};
};
