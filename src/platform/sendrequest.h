#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QSslError>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;

// What a back-end reply gives the caller: the HTTP status and the raw body.
struct RestResponse {
    int status = 0;
    QByteArray body;
};

// A request that never produced an HTTP status (no route, name resolution, TLS, timeout, a
// refused address). The application object shows its message, with the network layer's own
// text as the detail, and the program goes on.
class TransportError : public std::runtime_error {
public:
    explicit TransportError(const QString& message, const QString& detail = {});
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};

// The error of a reply that ended without a status: the common causes in the user's words (a
// refused connection, an unknown host, a failed secure connection, no answer in time), the
// network layer's text as the detail; any other cause in the network layer's text. A secure
// connection refused for the server's certificate also says why (an authority not trusted,
// another address, expired), from `sslErrors`.
TransportError TransportErrorFor(QNetworkReply::NetworkError error, const QString& qtText,
                                 const QList<QSslError>& sslErrors = {});

// The three kinds of back-end request; each carries its own fixed set of headers.
enum class RequestKind {
    Rest,    // apikey, bearer token, Accept json, Content-Type json on a body
    Auth,    // apikey, Accept json, Content-Type json on a body, never a bearer token
    Storage, // apikey, bearer token, Content-Type octet-stream
    Public,  // a public service outside the back end: Accept json, none of the back end's keys
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// What the head of a reply says before its body has come: its status and the rows it holds
// ("Content-Range", empty when it names none).
struct ReplyHead {
    int status = 0;
    QByteArray contentRange;
};

struct HttpRequest {
    RequestKind kind = RequestKind::Rest;
    QByteArray method; // GET, POST, PATCH or DELETE
    QByteArray url;    // absolute and already percent-encoded where values need it
    QString apiKey;
    QString token;
    HttpHeaders extraHeaders; // Prefer, Range and the like
    QByteArray body;
    // Whole files, never held in memory: the body read from bodyFrom as it goes out (open, at its
    // start, in place of `body`), and a 200 reply's body written to replyTo as it comes in (in
    // place of RestResponse::body; other replies keep theirs).
    QIODevice* bodyFrom = nullptr;
    QIODevice* replyTo = nullptr;
};

// Sends one request and waits for its reply. Windows repaint meanwhile, but no user input is
// delivered, so no handler can start inside another. Every transfer gives up after 60 s.
// Throws TransportError when no HTTP status comes back, or when the reply's body is cut off;
// std::runtime_error when replyTo refuses a write (the transfer is abandoned).
RestResponse SendRequest(const HttpRequest& request);

// A request sent when made, whose reply is taken later, so that several are in flight at once
// (on parallel connections, or side by side on one HTTP/2 connection). Dropped before its reply
// has been taken, it is cancelled and its reply never read.
class PendingRequest {
public:
    explicit PendingRequest(const HttpRequest& request);
    PendingRequest(PendingRequest&&) noexcept;
    PendingRequest& operator=(PendingRequest&&) noexcept;
    ~PendingRequest();

    // Waits for the reply as SendRequest does (not at all when it is already here) and throws
    // as it does. Called once.
    RestResponse wait();
    // The reply is here (or the request ended without one): wait() returns at once. Its arrival
    // is an event of this thread's loop.
    bool isFinished() const;
    // The reply's head as soon as it has come, its body perhaps still on the way, so that the
    // caller can act on it meanwhile; none before, nor for a reply the request will be sent
    // again after (a refused expectation). Its arrival is an event of this thread's loop too.
    std::optional<ReplyHead> head() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The URL as it goes on the wire: bytes a URL may not hold (blanks, quotes, braces, "#", bytes
// outside ASCII, a stray "%") are percent-encoded; everything else is kept as written.
QByteArray WireUrl(const QByteArray& url);
