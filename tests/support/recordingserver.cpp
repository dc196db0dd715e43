#include "support/recordingserver.h"

#include "core/leitura.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>

namespace {

// A certificate for 127.0.0.1 and its key, made once per test process by the openssl tool,
// its authority added to what this process trusts: verification stays on.
QSslConfiguration ConfiguracaoDoServidor() {
    static const QSslConfiguration feita = [] {
        QTemporaryDir pasta;
        QProcess openssl;
        openssl.setWorkingDirectory(pasta.path());
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                  "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", "chave.pem", "-out", "certificado.pem"});
        if (!openssl.waitForFinished() || openssl.exitCode() != 0)
            qFatal("openssl could not make the test certificate: %s",
                   openssl.readAllStandardError().constData());
        const QList<QSslCertificate> certificados =
            QSslCertificate::fromPath(pasta.filePath("certificado.pem"));
        QFile chave(pasta.filePath("chave.pem"));
        chave.open(QIODevice::ReadOnly);
        QSslConfiguration confiada = QSslConfiguration::defaultConfiguration();
        confiada.addCaCertificates(certificados);
        QSslConfiguration::setDefaultConfiguration(confiada);
        QSslConfiguration servidor = QSslConfiguration::defaultConfiguration();
        servidor.setLocalCertificate(certificados.value(0));
        servidor.setPrivateKey(QSslKey(chave.readAll(), QSsl::Ec));
        return servidor;
    }();
    return feita;
}

// A page sent ahead of a read's first reply: from one row before an edge of the presumed cap.
bool adiante(const QByteArray& range) {
    const QList<QByteArray> limites = range.split('-');
    if (limites.size() != 2)
        return false;
    const qint64 primeira = limites[0].toLongLong();
    return primeira > 0 && limites[1].toLongLong() - primeira + 1 == TetoPresumido;
}

} // namespace

RecordingServer::RecordingServer(Transporte transporte) {
    if (transporte == Transporte::Tls) {
        auto tls = std::make_unique<QSslServer>();
        tls->setSslConfiguration(ConfiguracaoDoServidor());
        server_ = std::move(tls);
    } else {
        server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(QHostAddress::LocalHost);
    // Over TLS a connection is pending once its handshake is done, after newConnection.
    const auto aceitar = [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    };
    connect(server_.get(), &QTcpServer::newConnection, this, aceitar);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, aceitar);
}

QString RecordingServer::url() const {
    const bool tls = qobject_cast<const QSslServer*>(server_.get()) != nullptr;
    return QString("%1://127.0.0.1:%2").arg(tls ? "https" : "http").arg(server_->serverPort());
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

void RecordingServer::answerTarget(const QByteArray& fragment, int status, const QByteArray& body) {
    targetReplies_.append({fragment, {status, body}});
}

void RecordingServer::answerBody(const QByteArray& fragment, int status, const QByteArray& body) {
    bodyReplies_.append({fragment, {status, body}});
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
    const Request request = parse(buffer);
    const QByteArray range = request.headers.value("range");
    if (request.method == "GET" && adiante(range) && rangeReplies_.value(range).isEmpty()) {
        aheadRequests.append(pending_.take(socket));
        send(socket, {200, "[]"});
        return;
    }
    requests.append(pending_.take(socket));
    // Only reads take a reply queued for their path: a write to the same table comes in its turn.
    // A target without a query ("rpc/clinic_zone") is its path whole.
    const QByteArray path =
        request.method == "GET" ? request.target.split('?').first() : QByteArray();
    auto& queue = !pathReplies_.value(path).isEmpty()     ? pathReplies_[path]
                  : !rangeReplies_.value(range).isEmpty() ? rangeReplies_[range]
                                                          : replies_;
    // Every sign-in reads the clinic's zone beside its other reads: a test that does not name it
    // gets the default one, and the replies it queued stay for the reads they were meant for.
    const bool zonaPadrao =
        path == "/rest/v1/rpc/clinic_zone" && pathReplies_.value(path).isEmpty();
    const auto porAlvo =
        std::find_if(targetReplies_.begin(), targetReplies_.end(), [&](const auto& resposta) {
            return request.method == "GET" && request.target.contains(resposta.first);
        });
    const auto porCorpo =
        std::find_if(bodyReplies_.begin(), bodyReplies_.end(), [&](const auto& resposta) {
            return request.method != "GET" && request.body.contains(resposta.first);
        });
    Reply reply{500, {}};
    if (porAlvo != targetReplies_.end()) {
        reply = porAlvo->second;
        targetReplies_.erase(porAlvo);
    } else if (porCorpo != bodyReplies_.end()) {
        reply = porCorpo->second;
        bodyReplies_.erase(porCorpo);
    } else if (zonaPadrao) {
        reply = {200, R"("America/Sao_Paulo")"};
    } else if (!queue.isEmpty()) {
        reply = queue.takeFirst();
    }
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
