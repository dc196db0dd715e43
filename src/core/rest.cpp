#include "core/rest.h"

#include "core/backendbaseurl.h"
#include "core/signinstate.h"

#include <QStringList>
#include <QUrl>

namespace {

const HttpHeaders ReturnRepresentation = {{"Prefer", "return=representation"}};

HttpRequest makeRequest(RequestKind kind, const QByteArray& method, const QString& path,
                        const QByteArray& body, const HttpHeaders& extraHeaders) {
    HttpRequest request;
    request.kind = kind;
    request.method = method;
    request.url = (BackendBase() + path).toUtf8();
    request.apiKey = signinstate::API_KEY;
    request.token = signinstate::TOKEN;
    request.extraHeaders = extraHeaders;
    request.body = body;
    return request;
}

RestResponse send(RequestKind kind, const QByteArray& method, const QString& path,
                  const QByteArray& body, const HttpHeaders& extraHeaders) {
    return SendRequest(makeRequest(kind, method, path, body, extraHeaders));
}

// A REST request sent now, its reply taken later.
PendingRequest startRest(const QByteArray& method, const QString& pathAndQuery,
                         const QByteArray& body, const HttpHeaders& extraHeaders) {
    return PendingRequest(
        makeRequest(RequestKind::Rest, method, "/rest/v1/" + pathAndQuery, body, extraHeaders));
}

RestResponse rest(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body,
                  bool returnRepresentation, HttpHeaders extraHeaders = {}) {
    if (returnRepresentation)
        extraHeaders += ReturnRepresentation;
    return startRest(method, pathAndQuery, body, extraHeaders).wait();
}

QString encodedObjectPath(const QString& objectPath) {
    QStringList segments;
    for (const QString& segment : objectPath.split('/'))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return "/storage/v1/object/" + segments.join('/');
}

RestResponse storage(const QByteArray& method, const QString& objectPath,
                     QIODevice* bodyFrom = nullptr, QIODevice* replyTo = nullptr) {
    HttpRequest r =
        makeRequest(RequestKind::Storage, method, encodedObjectPath(objectPath), {}, {});
    r.bodyFrom = bodyFrom;
    r.replyTo = replyTo;
    return SendRequest(r);
}

} // namespace

QString BackendBase() {
    const auto base = BackendBaseUrl(signinstate::CONFIG_URL, signinstate::CONFIG_DOMAIN);
    if (!base)
        throw TransportError(InvalidBackendUrlMessage);
    return *base;
}

RestResponse RestGet(const QString& pathAndQuery, const HttpHeaders& extraHeaders) {
    return rest("GET", pathAndQuery, {}, false, extraHeaders);
}

PendingRequest StartRestGet(const QString& pathAndQuery, const HttpHeaders& extraHeaders) {
    return startRest("GET", pathAndQuery, {}, extraHeaders);
}

RestResponse RestPost(const QString& pathAndQuery, const QByteArray& body,
                      bool returnRepresentation, const HttpHeaders& extraHeaders) {
    return rest("POST", pathAndQuery, body, returnRepresentation, extraHeaders);
}

PendingRequest StartRestPost(const QString& pathAndQuery, const QByteArray& body,
                             const HttpHeaders& extraHeaders) {
    return startRest("POST", pathAndQuery, body, extraHeaders);
}

RestResponse RestPatch(const QString& pathAndQuery, const QByteArray& body,
                       bool returnRepresentation) {
    return rest("PATCH", pathAndQuery, body, returnRepresentation);
}

RestResponse RestDelete(const QString& pathAndQuery, bool returnRepresentation) {
    return rest("DELETE", pathAndQuery, {}, returnRepresentation);
}

RestResponse AuthPost(const QString& pathAndQuery, const QByteArray& body,
                      const HttpHeaders& extraHeaders) {
    return send(RequestKind::Auth, "POST", "/auth/v1/" + pathAndQuery, body, extraHeaders);
}

RestResponse StorageUpload(const QString& objectPath, QIODevice* file) {
    return storage("POST", objectPath, file);
}

RestResponse StorageDownload(const QString& objectPath, QIODevice* file) {
    return storage("GET", objectPath, nullptr, file);
}

RestResponse StorageDelete(const QString& objectPath) {
    return storage("DELETE", objectPath);
}
