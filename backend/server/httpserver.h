#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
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
// The body of a request that setFileBodies names goes, piece by piece as it arrives, to a file
// of its own, its MD5 taken on the way, and is never held whole: the library sees the request
// with an empty body and a head that names the file (kBodyFileHeader; empty when it could not be
// written), the body's length and its MD5, and a form's Content-Type under kBodyFormHeader (the
// library would read the empty body as a broken form). Headers of those names that a client
// sends are dropped. The file is removed once the request has been answered (unless the handler
// moved it elsewhere), or with the connection when the body never arrived whole.
//
// The REST interface uses the "Range" header for row paging ("Range: 0-24" with "Range-Unit:
// items"), which the library would take as a byte range and refuse with 416 before any handler
// runs. Each request head is therefore read here first and that header is handed on under the
// name kRowRangeHeader.
class HttpServer : public httplib::Server {
public:
    static constexpr const char* kRowRangeHeader = "X-Row-Range";
    static constexpr const char* kBodyFileHeader = "X-Body-File";
    static constexpr const char* kBodyLengthHeader = "X-Body-Length";
    static constexpr const char* kBodyMd5Header = "X-Body-Md5";
    static constexpr const char* kBodyFormHeader = "X-Body-Form"; // a form's Content-Type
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
    // Bodies of the requests that wanted names (by method and target) are written to files
    // under folder, each as it arrives.
    void
    setFileBodies(std::filesystem::path folder,
                  std::function<bool(std::string_view method, std::string_view target)> wanted) {
        fileBodies_ = {std::move(folder), std::move(wanted)};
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
    friend class ConnectionStream;
    bool process_and_close_socket(socket_t sock) override;
    // Serves the requests whose heads have arrived on a connection; false when it must close.
    bool serveArrived(ConnectionStream& stream, size_t& requestsLeft);

    std::function<size_t(std::string_view)> bodyLimit_;
    struct FileBodies {
        std::filesystem::path folder;
        std::function<bool(std::string_view, std::string_view)> wanted;
    };
    FileBodies fileBodies_;
    std::atomic<ConnectionSet*> connections_{nullptr};
};
