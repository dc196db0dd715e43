#pragma once

#include "support/standinhttp.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

// Helpers for REST tests over HTTP: requests as a signed-in caller with placeholders for the
// ids of the test's own rows, and comparisons of JSON replies.
class RestCaller {
public:
    // Signs in a new account holding the given roles (an empty list: a user nobody has
    // granted anything yet).
    explicit RestCaller(const QStringList& roles);
    // Signs in again an account that exists: a second session of the same user.
    RestCaller(const QString& email, const QString& password);

    StandinHttp::Reply call(const QByteArray& method, const QString& pathAndQuery,
                            const QString& body = {},
                            const StandinHttp::Headers& headers = {}) const;

    // A GET of more rows than the stand-in's cap, paged as a client reads it: the rows the Range
    // of `headers` names (all without one), asked again from the first row missing while a page
    // comes back full. The reply is the last page's, with every page's rows and a Content-Range
    // naming them all.
    StandinHttp::Reply readPages(const QString& pathAndQuery,
                                 StandinHttp::Headers headers = {}) const;

    // The same request written byte for byte on a fresh connection, so that the query string
    // reaches the server exactly as given (raw braces, quotes or UTF-8 included); each of
    // `headers` is a line of its own, a name given twice twice.
    StandinHttp::Reply raw(const QByteArray& method, const QByteArray& pathAndQuery,
                           const QByteArray& body = {},
                           const StandinHttp::Headers& headers = {}) const;

    QString id() const { return id_; }
    QString token() const { return token_; }

private:
    QString id_;
    QString token_;
};

// Text with {name} placeholders filled from a table of values.
QString fillIn(QString text, const QHash<QString, QString>& values);

// The JSON of a reply body, or of an expected text in a case table.
QJsonValue jsonOf(const QByteArray& text);

// Expected is contained in actual: objects need the expected members (more may follow), arrays
// the same length with each element contained, scalars equality. Returns the first difference,
// empty when contained.
QString jsonDifference(const QJsonValue& expected, const QJsonValue& actual,
                       const QString& where = "$");

// The REST error object: exactly code, details, hint and message, with the given code. Returns
// what is wrong, empty when the body is such an object.
QString errorBodyProblem(const QByteArray& body, const QString& code);

// The test's text form of a HTTP exchange, for failure messages.
QString describe(const StandinHttp::Reply& reply);
