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
// Waiting connections (kept alive between requests, with a request still arriving, or with a
// reply their client has not taken yet) sit in one poll set; a worker takes a connection only
// once a whole request (head and body) has arrived, queues the reply and hands the connection
// back with what the client did not take at once. An idle, slow or stalled client thus holds no
// worker: a request has kHeadDeadline plus its announced body at 64 KB a second to arrive whole,
// or it is answered 408; a reply has as long to be taken, or the connection closes. A file is
// sent from the file in pieces as the client takes them (replyWithFile).
//
// A request whose announced body is over the limit for its target is refused with 413 before
// any of the body is read, and a chunked body is cut at that limit. One whose body's length
// cannot be told for sure (two lengths, a length beside a transfer coding, a coding other than
// chunked last), or whose head the client cut off, is answered 400 and its connection closed,
// nothing after its head read as a request.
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

    // From a handler: the reply's body is length bytes of the file at path from offset (none
    // for HEAD, which gets the length alone). False when the file cannot be opened.
    static bool replyWithFile(const httplib::Request& request, httplib::Response& response,
                              const std::string& path, unsigned long long offset,
                              unsigned long long length);

private:
    friend class ConnectionSet;
    bool process_and_close_socket(socket_t sock) override;
    // Serves the requests whose heads have arrived on a connection; false when it must close.
    bool serveArrived(ConnectionStream& stream, size_t& requestsLeft);

    std::function<size_t(std::string_view)> bodyLimit_;
    std::atomic<ConnectionSet*> connections_{nullptr};
};
