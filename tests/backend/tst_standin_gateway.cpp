#include "support/programadetestes.h"
#include "support/standinhttp.h"

#include <QDateTime>
#include <QJsonObject>
#include <QTest>

namespace tst_standin_gateway {

// The checks in front of every service: the public key in "apikey" on every request, and a
// valid signed token on REST and storage requests. A web page's browser asks first, without
// key, what it may send, and is told as the hosted gateway tells it.
class TestStandinGateway : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void apiKey_data();
    void apiKey();
    void bearer_data();
    void bearer();
    void webPage_data();
    void webPage();
    void keyWithALineBreak();

private:
    StandinHttp http;
    QString userId;
    QString token;
};

void TestStandinGateway::initTestCase() {
    QVERIFY(http.available());
    const auto account = http.newSignedInAccount("Portão", {"Recepção"});
    userId = account.id;
    token = account.token;
    QVERIFY(!token.isEmpty());
}

void TestStandinGateway::apiKey_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("keyHeader"); // the whole header line, or empty for none
    QTest::addColumn<QByteArray>("message");

    const QByteArray key = http.anonKey();
    const struct {
        const char* name;
        QByteArray method;
        QByteArray path;
    } endpoints[] = {
        {"rest", "GET", "/rest/v1/pacientes?select=id"},
        {"rpc", "POST", "/rest/v1/rpc/produtos_vencidos"},
        {"sign-in", "POST", "/auth/v1/token?grant_type=password"},
        {"sign-up", "POST", "/auth/v1/signup"},
        {"recover", "POST", "/auth/v1/recover"},
        {"upload", "POST", "/storage/v1/object/exames/1/a.pdf"},
        {"download", "GET", "/storage/v1/object/authenticated/exames/1/a.pdf"},
        {"storage delete", "DELETE", "/storage/v1/object/exames/1/a.pdf"},
    };
    const struct {
        const char* name;
        QByteArray header;
        QByteArray message;
    } keys[] = {
        {"no key", "", "No API key found in request"},
        {"empty key", "apikey: ", "No API key found in request"},
        {"wrong key", "apikey: " + QByteArray(key.size(), 'a'), "Invalid API key"},
        {"key and more", "apikey: " + key + "x", "Invalid API key"},
        {"key cut short", "apikey: " + key.chopped(1), "Invalid API key"},
    };
    for (const auto& e : endpoints) {
        for (const auto& k : keys)
            QTest::addRow("%s, %s", e.name, k.name) << e.method << e.path << k.header << k.message;
    }
}

// Raw requests, so that a missing or empty header really is missing or empty on the wire. The
// token is valid: only the key is wrong.
void TestStandinGateway::apiKey() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, keyHeader);
    QFETCH(QByteArray, message);

    const QByteArray body = R"({"email":"a@b.c","password":"123456"})";
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!keyHeader.isEmpty())
        request += keyHeader + "\r\n";
    request += "Authorization: Bearer " + token.toUtf8() + "\r\nConnection: close\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const auto reply = http.sendRaw(request);
    QCOMPARE(reply.status, 401);
    QCOMPARE(reply.json().object().value("message").toString().toUtf8(), message);
}

void TestStandinGateway::bearer_data() {
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("refusal"); // the REST code, or its start

    const QByteArray secret = StandinHttp::jwtSecret();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto claims = [&](qint64 exp, const QString& role) {
        return QJsonDocument(QJsonObject{
            {"sub", userId}, {"role", role}, {"aud", "authenticated"}, {"exp", double(exp)}});
    };
    const auto signedWith = [&](qint64 exp, const QString& role, const QByteArray& key) {
        return "Bearer " + StandinHttp::makeToken(claims(exp, role), key).toUtf8();
    };
    const QByteArray good = signedWith(now + 600, "authenticated", secret);
    const QList<QByteArray> parts = good.mid(7).split('.');

    QTest::newRow("signed in") << "Bearer " + token.toUtf8() << true << "";
    QTest::newRow("made with the secret") << good << true << "";
    QTest::newRow("scheme in lower case") << "bearer " + good.mid(7) << true << "";
    // Without a token the request runs as the anonymous role, which reads no clinic data.
    QTest::newRow("no header") << QByteArray() << false << "42501";
    QTest::newRow("other scheme") << "Basic " + good.mid(7) << false << "PGRST";
    QTest::newRow("scheme only") << QByteArray("Bearer ") << false << "PGRST";
    QTest::newRow("not a token") << QByteArray("Bearer abc") << false << "PGRST";
    QTest::newRow("other secret") << signedWith(now + 600, "authenticated", secret + "x") << false
                                  << "PGRST";
    QTest::newRow("signature cut short") << good.chopped(2) << false << "PGRST";
    QTest::newRow("claims swapped under the signature")
        << "Bearer " + parts[0] + '.' +
               signedWith(now + 86400, "authenticated", "x").mid(7).split('.')[1] + '.' + parts[2]
        << false << "PGRST";
    QTest::newRow("expired") << signedWith(now - 5, "authenticated", secret) << false << "PGRST";
    // A role the auth service never hands out would pick a database role of its own.
    QTest::newRow("foreign role") << signedWith(now + 600, "postgres", secret) << false << "PGRST";
    const QByteArray none =
        QByteArray(R"({"alg":"none","typ":"JWT"})")
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QTest::newRow("unsigned") << "Bearer " + none + '.' + parts[1] + '.' << false << "PGRST";
}

void TestStandinGateway::bearer() {
    QFETCH(QByteArray, authorization);
    QFETCH(bool, accepted);
    QFETCH(QString, refusal);

    StandinHttp::Headers headers;
    if (!authorization.isEmpty())
        headers.append({"Authorization", authorization});
    const auto rest = http.send("GET", "/rest/v1/pacientes?select=id&limit=1", headers);
    QCOMPARE(rest.status, accepted ? 200 : 401);
    if (!accepted) {
        const QJsonObject error = rest.json().object();
        QVERIFY(error.value("code").toString().startsWith(refusal));
        QVERIFY(error.contains("message") && error.contains("details") && error.contains("hint"));
    }
    headers.append({QByteArray("Content-Type"), QByteArray("application/octet-stream")});
    const auto storage =
        http.send("GET", "/storage/v1/object/authenticated/exames/0/nenhum.pdf", headers);
    // The storage answers 400 with its own code: the object is not there for a valid caller (or
    // the anonymous role), a bad token is refused.
    QCOMPARE(storage.status, 400);
    QCOMPARE(storage.json().object().value("statusCode").toString(),
             accepted || refusal == "42501" ? "404" : "403");
}

void TestStandinGateway::webPage_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");

    for (const QByteArray& path : {QByteArray("/rest/v1/pacientes?select=id"),
                                   QByteArray("/auth/v1/token?grant_type=password"),
                                   QByteArray("/storage/v1/object/exames/1/a.pdf")})
        QTest::addRow("asks first: %s", path.constData()) << QByteArray("OPTIONS") << path << 200;
    QTest::newRow("asks first: no service")
        << QByteArray("OPTIONS") << QByteArray("/outro/v1/x") << 404;
    QTest::newRow("reads") << QByteArray("GET") << QByteArray("/rest/v1/pacientes?select=id")
                           << 200;
    QTest::newRow("is refused") << QByteArray("GET") << QByteArray("/rest/v1/nenhuma_tabela")
                                << 404;
}

// Raw requests without key, as a browser's question goes; a read carries the key and token.
void TestStandinGateway::webPage() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, status);

    QByteArray request = method + ' ' + path +
                         " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: https://clinica.example\r\n"
                         "Connection: close\r\n";
    if (method == "OPTIONS")
        request += "Access-Control-Request-Method: POST\r\n"
                   "Access-Control-Request-Headers: apikey, authorization, x-upsert\r\n";
    else
        request +=
            "apikey: " + http.anonKey() + "\r\nAuthorization: Bearer " + token.toUtf8() + "\r\n";
    const auto reply = http.sendRaw(request + "\r\n");
    QVERIFY2(reply.status == status, qPrintable(reply.error + QString::fromUtf8(reply.body)));
    QCOMPARE(reply.header("Access-Control-Allow-Origin"), QByteArray("*"));
    QCOMPARE(reply.header("Access-Control-Expose-Headers"), QByteArray("Content-Range"));
    if (method == "OPTIONS" && status == 200) {
        QVERIFY2(reply.header("Access-Control-Allow-Methods").contains("PATCH"),
                 reply.header("Access-Control-Allow-Methods").constData());
        QCOMPARE(reply.header("Access-Control-Allow-Headers"),
                 QByteArray("apikey, authorization, x-upsert"));
        QVERIFY(reply.header("Access-Control-Max-Age").toInt() > 0);
    }
}

// An object key holding an encoded line break is no key: refused as such by the storage, not
// taken for a route that does not exist.
void TestStandinGateway::keyWithALineBreak() {
    for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST"), QByteArray("DELETE")}) {
        const QByteArray path = method == "GET"
                                    ? "/storage/v1/object/authenticated/exames/1/a%0D%0Ab.pdf"
                                    : "/storage/v1/object/exames/1/a%0D%0Ab.pdf";
        const auto reply = http.withToken(method, path, token);
        QCOMPARE(reply.status, 400);
        const QJsonObject error = reply.json().object();
        QCOMPARE(error.value("statusCode").toString(), "400");
        QCOMPARE(error.value("error").toString(), "InvalidKey");
    }
}

VESMA_TEST_GUILESS_MAIN(TestStandinGateway)

} // namespace tst_standin_gateway

#include "tst_standin_gateway.moc"
