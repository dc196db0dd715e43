#include "httpserver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxHeadBytes = 64 * 1024;
// Chunk sizes and their line ends come on top of a chunked body's own bytes.
constexpr size_t kChunkFramingAllowance = 64 * 1024;
// A connection replied to for the last time is half-closed and what the peer still sends is read
// and dropped, so that closing it with bytes unread does not reset it and take the reply away from
// a client still sending its body (a refused upload, a late head byte). As the hosted proxies
// linger: closed after kLingerIdle without a byte, and kLingerTime at most.
constexpr std::chrono::seconds kLingerIdle{5};
constexpr std::chrono::seconds kLingerTime{30};
constexpr size_t kLingerReadPerWake = 1024 * 1024;
constexpr int kPollTickMs = 100;

bool waitFor(int sock, short events, int timeoutMs) {
    pollfd fd{sock, events, 0};
    int rc;
    do {
        rc = ::poll(&fd, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

bool namedHeader(const std::string& line, const char* name) {
    const size_t length = std::strlen(name);
    return line.size() > length && line[length] == ':' &&
           ::strncasecmp(line.c_str(), name, length) == 0;
}

std::string headerValue(const std::string& line) {
    const size_t colon = line.find(':');
    const size_t begin = line.find_first_not_of(" \t", colon + 1);
    const size_t end = line.find_last_not_of(" \t\r\n");
    return begin == std::string::npos || end < begin ? std::string()
                                                     : line.substr(begin, end - begin + 1);
}

// What one request head says about its body.
struct HeadFacts {
    std::string target;
    std::optional<unsigned long long> contentLength; // nullopt when absent or unreadable
    bool chunked = false;
};

// Renames the row-range header in one request head (request line and header lines) and reads
// the facts about its body on the way.
std::string rewriteHead(const std::string& head, HeadFacts& facts) {
    std::string out;
    out.reserve(head.size() + 16);
    size_t pos = 0;
    bool first = true;
    while (pos < head.size()) {
        size_t end = head.find('\n', pos);
        end = end == std::string::npos ? head.size() : end + 1;
        std::string line = head.substr(pos, end - pos);
        if (first) {
            const size_t space = line.find(' ');
            const size_t next = space == std::string::npos ? space : line.find(' ', space + 1);
            if (next != std::string::npos)
                facts.target = line.substr(space + 1, next - space - 1);
        } else if (namedHeader(line, "range")) {
            line = HttpServer::kRowRangeHeader + line.substr(5);
        } else if (namedHeader(line, "content-length")) {
            const std::string value = headerValue(line);
            char* rest = nullptr;
            errno = 0;
            const unsigned long long length = std::strtoull(value.c_str(), &rest, 10);
            if (!value.empty() && errno == 0 && rest && *rest == '\0' && value[0] != '-')
                facts.contentLength = length;
        } else if (namedHeader(line, "transfer-encoding")) {
            facts.chunked = ::strcasestr(headerValue(line).c_str(), "chunked") != nullptr;
        }
        out += line;
        first = false;
        pos = end;
    }
    return out;
}

// Error handlers run on the worker that serves the request: this is the stream it serves.
thread_local const ConnectionStream* tServing = nullptr;

} // namespace

// One client connection: the bytes received and not yet handed to the library, and the head
// and body of the request being served.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int sock, time_t readTimeoutSec, time_t writeTimeoutSec)
        : sock_(sock), readTimeoutMs_(int(readTimeoutSec * 1000)),
          writeTimeoutMs_(int(writeTimeoutSec * 1000)) {}

    // Takes what has arrived without waiting. False when the peer has closed or failed; what
    // it sent before stays.
    bool receiveAvailable() {
        char buffer[16384];
        while (true) {
            const ssize_t n = ::recv(sock_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                raw_.append(buffer, size_t(n));
                if (raw_.size() > kMaxHeadBytes)
                    return true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            peerClosed_ = true;
            return false;
        }
    }

    bool hasBytes() const { return !raw_.empty(); }

    // A request can be handed to the library: its head is complete, too long to be one, or
    // cut off by the peer (the library answers those two).
    bool headArrived() const {
        return raw_.find("\r\n\r\n") != std::string::npos ||
               raw_.find("\n\n") != std::string::npos || raw_.size() > kMaxHeadBytes ||
               (peerClosed_ && !raw_.empty());
    }

    // The next request starts: its head, which has arrived, is taken and rewritten before the
    // library parses it. bodyLimit: the largest body for a target.
    void startRequest(const std::function<size_t(std::string_view)>& bodyLimit) {
        pending_.clear();
        pendingPos_ = 0;
        bodyRead_ = 0;
        bodyRefused_ = false;
        auto end = raw_.find("\r\n\r\n");
        size_t endLength = 4;
        if (end == std::string::npos) {
            end = raw_.find("\n\n");
            endLength = 2;
        }
        if (end == std::string::npos) {
            // Too long for a head, or cut off: handed on untouched; the library refuses it.
            pending_.swap(raw_);
            bodyBudget_ = 0;
            return;
        }
        HeadFacts facts;
        pending_ = rewriteHead(raw_.substr(0, end + endLength), facts);
        raw_.erase(0, end + endLength);
        acknowledgeNow();
        const size_t limit = bodyLimit ? bodyLimit(facts.target) : SIZE_MAX;
        if (facts.chunked) {
            bodyBudget_ = limit + kChunkFramingAllowance;
        } else if (facts.contentLength && *facts.contentLength > limit) {
            // Refused before a byte of it is read: the library meets the end of the body at once.
            bodyRefused_ = true;
            bodyBudget_ = 0;
        } else {
            bodyBudget_ = SIZE_MAX;
        }
    }

    // The body was over the limit (announced, or cut off while chunked); the connection closes
    // after the reply.
    bool bodyRefused() const { return bodyRefused_; }

    bool is_readable() const override {
        return pendingPos_ < pending_.size() || !raw_.empty() ||
               waitFor(sock_, POLLIN, readTimeoutMs_);
    }

    bool is_writable() const override { return waitFor(sock_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (pendingPos_ < pending_.size()) {
            const size_t n = std::min(size, pending_.size() - pendingPos_);
            std::copy_n(pending_.data() + pendingPos_, n, ptr);
            pendingPos_ += n;
            return ssize_t(n);
        }
        if (bodyRead_ >= bodyBudget_) {
            bodyRefused_ = true;
            return 0;
        }
        size = std::min(size, bodyBudget_ - bodyRead_);
        ssize_t n;
        if (!raw_.empty()) {
            n = ssize_t(std::min(size, raw_.size()));
            std::copy_n(raw_.data(), n, ptr);
            raw_.erase(0, size_t(n));
        } else {
            if (!waitFor(sock_, POLLIN, readTimeoutMs_))
                return -1;
            do {
                n = ::recv(sock_, ptr, size, 0);
            } while (n < 0 && errno == EINTR);
        }
        if (n > 0)
            bodyRead_ += size_t(n);
        return n;
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable())
            return -1;
        ssize_t n;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }

    socket_t socket() const override { return sock_; }

private:
    // A client that writes a request's head and body apart, with Nagle's algorithm on (Qt's
    // HTTP/1.1 channel), holds the body until the head is acknowledged; a kept-alive connection
    // delays that acknowledgement by some 40 ms, hoping to carry it on the reply. The kernel
    // drops back to delaying after each reply, so this is asked again for every request.
    void acknowledgeNow() const {
        const int on = 1;
        ::setsockopt(sock_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }

    template <typename Query> void address(Query query, std::string& ip, int& port) const {
        sockaddr_in addr{};
        socklen_t length = sizeof addr;
        ip.clear();
        port = 0;
        if (query(sock_, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
            addr.sin_family != AF_INET)
            return;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
        ip = text;
        port = ntohs(addr.sin_port);
    }

    int sock_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    bool peerClosed_ = false;
    std::string raw_;     // received and not yet handed on
    std::string pending_; // the rewritten head of the current request
    size_t pendingPos_ = 0;
    size_t bodyRead_ = 0;   // body bytes of the current request handed on
    size_t bodyBudget_ = 0; // body bytes the current request may still hand on, in all
    bool bodyRefused_ = false;
};

// The connections of a listening server: one thread polls those that wait (for their next
// request, for the rest of a head, or to close), a pool of workers serves those whose head has
// arrived. Made by the library when it starts listening, shut down when it stops.
class ConnectionSet : public httplib::TaskQueue {
public:
    ConnectionSet(HttpServer& server, size_t workers) : server_(server) {
        wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        poller_ = std::thread([this] { poll(); });
        for (size_t i = 0; i < workers; ++i)
            workers_.emplace_back([this] { work(); });
    }

    ~ConnectionSet() override { ::close(wake_); }

    // The library hands over each accepted connection through its task: it is run here, on the
    // accepting thread, and only files the connection.
    void enqueue(std::function<void()> fn) override { fn(); }

    void shutdown() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        signal();
        poller_.join();
        for (auto& worker : workers_)
            worker.join();
    }

    void accept(int sock) {
        // A reply goes out as head and body in two writes; with Nagle's algorithm on, the body
        // would wait for the client's delayed acknowledgement of the head (some 40 ms per
        // request on a kept-alive connection).
        const int noDelay = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
        auto connection =
            std::make_unique<Connection>(sock, server_.read_timeout_sec_,
                                         server_.write_timeout_sec_, server_.keep_alive_max_count_);
        wait(std::move(connection));
    }

private:
    struct Connection {
        Connection(int sock, time_t readTimeout, time_t writeTimeout, size_t requests)
            : sock(sock), stream(sock, readTimeout, writeTimeout), requestsLeft(requests) {}
        ~Connection() { ::close(sock); }
        int sock;
        ConnectionStream stream;
        size_t requestsLeft;
        bool closing = false;     // replied for the last time; what the peer still sends is read
        bool headStarted = false; // the first bytes of the next head have arrived
        Clock::time_point deadline;
        Clock::time_point lingerUntil; // while closing
    };
    using Owned = std::unique_ptr<Connection>;

    void signal() {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    // Back to the poll set: to wait for a request, or to close.
    void wait(Owned connection) {
        const auto now = Clock::now();
        if (connection->closing) {
            startLinger(*connection);
        } else {
            connection->headStarted = connection->stream.hasBytes();
            connection->deadline =
                connection->headStarted
                    ? now + HttpServer::kHeadDeadline
                    : now + std::chrono::seconds(server_.keep_alive_timeout_sec_);
        }
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return; // closed here
            arriving_.push_back(std::move(connection));
        }
        signal();
    }

    // A head too slow to arrive whole: answered, then closed.
    static void timeOut(Connection& connection) {
        static const std::string reply = [] {
            const std::string body = R"({"message":"Request timeout"})";
            return "HTTP/1.1 408 Request Timeout\r\nContent-Type: application/json\r\n"
                   "Content-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        }();
        [[maybe_unused]] const auto sent =
            ::send(connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        connection.closing = true;
        startLinger(connection);
    }

    static void startLinger(Connection& connection) {
        ::shutdown(connection.sock, SHUT_WR);
        const auto now = Clock::now();
        connection.lingerUntil = now + kLingerTime;
        connection.deadline = std::min(now + kLingerIdle, connection.lingerUntil);
    }

    // What a closing peer sent is dropped; the connection is due for closing once the peer has
    // closed its side, or after a pause.
    static void linger(Connection& connection, Clock::time_point now) {
        char buffer[16384];
        size_t read = 0;
        while (read < kLingerReadPerWake) {
            const ssize_t n = ::recv(connection.sock, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                read += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            connection.deadline = now; // closed or reset by the peer
            return;
        }
        connection.deadline = std::min(now + kLingerIdle, connection.lingerUntil);
    }

    void poll() {
        std::vector<Owned> waiting;
        std::vector<pollfd> fds;
        while (true) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    break;
                for (auto& connection : arriving_)
                    waiting.push_back(std::move(connection));
                arriving_.clear();
            }
            fds.assign(1, pollfd{wake_, POLLIN, 0});
            for (const auto& connection : waiting)
                fds.push_back(pollfd{connection->sock, POLLIN, 0});
            int rc;
            do {
                rc = ::poll(fds.data(), fds.size(), kPollTickMs);
            } while (rc < 0 && errno == EINTR);
            if (fds[0].revents) {
                uint64_t count;
                [[maybe_unused]] const auto read = ::read(wake_, &count, sizeof count);
            }
            const auto now = Clock::now();
            std::vector<Owned> arrived;
            for (size_t i = 0; i < waiting.size(); ++i) {
                Owned& connection = waiting[i];
                if (fds[i + 1].revents) {
                    if (connection->closing) {
                        linger(*connection, now);
                    } else {
                        const bool open = connection->stream.receiveAvailable();
                        if (connection->stream.headArrived()) {
                            arrived.push_back(std::move(connection));
                            continue;
                        }
                        if (!open) {
                            connection = nullptr;
                            continue;
                        }
                        if (!connection->headStarted && connection->stream.hasBytes()) {
                            connection->headStarted = true;
                            connection->deadline = now + HttpServer::kHeadDeadline;
                        }
                    }
                }
                if (now >= connection->deadline) {
                    if (connection->closing || !connection->headStarted)
                        connection = nullptr;
                    else
                        timeOut(*connection);
                }
            }
            std::erase(waiting, nullptr);
            if (!arrived.empty()) {
                std::lock_guard lock(mutex_);
                for (auto& connection : arrived)
                    ready_queue_.push_back(std::move(connection));
            }
            if (arrived.size() == 1)
                ready_.notify_one();
            else if (!arrived.empty())
                ready_.notify_all();
        }
    }

    void work() {
        while (true) {
            Owned connection;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !ready_queue_.empty(); });
                if (stopping_) {
                    ready_queue_.clear(); // closed unserved
                    return;
                }
                connection = std::move(ready_queue_.front());
                ready_queue_.pop_front();
            }
            tServing = &connection->stream;
            connection->closing =
                !server_.serveArrived(connection->stream, connection->requestsLeft);
            tServing = nullptr;
            wait(std::move(connection));
        }
    }

    HttpServer& server_;
    int wake_;
    std::thread poller_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool stopping_ = false;
    std::vector<Owned> arriving_;   // for the poll set
    std::deque<Owned> ready_queue_; // for the workers
};

HttpServer::HttpServer(size_t workers) {
    new_task_queue = [this, workers] {
        auto* connections = new ConnectionSet(*this, workers);
        connections_ = connections;
        return connections;
    };
    // A client that waits for leave to send its body is told at once when it is too large.
    set_expect_100_continue_handler([](const httplib::Request&, httplib::Response& response) {
        if (!tServing || !tServing->bodyRefused())
            return 100;
        response.status = 413;
        return 413;
    });
}

void HttpServer::setErrorHandler(Handler handler) {
    set_error_handler(Handler([handler = std::move(handler)](const httplib::Request& request,
                                                             httplib::Response& response) {
        // The library met the end of a body that was refused here: too large, not cut off.
        if (tServing && tServing->bodyRefused())
            response.status = 413;
        handler(request, response);
    }));
}

bool HttpServer::listenWide(const std::string& host, int port) {
    if (!bind_to_port(host, port))
        return false;
    // Listening again on a listening socket only changes the length of its queue.
    if (::listen(svr_sock_, SOMAXCONN) != 0)
        return false;
    return listen_after_bind();
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    connections_.load()->accept(sock);
    return true;
}

bool HttpServer::serveArrived(ConnectionStream& stream, size_t& requestsLeft) {
    while (requestsLeft > 0 && is_running()) {
        stream.startRequest(bodyLimit_);
        bool closed = false;
        const bool ok =
            process_request(stream, requestsLeft == 1, closed, [&](httplib::Request& request) {
                stream.get_remote_ip_and_port(request.remote_addr, request.remote_port);
                stream.get_local_ip_and_port(request.local_addr, request.local_port);
            });
        --requestsLeft;
        if (!ok || closed || stream.bodyRefused())
            return false;
        // A next request already here (pipelined) is served at once; otherwise the connection
        // waits in the poll set.
        if (!stream.headArrived())
            return requestsLeft > 0;
    }
    return false;
}
