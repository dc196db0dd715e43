#include "platform/sendrequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QUrl>

TransportError::TransportError(const QString& message, const QString& detail)
    : std::runtime_error(message.toUtf8().toStdString()), m_detail(detail) {}

namespace {

constexpr int TransferTimeoutMs = 60 * 1000;

QPointer<QNetworkAccessManager>& instance() {
    static QPointer<QNetworkAccessManager> held;
    return held;
}

QNetworkAccessManager* manager() {
    if (!instance()) {
        instance() = new QNetworkAccessManager(QCoreApplication::instance());
        // Gone while the application still stands: the connections it keeps close as its thread
        // ends, and closing a TLS one needs the application.
        qAddPostRoutine([] { delete instance(); });
    }
    return instance();
}

// Origins ("https://host:port") whose last reply came over TLS in HTTP/1.1; on the manager's
// thread, as the manager itself.
QSet<QString>& http11OverTls() {
    static QSet<QString> origins;
    return origins;
}

// Origins that answered 417 to the expectation (a front that does not know it): never asked
// again in this run, whatever their protocol.
QSet<QString>& expectationRefused() {
    static QSet<QString> origins;
    return origins;
}

QString origin(const QUrl& url) {
    return url
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}

// What the manager puts on an HTTP/1.1 connection at a time: a larger body goes out in several
// writes.
constexpr qsizetype BodyChunkBytes = 16 * 1024;

void rememberProtocol(const QNetworkReply& reply) {
    if (reply.url().scheme() != "https" ||
        !reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return;
    const QString o = origin(reply.url());
    if (reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool() ||
        expectationRefused().contains(o))
        http11OverTls().remove(o);
    else
        http11OverTls().insert(o);
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool allowedInUrl(unsigned char c) {
    if (c <= 0x20 || c >= 0x7F)
        return false;
    return QByteArrayView("\"#<>\\^`{|}").indexOf(char(c)) < 0;
}

QNetworkRequest buildRequest(const HttpRequest& r) {
    const QUrl url = QUrl::fromEncoded(WireUrl(r.url), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw TransportError("Endereço inválido: " + QString::fromUtf8(r.url));
    QNetworkRequest request(url);
    request.setTransferTimeout(TransferTimeoutMs);
    // A redirect is a reply like any other: the caller judges its status, and the token never
    // follows it to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (r.kind != RequestKind::Public)
        request.setRawHeader("apikey", r.apiKey.toUtf8());
    if (r.kind == RequestKind::Rest || r.kind == RequestKind::Storage)
        request.setRawHeader("Authorization", "Bearer " + r.token.toUtf8());
    if (r.kind == RequestKind::Storage) {
        request.setRawHeader("Content-Type", "application/octet-stream");
    } else {
        request.setRawHeader("Accept", "application/json");
        if (r.method == "POST" || r.method == "PATCH")
            request.setRawHeader("Content-Type", "application/json");
    }
    for (const auto& [name, value] : r.extraHeaders)
        request.setRawHeader(name, value);
    // The system holds each write after the first until the server acknowledges what came
    // before, which a server delays by up to 40 ms: over TLS in HTTP/1.1 every save of a body
    // larger than one write waited that long. A server asked to expect the body answers
    // "100 Continue" as soon as it reads the head, and that answer carries the
    // acknowledgement. The manager does not wait for it: it sends the body at once and passes
    // over the interim answer. HTTP/2 puts its frames out together and is not asked; nor is a
    // server whose protocol no reply has shown yet, nor one that refused the expectation.
    if (r.body.size() > BodyChunkBytes && http11OverTls().contains(origin(url)))
        request.setRawHeader("Expect", "100-continue");
    return request;
}

QNetworkReply* start(const HttpRequest& r, const QNetworkRequest& request) {
    if (r.bodyFrom)
        return r.method == "POST" ? manager()->post(request, r.bodyFrom)
                                  : manager()->sendCustomRequest(request, r.method, r.bodyFrom);
    if (r.method == "GET")
        return manager()->get(request);
    if (r.method == "DELETE" && r.body.isEmpty())
        return manager()->deleteResource(request);
    if (r.method == "POST")
        return manager()->post(request, r.body);
    return manager()->sendCustomRequest(request, r.method, r.body);
}

// A reply that has its status yet ended on a network fault lost the rest of its body.
bool cutOff(QNetworkReply::NetworkError error) {
    return (error > QNetworkReply::NoError && error <= QNetworkReply::UnknownNetworkError) ||
           error == QNetworkReply::ProtocolFailure;
}

} // namespace

QByteArray WireUrl(const QByteArray& url) {
    QByteArray out;
    out.reserve(url.size());
    for (qsizetype k = 0; k < url.size(); ++k) {
        const auto c = static_cast<unsigned char>(url[k]);
        const bool escape =
            c == '%' && (k + 2 >= url.size() || !isHexDigit(url[k + 1]) || !isHexDigit(url[k + 2]));
        if (allowedInUrl(c) && !escape) {
            out += char(c);
        } else {
            out += '%';
            out += QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        }
    }
    return out;
}

// The largest reply held in memory; a longer one is abandoned as it arrives (TransportError).
// Files written to replyTo are not held and have no such limit.
constexpr qint64 kMaxHeldReply = 64LL * 1024 * 1024;

struct PendingRequest::State {
    HttpRequest request;
    QNetworkReply* reply = nullptr;
    bool expected = false; // the reply's request asked the server to expect its body
    // Only read, never ignored: the handshake fails and the reason goes to the user.
    QList<QSslError> sslErrors;
    QIODevice* replyTo = nullptr;
    QString writeError; // replyTo's, which ended the transfer
    bool tooLarge = false;

    bool passedOn() const {
        return replyTo && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

    // A reply held in memory is counted as it arrives (or refused at once when its announced
    // size is already too large): a server that answers without end would fill the memory and
    // hold the window still meanwhile.
    void checkSize() {
        if (tooLarge || passedOn())
            return;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced <= kMaxHeldReply && reply->bytesAvailable() <= kMaxHeldReply)
            return;
        tooLarge = true;
        reply->abort();
    }

    // What has come of a 200 reply goes on to replyTo.
    void passOn() {
        if (!replyTo || !writeError.isEmpty() ||
            reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            return;
        const QByteArray chunk = reply->readAll();
        if (replyTo->write(chunk) == chunk.size())
            return;
        writeError = replyTo->errorString();
        reply->abort();
    }

    void send() {
        const QNetworkRequest built = buildRequest(request);
        expected = built.hasRawHeader("Expect");
        reply = start(request, built);
        State* state = this;
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [state](const QList<QSslError>& errors) { state->sslErrors = errors; });
        QObject::connect(reply, &QNetworkReply::finished, reply, [state] { state->finished(); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                         [state] { state->checkSize(); });
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] { state->checkSize(); });
        if (replyTo)
            QObject::connect(reply, &QNetworkReply::readyRead, reply, [state] { state->passOn(); });
    }

    // A front that does not know the expectation answers 417 and drops the body: the request
    // goes once more without it, and its origin is not asked again in this run, so a save ends
    // on the server's answer to the request itself.
    void finished() {
        rememberProtocol(*reply);
        if (!expected || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 417)
            return;
        expectationRefused().insert(origin(reply->url()));
        http11OverTls().remove(origin(reply->url()));
        reply->disconnect(reply);
        reply->deleteLater();
        send();
    }
};

PendingRequest::PendingRequest(const HttpRequest& r) : state_(std::make_unique<State>()) {
    state_->request = r;
    state_->replyTo = r.replyTo;
    state_->send();
}

PendingRequest::PendingRequest(PendingRequest&&) noexcept = default;

PendingRequest& PendingRequest::operator=(PendingRequest&& other) noexcept {
    // The request this one held is cancelled as it goes.
    const PendingRequest held(std::move(*this));
    state_ = std::move(other.state_);
    return *this;
}

PendingRequest::~PendingRequest() {
    if (!state_)
        return;
    // Only the connections made here, whose state goes now; the manager keeps its own.
    QNetworkReply* reply = state_->reply;
    reply->disconnect(reply);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

RestResponse PendingRequest::wait() {
    // A reply may end in a resend (State::finished), which is waited for in turn.
    while (!state_->reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(state_->reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    QNetworkReply* reply = state_->reply;
    if (state_->tooLarge)
        throw TransportError("A resposta do servidor passou de 64 MB e foi recusada.");
    state_->passOn();
    if (!state_->writeError.isEmpty())
        throw std::runtime_error(state_->writeError.toStdString());
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || cutOff(reply->error()))
        throw TransportErrorFor(reply->error(), reply->errorString(), state_->sslErrors);
    // A success the toolkit ended with an error of its own (a compressed body past its limit of
    // inflation, a body it could not decode) has lost its body; a 4xx or 5xx always comes with
    // the toolkit's error for that status.
    if (status.toInt() < 400 && reply->error() != QNetworkReply::NoError)
        throw TransportError("A resposta do servidor chegou ilegível e foi recusada.",
                             reply->errorString());
    return {status.toInt(), reply->readAll()};
}

bool PendingRequest::isFinished() const {
    return state_->reply->isFinished();
}

std::optional<ReplyHead> PendingRequest::head() const {
    const QNetworkReply* reply = state_->reply;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || (state_->expected && status.toInt() == 417))
        return std::nullopt;
    return ReplyHead{status.toInt(), reply->rawHeader("Content-Range")};
}

RestResponse SendRequest(const HttpRequest& r) {
    return PendingRequest(r).wait();
}

namespace {

// The first certificate fault a user can act on, in the user's words; empty when none is.
QString CertificateFault(const QList<QSslError>& errors) {
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            return "O certificado não foi emitido por uma autoridade confiável.";
        case QSslError::HostNameMismatch:
            return "O certificado é de outro endereço.";
        case QSslError::CertificateExpired:
            return "O certificado está vencido.";
        default:
            break;
        }
    }
    return {};
}

} // namespace

TransportError TransportErrorFor(QNetworkReply::NetworkError error, const QString& qtText,
                                 const QList<QSslError>& sslErrors) {
    const QString secure = "Não foi possível estabelecer uma conexão segura com o servidor.";
    const QString fault = CertificateFault(sslErrors);
    if (!fault.isEmpty())
        return TransportError(secure + "\n" + fault, qtText);
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return TransportError("O servidor recusou a conexão.", qtText);
    case QNetworkReply::HostNotFoundError:
        return TransportError("Servidor não encontrado.", qtText);
    case QNetworkReply::SslHandshakeFailedError:
        return TransportError(secure, qtText);
    // The transfer timeout ends a reply as cancelled; nothing else cancels one.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return TransportError(
            QString("O servidor não respondeu em %1 segundos.").arg(TransferTimeoutMs / 1000),
            qtText);
    default:
        return TransportError(qtText);
    }
}
