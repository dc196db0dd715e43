#include "httpserver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxHeadBytes = 64 * 1024;
constexpr int kIdlePollMs = 100;

bool waitFor(int sock, short events, int timeoutMs) {
    pollfd fd{sock, events, 0};
    int rc;
    do {
        rc = ::poll(&fd, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

// Renames the row-range header in one request head (request line and header lines).
std::string renameRangeHeader(const std::string& head) {
    std::string out;
    out.reserve(head.size() + 16);
    size_t pos = 0;
    bool first = true;
    while (pos < head.size()) {
        size_t end = head.find('\n', pos);
        end = end == std::string::npos ? head.size() : end + 1;
        std::string line = head.substr(pos, end - pos);
        const auto colon = line.find(':');
        if (!first && colon != std::string::npos && colon == 5 &&
            ::strncasecmp(line.c_str(), "range", 5) == 0)
            line = HttpServer::kRowRangeHeader + line.substr(colon);
        out += line;
        first = false;
        pos = end;
    }
    return out;
}

class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int sock, time_t readTimeoutSec, time_t writeTimeoutSec)
        : sock_(sock), readTimeoutMs_(int(readTimeoutSec * 1000)),
          writeTimeoutMs_(int(writeTimeoutSec * 1000)) {}

    // The next bytes start a request: its head is read whole and rewritten before the library
    // parses it. False when the peer sent nothing usable.
    bool startRequest() {
        pending_.clear();
        pendingPos_ = 0;
        while (true) {
            auto end = raw_.find("\r\n\r\n");
            size_t endLength = 4;
            if (end == std::string::npos) {
                end = raw_.find("\n\n");
                endLength = 2;
            }
            if (end != std::string::npos) {
                pending_ = renameRangeHeader(raw_.substr(0, end + endLength));
                raw_.erase(0, end + endLength);
                acknowledgeNow();
                return true;
            }
            if (raw_.size() > kMaxHeadBytes) {
                // Too long for a head: hand it on untouched; the library refuses it.
                pending_.swap(raw_);
                return true;
            }
            if (!receive()) {
                if (raw_.empty())
                    return false;
                pending_.swap(raw_); // a cut-off head: the library answers it
                return true;
            }
        }
    }

    // Waits for the next request of a kept-alive connection.
    bool waitForRequest(time_t seconds, const httplib::Server& server) {
        if (!raw_.empty())
            return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (server.is_running() && std::chrono::steady_clock::now() < deadline) {
            if (waitFor(sock_, POLLIN, kIdlePollMs))
                return true;
        }
        return false;
    }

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
        if (!raw_.empty()) {
            const size_t n = std::min(size, raw_.size());
            std::copy_n(raw_.data(), n, ptr);
            raw_.erase(0, n);
            return ssize_t(n);
        }
        if (!waitFor(sock_, POLLIN, readTimeoutMs_))
            return -1;
        ssize_t n;
        do {
            n = ::recv(sock_, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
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

    bool receive() {
        if (!waitFor(sock_, POLLIN, readTimeoutMs_))
            return false;
        char buffer[4096];
        ssize_t n;
        do {
            n = ::recv(sock_, buffer, sizeof buffer, 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
        raw_.append(buffer, size_t(n));
        return true;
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
    std::string raw_;     // received and not yet handed on
    std::string pending_; // the rewritten head of the current request
    size_t pendingPos_ = 0;
};

// Closes after the peer has had the chance to read the reply: a body left unread (a refused
// oversized upload) would otherwise make the kernel reset the connection under the reply.
void closeGently(int sock) {
    ::shutdown(sock, SHUT_WR);
    char buffer[16384];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < deadline && waitFor(sock, POLLIN, 100)) {
        if (::recv(sock, buffer, sizeof buffer, 0) <= 0)
            break;
    }
    ::close(sock);
}

} // namespace

bool HttpServer::process_and_close_socket(socket_t sock) {
    // A reply goes out as head and body in two writes; with Nagle's algorithm on, the body would
    // wait for the client's delayed acknowledgement of the head (some 40 ms per request on a
    // kept-alive connection).
    const int noDelay = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    ConnectionStream stream(sock, read_timeout_sec_, write_timeout_sec_);
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && is_running(); --left) {
        if (!stream.waitForRequest(keep_alive_timeout_sec_, *this) || !stream.startRequest())
            break;
        bool closed = false;
        ok = process_request(stream, left == 1, closed, [&](httplib::Request& request) {
            stream.get_remote_ip_and_port(request.remote_addr, request.remote_port);
            stream.get_local_ip_and_port(request.local_addr, request.local_port);
        });
        if (!ok || closed)
            break;
    }
    closeGently(sock);
    return ok;
}
