#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A small synchronous HTTP client for tests against the running stand-in. Paths and queries are
// sent exactly as given (no re-encoding), so tests control the bytes on the wire.
class StandinHttp {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Reply {
        int status = 0; // 0 when no HTTP reply arrived
        QByteArray body;
        Headers headers;
        QString error; // transport error text, empty when a reply arrived

        QByteArray header(const QByteArray& name) const; // case-insensitive, empty when absent
        QJsonDocument json() const;
    };

    StandinHttp();
    // Against another stand-in process than the fixture's (a test that starts its own).
    StandinHttp(QByteArray baseUrl, QByteArray anonKey)
        : baseUrl_(std::move(baseUrl)), anonKey_(std::move(anonKey)) {}

    // False when the fixture did not start a stand-in (it is not built yet).
    bool available() const { return !baseUrl_.isEmpty(); }
    QByteArray baseUrl() const { return baseUrl_; }
    QByteArray anonKey() const { return anonKey_; }

    // Sends method + path ("/rest/v1/x?a=eq.1") with the anon key in "apikey" (unless headers
    // already name "apikey"), plus the given headers and body. A body without a Content-Type
    // header goes as JSON.
    Reply send(const QByteArray& method, const QByteArray& pathAndQuery,
               const Headers& headers = {}, const QByteArray& body = {}) const;

    // REST or storage request with "Authorization: Bearer <token>".
    Reply withToken(const QByteArray& method, const QByteArray& pathAndQuery, const QString& token,
                    const QByteArray& body = {}, Headers headers = {}) const;

    // The access token of a password sign-in, empty when refused.
    QString signIn(const QString& email, const QString& password) const;

    // A new account with a unique e-mail and the given roles, signed in.
    struct Account {
        QString id;
        QString token; // empty when the sign-in was refused
    };
    Account newSignedInAccount(const QString& username, const QStringList& roles) const;

    // A new account (with its users row) holding the given roles; returns its id. Made through
    // the fixture's auth administration, the roles granted as the database superuser.
    static QString createUser(const QString& email, const QString& password,
                              const QString& username, const QStringList& roles);

    // POST /auth/v1/admin/users with the service key: a confirmed account with a password and
    // its users row named username; its id, empty when refused.
    QString adminCreateUser(const QString& email, const QString& password,
                            const QString& username) const;
    // The data folder's service key (secrets/service_key).
    static QByteArray serviceKey();
    // The confirmation links the fixture's stand-in wrote into its mail folder for an address,
    // as paths with their query ("/auth/v1/verify?token=...").
    static QList<QByteArray> confirmationLinks(const QString& to);

    // A signed token with the given claims, made with the data folder's secret (for expired,
    // anonymous or forged tokens).
    static QString makeToken(const QJsonDocument& claims, const QByteArray& secret);
    static QByteArray jwtSecret();

    // The head of a request written byte for byte: request line, Host, the anon key and the
    // bearer token, each line ended; the caller adds its own header lines and the blank line.
    QByteArray rawHead(const QByteArray& method, const QByteArray& pathAndQuery,
                       const QString& token) const;
    // Writes raw bytes on a fresh connection and returns everything read until the server
    // closes it or timeoutMs passes.
    QByteArray rawExchange(const QByteArray& bytes, int timeoutMs = 5000) const;
    // rawExchange read as one HTTP reply (send "Connection: close" so the server ends it).
    Reply sendRaw(const QByteArray& bytes, int timeoutMs = 5000) const;

private:
    QByteArray baseUrl_;
    QByteArray anonKey_;
};
