#include "support/standinhttp.h"

#include "support/pgsession.h"
#include "support/testbackend.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <stdexcept>

namespace {

constexpr int kTimeoutMs = 30000;

bool hasHeader(const StandinHttp::Headers& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// One per thread: the load test sends from several threads at once.
QNetworkAccessManager& manager() {
    thread_local QNetworkAccessManager instance;
    return instance;
}

QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

} // namespace

QByteArray StandinHttp::Reply::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonDocument StandinHttp::Reply::json() const {
    return QJsonDocument::fromJson(body);
}

StandinHttp::StandinHttp()
    : baseUrl_(TestBackend::get().standinUrl.toUtf8()),
      anonKey_(TestBackend::get().anonKey.toUtf8()) {}

StandinHttp::Reply StandinHttp::send(const QByteArray& method, const QByteArray& pathAndQuery,
                                     const Headers& headers, const QByteArray& body) const {
    const QUrl url = QUrl::fromEncoded(baseUrl_ + pathAndQuery, QUrl::StrictMode);
    if (!url.isValid())
        throw std::invalid_argument("not a valid URL: " + pathAndQuery.toStdString());
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    if (!hasHeader(headers, "apikey"))
        request.setRawHeader("apikey", anonKey_);
    if (!body.isEmpty() && !hasHeader(headers, "Content-Type"))
        request.setRawHeader("Content-Type", "application/json");
    for (const auto& [key, value] : headers)
        request.setRawHeader(key, value);

    QBuffer* buffer = new QBuffer;
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    QNetworkReply* reply = manager().sendCustomRequest(request, method, buffer);
    buffer->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    Reply result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        result.headers.append(pair);
    if (result.status == 0)
        result.error = reply->errorString();
    reply->deleteLater();
    return result;
}

StandinHttp::Reply StandinHttp::withToken(const QByteArray& method, const QByteArray& pathAndQuery,
                                          const QString& token, const QByteArray& body,
                                          Headers headers) const {
    headers.append({"Authorization", "Bearer " + token.toUtf8()});
    return send(method, pathAndQuery, headers, body);
}

QString StandinHttp::signIn(const QString& email, const QString& password) const {
    const QJsonObject credentials{{"email", email}, {"password", password}};
    const Reply reply = send("POST", "/auth/v1/token?grant_type=password", {},
                             QJsonDocument(credentials).toJson(QJsonDocument::Compact));
    if (reply.status != 200)
        return {};
    return reply.json().object().value("access_token").toString();
}

StandinHttp::Account StandinHttp::newSignedInAccount(const QString& username,
                                                     const QStringList& roles) const {
    const QString email = QUuid::createUuid().toString(QUuid::WithoutBraces) + "@test.local";
    const QString password = "senha de " + email;
    Account account;
    account.id = createUser(email, password, username, roles);
    account.token = signIn(email, password);
    return account;
}

QString StandinHttp::createUser(const QString& email, const QString& password,
                                const QString& username, const QStringList& roles) {
    return PgSession().createUser(email, password, username, roles);
}

QString StandinHttp::adminCreateUser(const QString& email, const QString& password,
                                     const QString& username) const {
    const QJsonObject body{{"email", email},
                           {"password", password},
                           {"email_confirm", true},
                           {"user_metadata", QJsonObject{{"username", username}}}};
    const Reply reply =
        send("POST", "/auth/v1/admin/users", {{"Authorization", "Bearer " + serviceKey()}},
             QJsonDocument(body).toJson(QJsonDocument::Compact));
    return reply.status == 200 ? reply.json().object().value("id").toString() : QString();
}

QByteArray StandinHttp::serviceKey() {
    QFile file(TestBackend::get().dataFolder + "/secrets/service_key");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the data folder's service key cannot be read");
    return file.readAll().trimmed();
}

QList<QByteArray> StandinHttp::confirmationLinks(const QString& to) {
    QList<QByteArray> links;
    const QDir mail(TestBackend::get().dataFolder + "/mail");
    for (const QString& name : mail.entryList({"*.eml"}, QDir::Files)) {
        QFile file(mail.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        if (!text.startsWith("To: " + to + "\r\n"))
            continue;
        const QRegularExpressionMatch link =
            QRegularExpression(R"(http://\S+/auth/v1/verify\?\S+)").match(text);
        if (link.hasMatch())
            links << QUrl(link.captured(0))
                         .toString(QUrl::RemoveScheme | QUrl::RemoveAuthority)
                         .toUtf8();
    }
    return links;
}

QByteArray StandinHttp::jwtSecret() {
    QFile file(TestBackend::get().dataFolder + "/secrets/jwt_secret");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the data folder's token secret cannot be read");
    return file.readAll().trimmed();
}

QString StandinHttp::makeToken(const QJsonDocument& claims, const QByteArray& secret) {
    const QByteArray input = base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." +
                             base64Url(claims.toJson(QJsonDocument::Compact));
    const QByteArray signature =
        QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(input + "." + base64Url(signature));
}

QByteArray StandinHttp::rawHead(const QByteArray& method, const QByteArray& pathAndQuery,
                                const QString& token) const {
    return method + ' ' + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\napikey: " + anonKey_ +
           "\r\nAuthorization: Bearer " + token.toUtf8() + "\r\n";
}

QByteArray StandinHttp::rawExchange(const QByteArray& bytes, int timeoutMs) const {
    const QUrl url = QUrl::fromEncoded(baseUrl_);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(bytes);
    socket.waitForBytesWritten(timeoutMs);
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed()))))
            answer += socket.readAll();
    }
    answer += socket.readAll();
    return answer;
}

StandinHttp::Reply StandinHttp::sendRaw(const QByteArray& bytes, int timeoutMs) const {
    const QByteArray answer = rawExchange(bytes, timeoutMs);
    Reply reply;
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    const QList<QByteArray> lines = answer.left(headEnd).split('\n');
    const QList<QByteArray> statusLine = lines.value(0).split(' ');
    if (headEnd < 0 || statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1.")) {
        reply.error = "no HTTP reply: " + QString::fromUtf8(answer.left(200));
        return reply;
    }
    reply.status = statusLine[1].toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            reply.headers.append(
                {lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    reply.body = answer.mid(headEnd + 4);
    return reply;
}
