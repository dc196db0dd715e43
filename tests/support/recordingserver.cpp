#include "support/recordingserver.h"

#include <QTcpSocket>
#include <QTimer>

RecordingServer::RecordingServer() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    });
}

QString RecordingServer::url() const {
    return QString("http://127.0.0.1:%1").arg(server_.serverPort());
}

void RecordingServer::answer(int status, const QByteArray& body) {
    replies_.append({status, body});
}

void RecordingServer::cutOff(int status, const QByteArray& body) {
    replies_.append({status, body, false});
}

void RecordingServer::answerRange(const QByteArray& range, int status, const QByteArray& body) {
    rangeReplies_[range].append({status, body});
}

void RecordingServer::answerPath(const QByteArray& path, int status, const QByteArray& body) {
    pathReplies_["/rest/v1/" + path].append({status, body});
}

void RecordingServer::holdUntil(int count) {
    held_ = count;
    holdExpired_ = false;
    QTimer::singleShot(5000, this, [this, round = ++holdRound_] {
        if (held_ == 0 || round != holdRound_)
            return;
        holdExpired_ = true;
        release();
    });
}

void RecordingServer::release() {
    held_ = 0;
    for (const auto& [waiting, its] : std::exchange(holding_, {}))
        send(waiting, its);
}

void RecordingServer::read(QTcpSocket* socket) {
    QByteArray& buffer = pending_[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    qsizetype length = 0;
    for (const QByteArray& line : buffer.left(headerEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    if (buffer.size() < headerEnd + 4 + length)
        return;
    requests.append(buffer);
    pending_.remove(socket);
    const Request request = parse(requests.last());
    // Only reads take a reply queued for their path: a write to the same table comes in its turn.
    const QByteArray path =
        request.method == "GET" ? request.target.left(request.target.indexOf('?')) : QByteArray();
    const QByteArray range = request.headers.value("range");
    auto& queue = !pathReplies_.value(path).isEmpty()     ? pathReplies_[path]
                  : !rangeReplies_.value(range).isEmpty() ? rangeReplies_[range]
                                                          : replies_;
    const Reply reply = queue.isEmpty() ? Reply{500, {}} : queue.takeFirst();
    if (held_ > 0) {
        holding_.append({socket, reply});
        if (holding_.size() == held_)
            release();
        return;
    }
    send(socket, reply);
}

void RecordingServer::send(QTcpSocket* socket, const Reply& reply) {
    if (reply.status == 0) {
        socket->abort();
        return;
    }
    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) +
                  " Reply\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" +
                  (reply.whole ? reply.body : reply.body.left(reply.body.size() / 2)));
    socket->disconnectFromHost();
}

RecordingServer::Request RecordingServer::parse(const QByteArray& raw) {
    Request r;
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    QList<QByteArray> lines = raw.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
    r.method = requestLine.value(0);
    r.target = requestLine.value(1);
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    r.body = raw.mid(headerEnd + 4);
    return r;
}

QMap<QByteArray, QByteArray> RecordingServer::Request::chosenHeaders() const {
    QMap<QByteArray, QByteArray> chosen = headers;
    for (const char* transport : {"host", "connection", "content-length", "accept-encoding",
                                  "accept-language", "user-agent"})
        chosen.remove(transport);
    return chosen;
}
