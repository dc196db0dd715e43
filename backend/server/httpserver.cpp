#include "httpserver.h"

#include "uploadfile.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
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
// A client that sends as fast as it is read would keep the poll thread to itself for the whole of
// a large body: each turn takes at most this much of a connection, the others' turns between.
constexpr size_t kReadPerTurn = 256 * 1024;

bool namedHeader(const std::string& line, const char* name) {
    const size_t length = std::strlen(name);
    return line.size() > length && line[length] == ':' &&
           ::strncasecmp(line.c_str(), name, length) == 0;
}

std::string_view trimmed(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    const size_t end = text.find_last_not_of(" \t");
    return begin == std::string_view::npos ? std::string_view()
                                           : text.substr(begin, end - begin + 1);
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
    std::string method;
    std::string target;
    bool form = false;                               // a multipart body
    std::optional<unsigned long long> contentLength; // nullopt when absent
    bool chunked = false;
    bool expectsContinue = false;
    // The body's length cannot be told for sure (RFC 9112 6.3): two lengths that differ, a
    // length that is no number, a length beside a transfer coding, or codings that do not end
    // in chunked. Two parties reading such a head differently is how a second request is hidden
    // in a first one's body, so the request is refused and the connection closed.
    bool unframed = false;
};

// A Content-Length value: digits, or a list of the same digits repeated (a header a proxy
// joined); nothing otherwise.
std::optional<unsigned long long> lengthValue(std::string_view value) {
    std::optional<unsigned long long> length;
    while (true) {
        const size_t comma = value.find(',');
        const std::string_view item = trimmed(value.substr(0, comma));
        if (item.empty() || item.size() > 19 ||
            item.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const unsigned long long number = std::stoull(std::string(item));
        if (length && *length != number)
            return std::nullopt;
        length = number;
        if (comma == std::string_view::npos)
            return length;
        value.remove_prefix(comma + 1);
    }
}

// Renames the row-range header in one request head (request line and header lines), drops the
// Expect line when leave to send the body was already given, and reads the facts about its body
// on the way. The lines naming a body's file are the server's alone: a client's are dropped, and
// fileBody's, when given, take the place of the body's length.
std::string rewriteHead(const std::string& head, HeadFacts& facts, bool continued,
                        const std::string* fileBody = nullptr) {
    std::string out;
    out.reserve(head.size() + 16);
    size_t pos = 0;
    bool first = true;
    std::string codings; // of the Transfer-Encoding lines
    bool encoded = false;
    while (pos < head.size()) {
        size_t end = head.find('\n', pos);
        end = end == std::string::npos ? head.size() : end + 1;
        std::string line = head.substr(pos, end - pos);
        pos = end;
        if (first) {
            const size_t space = line.find(' ');
            const size_t next = space == std::string::npos ? space : line.find(' ', space + 1);
            facts.method = line.substr(0, space);
            if (next != std::string::npos)
                facts.target = line.substr(space + 1, next - space - 1);
        } else if (namedHeader(line, HttpServer::kBodyFileHeader) ||
                   namedHeader(line, HttpServer::kBodyLengthHeader) ||
                   namedHeader(line, HttpServer::kBodyMd5Header) ||
                   namedHeader(line, HttpServer::kBodyFormHeader)) {
            continue;
        } else if (fileBody && (line == "\r\n" || line == "\n")) {
            out += *fileBody;
        } else if (namedHeader(line, "content-type")) {
            facts.form = ::strncasecmp(headerValue(line).c_str(), "multipart/", 10) == 0;
            // A form in a file is not the library's to read: its type goes under another name.
            if (fileBody && facts.form)
                line = HttpServer::kBodyFormHeader + line.substr(12);
        } else if (namedHeader(line, "range")) {
            line = HttpServer::kRowRangeHeader + line.substr(5);
        } else if (namedHeader(line, "content-length")) {
            const auto length = lengthValue(headerValue(line));
            if (!length || (facts.contentLength && *facts.contentLength != *length))
                facts.unframed = true;
            facts.contentLength = length;
            if (fileBody)
                line = "Content-Length: 0\r\n";
        } else if (namedHeader(line, "transfer-encoding")) {
            // Codings may come in several lines; the last one named is the one that counts.
            codings += (codings.empty() ? "" : ",") + headerValue(line);
            encoded = true;
        } else if (namedHeader(line, "expect")) {
            facts.expectsContinue = ::strcasecmp(headerValue(line).c_str(), "100-continue") == 0;
            if (continued)
                continue;
        }
        out += line;
        first = false;
    }
    if (encoded) {
        // Only chunked is read here, and it must be the last coding; nothing else is undone.
        const size_t comma = codings.rfind(',');
        const std::string last(
            trimmed(std::string_view(codings).substr(comma == std::string::npos ? 0 : comma + 1)));
        facts.chunked = ::strcasecmp(last.c_str(), "chunked") == 0;
        facts.unframed = facts.unframed || !facts.chunked || comma != std::string::npos ||
                         facts.contentLength.has_value();
    }
    return out;
}

// A chunk's size line (with its extensions) or a trailer line longer than this is no framing
// this server reads.
constexpr size_t kMaxChunkLine = 4096;

// A body or reply gets the head's time plus this much per byte; slower, it is cut off.
constexpr size_t kFloorBytesPerSecond = 64 * 1024;
// A reply waiting for its client holds at most this much of the connection's next replies: the
// pipelined requests after it wait, unread, until the client takes it.
constexpr size_t kMaxQueuedReply = 1024 * 1024;
// A file is sent in pieces of this size as the client takes them.
constexpr size_t kFilePiece = 64 * 1024;

// A reply that ends its connection, made here without the library: its status line's code and
// reason, and the message of its JSON body.
std::string closingReply(const std::string& status, const std::string& message) {
    const std::string body = R"({"message":")" + message + R"("})";
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

Clock::duration atFloorRate(unsigned long long bytes) {
    return std::chrono::milliseconds(bytes * 1000 / kFloorBytesPerSecond);
}

// Error handlers and file replies run on the worker that serves the request: this is the stream
// it serves.
thread_local ConnectionStream* tServing = nullptr;

struct FileCloser {
    void operator()(const int* fd) const {
        ::close(*fd);
        delete fd;
    }
};

} // namespace

// One client connection: the bytes received and not yet handed to the library, the head and
// body of the request being served, and the reply not yet sent. Only the poll thread and the
// worker that holds the connection touch it, one at a time; neither ever waits on the socket.
class ConnectionStream : public httplib::Stream {
public:
    ConnectionStream(int sock, const HttpServer& server) : sock_(sock), server_(server) {}
    ~ConnectionStream() override { dropFileBody(); }
    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;

    // Takes what has arrived without waiting, up to the end of the request that is arriving
    // and at most kReadPerTurn; a body written to a file goes there on the way. False when the
    // peer has closed or failed; what it sent before stays.
    bool receiveAvailable() {
        char buffer[16384];
        size_t taken = 0;
        while (true) {
            writeFileBody();
            if (raw_.size() >= wanted() || taken >= kReadPerTurn)
                break;
            const ssize_t n = ::recv(sock_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                raw_.append(buffer, size_t(n));
                taken += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                acknowledgeNow();
                return true;
            }
            peerClosed_ = true;
            return false;
        }
        return true;
    }

    // The body's file goes, unless the handler has taken it elsewhere.
    void dropFileBody() {
        fileBody_.reset();
        if (!fileBodyKept_.empty())
            ::unlink(fileBodyKept_.c_str());
        fileBodyKept_.clear();
    }

    bool hasBytes() const { return !raw_.empty(); }

    // The head of the next request is complete, too long to be one (the library answers it),
    // or cut off by the peer.
    bool headArrived() {
        return arrival_ || headLength() != std::string::npos || raw_.size() > kMaxHeadBytes ||
               (peerClosed_ && !raw_.empty());
    }

    // The next request can be handed to the library without it ever waiting for a byte: its
    // head has arrived and its whole body (or the part over its limit, which is refused).
    bool requestArrived() {
        if (!headArrived())
            return false;
        const Arrival* arrival = this->arrival();
        if (!arrival || peerClosed_ || arrival->unframed)
            return true;
        if (arrival->chunked)
            return chunked_.end(raw_) != std::string::npos || raw_.size() >= wanted();
        return raw_.size() >= wanted();
    }

    // How long the arriving request may take from its first byte: the head's time, and its
    // announced body at the floor rate (a chunked one by what came of it so far).
    Clock::duration allowance() {
        const Arrival* arrival = headArrived() ? this->arrival() : nullptr;
        if (!arrival)
            return HttpServer::kHeadDeadline;
        const unsigned long long body = arrival->chunked ? raw_.size() - arrival->headLength
                                                         : arrival->contentLength.value_or(0);
        return HttpServer::kHeadDeadline + atFloorRate(body);
    }

    // A client that waits for leave to send its body gets it here, once, when the body is
    // welcome (one over its limit is refused by the library instead); the head is handed on
    // without the Expect line, so the library does not give leave again.
    void continueIfAsked() {
        const Arrival* arrival = headArrived() ? this->arrival() : nullptr;
        if (!arrival || !arrival->expectsContinue || arrival->refused || arrival->unframed ||
            continued_)
            return;
        static constexpr std::string_view leave = "HTTP/1.1 100 Continue\r\n\r\n";
        continued_ = ::send(sock_, leave.data(), leave.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                     ssize_t(leave.size());
    }

    // The next request starts: its head, which has arrived with its body, is taken and
    // rewritten before the library parses it.
    void startRequest() {
        pending_.clear();
        pendingPos_ = 0;
        rawPos_ = 0;
        bodyRead_ = 0;
        bodyRefused_ = false;
        const Arrival* arrival = this->arrival();
        // A head the client closed before it ended is no request: nothing is handed on.
        unframed_ = arrival ? arrival->unframed : peerClosed_ && raw_.size() <= kMaxHeadBytes;
        if (unframed_) {
            rawPos_ = raw_.size();
            bodyBudget_ = 0;
            return;
        }
        if (!arrival) {
            // Too long for a head: handed on untouched; the library refuses it.
            pending_.swap(raw_);
            bodyBudget_ = 0;
            return;
        }
        HeadFacts facts;
        const std::string fileBody = fileBodyLines();
        pending_ = rewriteHead(raw_.substr(0, arrival->headLength), facts, continued_,
                               fileBody.empty() ? nullptr : &fileBody);
        rawPos_ = arrival->headLength;
        if (arrival->chunked) {
            bodyBudget_ = arrival->limit + kChunkFramingAllowance;
        } else if (arrival->refused) {
            // Refused before a byte of it is read: the library meets the end of the body at once.
            bodyRefused_ = true;
            bodyBudget_ = 0;
        } else {
            bodyBudget_ = SIZE_MAX;
        }
    }

    // The request has been answered: what the library took of the received bytes goes.
    void endRequest() {
        dropFileBody();
        raw_.erase(0, std::min(rawPos_, raw_.size()));
        rawPos_ = 0;
        arrival_.reset();
        headScanned_ = 0;
        headEnd_ = std::string::npos;
        continued_ = false;
        if (raw_.capacity() > 2 * kMaxHeadBytes)
            raw_.shrink_to_fit();
        if (file_) {
            out_.push_back(std::move(*file_));
            file_.reset();
        }
    }

    // The body was over the limit (announced, or cut off while chunked); the connection closes
    // after the reply.
    bool bodyRefused() const { return bodyRefused_; }
    // The request's length cannot be told for sure, or its head was cut off: it is refused
    // without the library, and the connection closes after the reply, nothing after the head
    // read.
    bool unframed() const { return unframed_; }

    // The reply's body is length bytes of the open file fd from offset, sent after the head the
    // library writes (which names that length).
    void replyWithFile(int fd, unsigned long long offset, unsigned long long length) {
        file_ = Segment{{}, 0, std::shared_ptr<int>(new int(fd), FileCloser()), offset, length};
    }

    bool replyPending() const { return !out_.empty(); }
    size_t replyBytes() const {
        size_t bytes = 0;
        for (const auto& segment : out_)
            bytes += segment.fd ? size_t(segment.fileLeft) : segment.bytes.size() - segment.sent;
        return bytes;
    }

    // Sends what the socket takes now of the reply. False when the peer has gone.
    bool sendAvailable() {
        while (!out_.empty()) {
            Segment& segment = out_.front();
            ssize_t n;
            if (segment.fd) {
                if (segment.fileLeft == 0) {
                    out_.pop_front();
                    continue;
                }
                char piece[kFilePiece];
                const size_t want =
                    size_t(std::min<unsigned long long>(segment.fileLeft, kFilePiece));
                const ssize_t got = ::pread(*segment.fd, piece, want, off_t(segment.fileOffset));
                if (got <= 0)
                    return false; // the file shrank under the reply: the length cannot be kept
                do {
                    n = ::send(sock_, piece, size_t(got), MSG_NOSIGNAL | MSG_DONTWAIT);
                } while (n < 0 && errno == EINTR);
                if (n > 0) {
                    segment.fileOffset += size_t(n);
                    segment.fileLeft -= size_t(n);
                }
            } else {
                if (segment.sent == segment.bytes.size()) {
                    out_.pop_front();
                    continue;
                }
                do {
                    n = ::send(sock_, segment.bytes.data() + segment.sent,
                               segment.bytes.size() - segment.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                } while (n < 0 && errno == EINTR);
                if (n > 0)
                    segment.sent += size_t(n);
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (n <= 0)
                return false;
        }
        return true;
    }

    bool is_readable() const override {
        return pendingPos_ < pending_.size() || rawPos_ < raw_.size();
    }

    bool is_writable() const override { return true; }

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
        // Only what has arrived: a body is handed over whole, so its end (or, for a request that
        // announces none, no body) is met here, never waited for.
        const size_t n = std::min({size, bodyBudget_ - bodyRead_, raw_.size() - rawPos_});
        if (n == 0)
            return 0;
        std::copy_n(raw_.data() + rawPos_, n, ptr);
        rawPos_ += n;
        bodyRead_ += n;
        return ssize_t(n);
    }

    // The reply is queued; it goes out as the client takes it.
    ssize_t write(const char* ptr, size_t size) override {
        if (out_.empty() || out_.back().fd)
            out_.push_back(Segment{});
        out_.back().bytes.append(ptr, size);
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(::getpeername, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(::getsockname, ip, port);
    }

    socket_t socket() const override { return sock_; }

private:
    // Where a chunked body ends (after its last chunk and its trailers), npos while it has not all
    // arrived. Reading resumes at `at`, which moves past each whole chunk and trailer line, so that
    // a body arriving in many pieces is not read again from its start each time. Framing that does
    // not read as chunks counts as arrived: the library refuses it.
    struct ChunkedReading {
        size_t at = 0;
        bool trailers = false; // the last chunk has been read

        size_t end(const std::string& raw) {
            while (true) {
                const size_t lineEnd = raw.find('\n', at);
                if (lineEnd == std::string::npos)
                    return raw.size() - at > kMaxChunkLine ? raw.size() : std::string::npos;
                if (lineEnd - at > kMaxChunkLine)
                    return raw.size();
                if (trailers) {
                    if (lineEnd == at || (lineEnd == at + 1 && raw[at] == '\r'))
                        return lineEnd + 1;
                    at = lineEnd + 1;
                    continue;
                }
                char* digitsEnd = nullptr;
                const unsigned long long size = std::strtoull(raw.c_str() + at, &digitsEnd, 16);
                if (digitsEnd == raw.c_str() + at)
                    return raw.size();
                if (size == 0) {
                    trailers = true;
                    at = lineEnd + 1;
                    continue;
                }
                if (size > raw.size() || lineEnd + 1 + size + 2 > raw.size())
                    return std::string::npos;
                at = lineEnd + 1 + size + 2;
            }
        }
    };

    // What the head of the arriving request says about its body.
    struct Arrival {
        size_t headLength = 0;
        std::optional<unsigned long long> contentLength;
        bool chunked = false;
        bool refused = false; // announced over the limit
        bool unframed = false;
        bool expectsContinue = false;
        size_t limit = SIZE_MAX;
    };

    // One piece of the reply: bytes, or a part of a file.
    struct Segment {
        std::string bytes;
        size_t sent = 0;
        std::shared_ptr<int> fd;
        unsigned long long fileOffset = 0;
        unsigned long long fileLeft = 0;
    };

    // The length of the arriving request's head, through the blank line that ends it (CR LF
    // CR LF, or LF LF from a lenient client, whichever ends first); npos while it has not come.
    // Only the bytes a head may have are looked at, each once, as they arrive: the body after
    // it, however large, is never searched.
    size_t headLength() {
        const size_t searched = std::min(raw_.size(), kMaxHeadBytes + 4);
        for (; headEnd_ == std::string::npos && headScanned_ < searched; ++headScanned_) {
            const size_t i = headScanned_;
            if (raw_[i] == '\n' && i >= 1 &&
                (raw_[i - 1] == '\n' ||
                 (i >= 3 && raw_[i - 1] == '\r' && raw_[i - 2] == '\n' && raw_[i - 3] == '\r')))
                headEnd_ = i + 1;
        }
        return headEnd_;
    }

    // The arriving request's head read once; nothing while it is incomplete or no head.
    const Arrival* arrival() {
        if (arrival_)
            return &*arrival_;
        const size_t length = headLength();
        if (length == std::string::npos)
            return nullptr;
        HeadFacts facts;
        rewriteHead(raw_.substr(0, length), facts, false);
        Arrival arrival;
        arrival.headLength = length;
        arrival.contentLength = facts.contentLength;
        arrival.chunked = facts.chunked;
        arrival.expectsContinue = facts.expectsContinue;
        arrival.unframed = facts.unframed;
        arrival.limit = server_.bodyLimit_ ? server_.bodyLimit_(facts.target) : SIZE_MAX;
        arrival.refused =
            !facts.chunked && facts.contentLength && *facts.contentLength > arrival.limit;
        arrival_ = arrival;
        chunked_ = ChunkedReading{length};
        if (!arrival.refused && !arrival.unframed && !arrival.chunked &&
            arrival.contentLength.value_or(0) > 0 && server_.fileBodies_.wanted &&
            server_.fileBodies_.wanted(facts.method, facts.target))
            openFileBody();
        return &*arrival_;
    }

    // How many bytes the arriving request may have in all; nothing more is read before it is
    // answered.
    size_t wanted() {
        const Arrival* arrival = headArrived() ? this->arrival() : nullptr;
        if (!arrival)
            return kMaxHeadBytes + 1;
        if (arrival->refused || arrival->unframed)
            return arrival->headLength;
        if (arrival->chunked)
            return arrival->headLength + arrival->limit + kChunkFramingAllowance + 1;
        return arrival->headLength +
               size_t(arrival->contentLength.value_or(0) - (fileBody_ ? fileBody_->size() : 0));
    }

    // A file for the arriving request's body, which then goes there as it arrives; the body
    // stays in memory when none can be made.
    void openFileBody() {
        fileBody_.emplace();
        if (!fileBody_->open(server_.fileBodies_.folder))
            fileBody_.reset();
    }

    // The body bytes received so far go from memory to the body's file.
    void writeFileBody() {
        if (!fileBody_ || !fileBody_->isOpen() || raw_.size() <= arrival_->headLength)
            return;
        const size_t head = arrival_->headLength;
        const size_t n = size_t(std::min<unsigned long long>(
            raw_.size() - head, *arrival_->contentLength - fileBody_->size()));
        fileBody_->add(std::string_view(raw_.data() + head, n));
        raw_.erase(head, n);
    }

    // The lines of the head handed on that name the body's file, once it is all there; none
    // for a body held in memory, or one that did not arrive whole (handed on as it is, and the
    // library meets its end).
    std::string fileBodyLines() {
        if (!fileBody_ || !fileBody_->isOpen() || fileBody_->size() != *arrival_->contentLength)
            return {};
        std::string md5;
        fileBodyKept_ = fileBody_->keep(md5);
        return std::string(HttpServer::kBodyFileHeader) + ": " + fileBodyKept_.string() + "\r\n" +
               HttpServer::kBodyLengthHeader + ": " + std::to_string(fileBody_->size()) + "\r\n" +
               HttpServer::kBodyMd5Header + ": " + md5 + "\r\n";
    }

    // A client that writes a request in pieces with Nagle's algorithm on (Qt's HTTP/1.1 channel
    // writes a body in 16 KB pieces) holds each piece until the one before is acknowledged; a
    // kept-alive connection delays that acknowledgement by some 40 ms, hoping to carry it on
    // the reply. So whenever all that has arrived of a request is taken and more is awaited, it
    // is acknowledged at once: asked only once the whole request had arrived, a statement's
    // batch of 33 KB waited 43 ms for its second half. The kernel drops back to delaying after
    // each reply, so this is asked again each time.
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
    const HttpServer& server_;
    bool peerClosed_ = false;
    std::string raw_;                    // received and not yet handed on
    size_t rawPos_ = 0;                  // what of raw_ the library has taken
    size_t headScanned_ = 0;             // bytes of raw_ searched for the head's end
    size_t headEnd_ = std::string::npos; // where the head ends, once found
    std::optional<Arrival> arrival_;
    ChunkedReading chunked_;             // how far a chunked body has been read
    std::optional<UploadFile> fileBody_; // the arriving body's file
    std::filesystem::path fileBodyKept_; // once all there, until the request is answered
    bool continued_ = false;             // leave to send the body was given
    std::string pending_;                // the rewritten head of the current request
    size_t pendingPos_ = 0;
    size_t bodyRead_ = 0;   // body bytes of the current request handed on
    size_t bodyBudget_ = 0; // body bytes the current request may still hand on, in all
    bool bodyRefused_ = false;
    bool unframed_ = false;
    std::optional<Segment> file_; // the current reply's file, after its head
    std::deque<Segment> out_;     // the reply not yet sent
};

// The connections of a listening server: one thread polls those that wait (for their next
// request, for the rest of a head or body, for their client to take a reply, or to close), a
// pool of workers serves those whose request has arrived. Made by the library when it starts
// listening, shut down when it stops.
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
        wait(std::make_unique<Connection>(sock, server_, server_.keep_alive_max_count_));
    }

private:
    struct Connection {
        Connection(int sock, const HttpServer& server, size_t requests)
            : sock(sock), stream(sock, server), requestsLeft(requests) {}
        ~Connection() { ::close(sock); }
        int sock;
        ConnectionStream stream;
        size_t requestsLeft;
        bool lastReply = false;    // the connection closes once its reply is sent
        bool closing = false;      // replied for the last time; what the peer still sends is read
        bool headStarted = false;  // the first bytes of the next request have arrived
        Clock::time_point started; // when they did
        Clock::time_point deadline;
        Clock::time_point lingerUntil; // while closing
    };
    using Owned = std::unique_ptr<Connection>;

    void signal() {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    // Back to the poll set: to send its reply, to wait for a request, or to close.
    void wait(Owned connection) {
        const auto now = Clock::now();
        if (connection->stream.replyPending()) {
            connection->deadline =
                now + HttpServer::kHeadDeadline + atFloorRate(connection->stream.replyBytes());
        } else if (connection->lastReply) {
            connection->closing = true;
            startLinger(*connection);
        } else {
            connection->headStarted = connection->stream.hasBytes();
            connection->started = now;
            connection->deadline =
                connection->headStarted
                    ? now + connection->stream.allowance()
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

    // A request too slow to arrive whole: answered, then closed.
    static void timeOut(Connection& connection) {
        static const std::string reply = closingReply("408 Request Timeout", "Request timeout");
        [[maybe_unused]] const auto sent =
            ::send(connection.sock, reply.data(), reply.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        connection.stream.dropFileBody();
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

    // A connection waiting for its request got bytes: false when it is to be handed to a worker
    // or dropped (connection reset), true when it keeps waiting.
    bool receive(Owned& connection, Clock::time_point now, std::vector<Owned>& arrived) {
        ConnectionStream& stream = connection->stream;
        const bool open = stream.receiveAvailable();
        if (stream.requestArrived()) {
            arrived.push_back(std::move(connection));
            return false;
        }
        if (!open) {
            connection = nullptr;
            return false;
        }
        if (!connection->headStarted && stream.hasBytes()) {
            connection->headStarted = true;
            connection->started = now;
        }
        if (connection->headStarted) {
            stream.continueIfAsked();
            connection->deadline = connection->started + stream.allowance();
        }
        return true;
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
            for (const auto& connection : waiting) {
                const bool sending = connection->stream.replyPending();
                fds.push_back(pollfd{connection->sock, short(sending ? POLLOUT : POLLIN), 0});
            }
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
                const short events = fds[i + 1].revents;
                if (connection->stream.replyPending()) {
                    if (events && !send(connection, now, arrived))
                        continue;
                } else if (events) {
                    if (connection->closing)
                        linger(*connection, now);
                    else if (!receive(connection, now, arrived))
                        continue;
                }
                if (now >= connection->deadline) {
                    // A reply the client did not take in time, an idle connection or a closing
                    // one is closed; a request that did not arrive in time is answered first.
                    if (connection->stream.replyPending() || connection->closing ||
                        !connection->headStarted)
                        connection = nullptr;
                    else
                        timeOut(*connection);
                }
            }
            std::erase(waiting, nullptr);
            handOver(arrived);
        }
    }

    // A connection whose client can take more of its reply; false when it left the poll set.
    bool send(Owned& connection, Clock::time_point now, std::vector<Owned>& arrived) {
        if (!connection->stream.sendAvailable()) {
            connection = nullptr;
            return false;
        }
        if (connection->stream.replyPending())
            return true;
        // Sent: the connection closes, or waits for its next request (which may be here).
        if (connection->lastReply) {
            connection->closing = true;
            startLinger(*connection);
            return true;
        }
        connection->headStarted = connection->stream.hasBytes();
        connection->started = now;
        connection->deadline = connection->headStarted
                                   ? now + connection->stream.allowance()
                                   : now + std::chrono::seconds(server_.keep_alive_timeout_sec_);
        return receive(connection, now, arrived);
    }

    void handOver(std::vector<Owned>& arrived) {
        if (arrived.empty())
            return;
        {
            std::lock_guard lock(mutex_);
            for (auto& connection : arrived)
                ready_queue_.push_back(std::move(connection));
        }
        if (arrived.size() == 1)
            ready_.notify_one();
        else
            ready_.notify_all();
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
            serve(connection);
            if (connection)
                wait(std::move(connection));
        }
    }

    // Serves the requests that have arrived on a connection and sends what the client takes of
    // the replies at once; a kept-alive connection whose next request is already here is served
    // again by this worker, without a turn through the poll set.
    void serve(Owned& connection) {
        ConnectionStream& stream = connection->stream;
        while (true) {
            tServing = &stream;
            connection->lastReply = !server_.serveArrived(stream, connection->requestsLeft);
            tServing = nullptr;
            if (!stream.sendAvailable()) {
                connection = nullptr;
                return;
            }
            if (stream.replyPending() || connection->lastReply)
                return;
            if (!stream.receiveAvailable() || !stream.requestArrived())
                return;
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
        stream.startRequest();
        if (stream.unframed()) {
            static const std::string reply = closingReply("400 Bad Request", "Bad request");
            stream.write(reply.data(), reply.size());
            stream.endRequest();
            return false;
        }
        bool closed = false;
        const bool ok =
            process_request(stream, requestsLeft == 1, closed, [&](httplib::Request& request) {
                stream.get_remote_ip_and_port(request.remote_addr, request.remote_port);
                stream.get_local_ip_and_port(request.local_addr, request.local_port);
            });
        stream.endRequest();
        --requestsLeft;
        if (!ok || closed || stream.bodyRefused())
            return false;
        // A next request already here whole (pipelined) is served at once, unless the client has
        // much of the replies still to take; otherwise the connection waits in the poll set.
        if (!stream.requestArrived() || stream.replyBytes() > kMaxQueuedReply)
            return requestsLeft > 0;
    }
    return false;
}

bool HttpServer::replyWithFile(const httplib::Request& request, httplib::Response& response,
                               const std::string& path, unsigned long long offset,
                               unsigned long long length) {
    if (request.method != "HEAD") {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        if (!tServing) {
            ::close(fd);
            return false;
        }
        tServing->replyWithFile(fd, offset, length);
    }
    response.set_header("Content-Length", std::to_string(length));
    return true;
}
