#include "support/restcheck.h"

#include "support/testbackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

RestCaller::RestCaller(const QStringList& roles) {
    const auto account = StandinHttp().newSignedInAccount(
        "REST " + QUuid::createUuid().toString(QUuid::Id128).left(8), roles);
    id_ = account.id;
    token_ = account.token;
}

RestCaller::RestCaller(const QString& email, const QString& password)
    : token_(StandinHttp().signIn(email, password)) {}

StandinHttp::Reply RestCaller::call(const QByteArray& method, const QString& pathAndQuery,
                                    const QString& body,
                                    const StandinHttp::Headers& headers) const {
    return StandinHttp().withToken(method, "/rest/v1/" + pathAndQuery.toUtf8(), token_,
                                   body.toUtf8(), headers);
}

StandinHttp::Reply RestCaller::readPages(const QString& pathAndQuery,
                                         StandinHttp::Headers headers) const {
    const int cap = TestBackend::get().maxRows;
    qsizetype range = -1;
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (headers[i].first.compare("range", Qt::CaseInsensitive) == 0)
            range = i;
    if (range < 0) {
        headers.append(QPair<QByteArray, QByteArray>("Range", "0-"));
        range = headers.size() - 1;
    }
    const QByteArray asked = headers[range].second;
    const qint64 first = asked.left(asked.indexOf('-')).toLongLong();
    const QByteArray end = asked.mid(asked.indexOf('-') + 1);
    const qint64 last = end.isEmpty() ? -1 : end.toLongLong();
    QJsonArray rows;
    StandinHttp::Reply reply;
    for (qint64 from = first;;) {
        headers[range].second = QByteArray::number(from) + '-' + end;
        reply = call("GET", pathAndQuery, {}, headers);
        if (reply.status < 200 || reply.status > 299)
            return reply;
        const QJsonArray page = jsonOf(reply.body).toArray();
        for (const QJsonValue& row : page)
            rows.append(row);
        from += page.size();
        if (page.size() < cap || (last >= 0 && from > last))
            break;
    }
    if (!rows.isEmpty()) {
        const QByteArray contentRange = reply.header("Content-Range");
        for (auto& [name, value] : reply.headers)
            if (name.compare("content-range", Qt::CaseInsensitive) == 0)
                value = QByteArray::number(first) + '-' +
                        QByteArray::number(first + rows.size() - 1) +
                        contentRange.mid(contentRange.indexOf('/'));
    }
    reply.body = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    return reply;
}

StandinHttp::Reply RestCaller::raw(const QByteArray& method, const QByteArray& pathAndQuery,
                                   const QByteArray& body,
                                   const StandinHttp::Headers& headers) const {
    const StandinHttp http;
    QByteArray head = http.rawHead(method, "/rest/v1/" + pathAndQuery, token_);
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    return http.sendRaw(head + "Content-Length: " + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n\r\n" + body);
}

QString fillIn(QString text, const QHash<QString, QString>& values) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace('{' + it.key() + '}', it.value());
    return text;
}

QJsonValue jsonOf(const QByteArray& text) {
    // Wrapped so that scalars parse too.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]");
    if (!doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().first();
}

QString jsonDifference(const QJsonValue& expected, const QJsonValue& actual, const QString& where) {
    if (expected.isObject() && actual.isObject()) {
        const QJsonObject e = expected.toObject();
        const QJsonObject a = actual.toObject();
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (!a.contains(it.key()))
                return where + "." + it.key() + " is missing";
            const QString d = jsonDifference(it.value(), a.value(it.key()), where + "." + it.key());
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    if (expected.isArray() && actual.isArray()) {
        const QJsonArray e = expected.toArray();
        const QJsonArray a = actual.toArray();
        if (e.size() != a.size())
            return where + ": " + QString::number(a.size()) + " elements instead of " +
                   QString::number(e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QString d = jsonDifference(e[i], a[i], where + "[" + QString::number(i) + "]");
            if (!d.isEmpty())
                return d;
        }
        return {};
    }
    if (expected == actual)
        return {};
    const auto text = [](const QJsonValue& v) {
        return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    };
    return where + ": " + text(actual) + " instead of " + text(expected);
}

QString errorBodyProblem(const QByteArray& body, const QString& code) {
    const QJsonValue json = jsonOf(body);
    if (!json.isObject())
        return "not a JSON object: " + QString::fromUtf8(body);
    const QJsonObject o = json.toObject();
    QStringList keys = o.keys();
    keys.sort();
    if (keys != QStringList{"code", "details", "hint", "message"})
        return "members " + keys.join(",") + ": " + QString::fromUtf8(body);
    if (o.value("code").toString() != code)
        return "code " + o.value("code").toString() + " instead of " + code;
    if (o.value("message").toString().isEmpty())
        return "no message";
    for (const char* member : {"details", "hint"}) {
        if (!o.value(member).isNull() && !o.value(member).isString())
            return QString(member) + " is neither text nor null";
    }
    return {};
}

QString describe(const StandinHttp::Reply& reply) {
    return QString::number(reply.status) + " " + QString::fromUtf8(reply.body.left(600)) +
           reply.error;
}
