#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <memory>
#include <utility>

class QTcpSocket;

// A fake back end on loopback for wire tests: it keeps the raw bytes of every request and
// answers each with the next queued reply (500 with an empty body when none is queued), or with
// the reply queued for its "Range" header. A read of the clinic's zone ("rpc/clinic_zone") that
// no reply was queued for gets the default zone, "America/Sao_Paulo". It runs on the test's thread;
// the client's waiting loop lets it answer. A period's list sends pages ahead with its first
// request, taken to hold the hosted cap of rows (leitura.h): such a page that no reply was queued
// for is answered as past the end of the list, an empty list, and kept apart in `aheadRequests`,
// out of `requests` and of a hold's count (whether it reaches the server before the first reply
// has dropped it is a race, which would move every request after it).
class RecordingServer : public QObject {
public:
    // Tls: over TLS in HTTP/1.1, as a front that speaks no HTTP/2, with a certificate of its
    // own that this test process trusts from then on.
    enum class Transporte { Http, Tls };
    explicit RecordingServer(Transporte transporte = Transporte::Http);

    // "http://127.0.0.1:<port>", or "https://..." over TLS
    QString url() const;
    void answer(int status, const QByteArray& body);
    // The next request gets no reply at all: its connection is dropped, as when the back end
    // goes away in the middle of a transfer.
    void drop() { answer(0, {}); }
    // The next request gets a reply that announces the whole body and stops halfway through it:
    // the connection closes, as when the back end goes away in the middle of a download.
    void cutOff(int status, const QByteArray& body);
    // The next request asking for rows `range` (its "Range" header) gets this reply, wherever it
    // comes among the others: requests in flight together arrive in no fixed order. Status 0
    // drops it.
    void answerRange(const QByteArray& range, int status, const QByteArray& body);
    // The next read (GET) of `path` (the resource after /rest/v1/, "agendas",
    // "rpc/clinic_zone") gets this reply, wherever it comes among the others: a window's reads
    // that go together reach the server in no fixed order.
    void answerPath(const QByteArray& path, int status, const QByteArray& body);
    // The next read (GET) whose path and query holds `fragment` gets this reply, wherever it
    // comes among the others: for reads of one resource that go together ("cirurgias?and=(",
    // "cirurgias?select=horario"). Looked up before the replies by path.
    void answerTarget(const QByteArray& fragment, int status, const QByteArray& body);
    // The next write (POST, PATCH, DELETE) whose body holds `fragment` gets this reply, wherever
    // it comes among the others: an import's batches in flight together reach the server in no
    // fixed order. Status 0 drops it.
    void answerBody(const QByteArray& fragment, int status, const QByteArray& body);
    // The next `count` requests are held, unanswered, until the last of them has come; then all
    // are answered. A client that waits for one reply before sending its next request would
    // never get one: after a few seconds the held requests are answered all the same and
    // holdExpired() says so, so the test fails instead of hanging.
    void holdUntil(int count);
    bool holdExpired() const { return holdExpired_; }

    QList<QByteArray> requests;
    QList<QByteArray> aheadRequests;

    // One recorded request taken apart.
    struct Request {
        QByteArray method;
        QByteArray target;                    // path and query as they came on the wire
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        // The headers the client chose, without those every HTTP transfer carries (host,
        // connection, length, accepted encodings and languages, user agent).
        QMap<QByteArray, QByteArray> chosenHeaders() const;
    };
    static Request parse(const QByteArray& raw);
    Request request(qsizetype index) const { return parse(requests.value(index)); }

private:
    void read(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> server_;
    QMap<QTcpSocket*, QByteArray> pending_;
    struct Reply {
        int status = 0; // 0: the connection is dropped unanswered
        QByteArray body;
        bool whole = true; // false: only the first half of the body is sent
    };
    QList<Reply> replies_;
    QMap<QByteArray, QList<Reply>> rangeReplies_;
    QMap<QByteArray, QList<Reply>> pathReplies_;
    QList<std::pair<QByteArray, Reply>> targetReplies_;
    QList<std::pair<QByteArray, Reply>> bodyReplies_;
    int held_ = 0;
    bool holdExpired_ = false;
    int holdRound_ = 0;
    QList<std::pair<QTcpSocket*, Reply>> holding_;
    void send(QTcpSocket* socket, const Reply& reply);
    void release();
};
