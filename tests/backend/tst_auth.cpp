#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinhttp.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTest>
#include <QUuid>

// Password sign-in, sign-up and recovery over HTTP, and how accounts get their roles: a new
// sign-up reaches no clinic data until an Admin grants it a role.
class TestAuth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signIn_data();
    void signIn();
    void tokenIsSignedWithTheCallersClaims();
    void signUp_data();
    void signUp();
    void signUpMetadataNestedTooDeep();
    void newAccountWaitsForARoleGrantedByAnAdmin();
    void recover_data();
    void recover();

private:
    static QString uniqueEmail() {
        return QUuid::createUuid().toString(QUuid::WithoutBraces) + "@auth.test";
    }
    static QByteArray json(const QJsonObject& object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    StandinHttp::Reply post(const QByteArray& path, const QByteArray& body) const {
        return http.send("POST", path, {{"Accept", "application/json"}}, body);
    }

    StandinHttp http;
    PgSession db;
    const QString password = "senha correta";
    QString email;
    QString userId;
    QString inactiveEmail;
    QString inactiveId;
};

void TestAuth::initTestCase() {
    QVERIFY(http.available());
    email = uniqueEmail();
    userId = StandinHttp::createUser(email, password, "Autenticação", {"Recepção"});
    inactiveEmail = uniqueEmail();
    inactiveId = StandinHttp::createUser(inactiveEmail, password, "Inativo", {"Recepção"});
    db.scalar("update users set ativo = false where id = $1 returning id", {inactiveId});
}

void TestAuth::signIn_data() {
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("id"); // of the account signed in

    const QByteArray query = "grant_type=password";
    const auto refused = [&](const char* name, const QByteArray& q, const QByteArray& body,
                             const char* errorCode) {
        QTest::newRow(name) << q << body << 400 << errorCode << "";
    };
    QTest::newRow("right password")
        << query << json({{"email", email}, {"password", password}}) << 200 << "" << userId;
    // Being set inactive closes the clinic's data, not the sign-in.
    QTest::newRow("inactive user")
        << query << json({{"email", inactiveEmail}, {"password", password}}) << 200 << ""
        << inactiveId;
    refused("wrong password", query, json({{"email", email}, {"password", "senha errada"}}),
            "invalid_credentials");
    refused("password differing in case", query,
            json({{"email", email}, {"password", password.toUpper()}}), "invalid_credentials");
    refused("unknown e-mail", query, json({{"email", uniqueEmail()}, {"password", password}}),
            "invalid_credentials");
    refused("quote in the e-mail", query,
            json({{"email", "x' or '1'='1"}, {"password", "x' or '1'='1"}}), "invalid_credentials");
    refused("no password", query, json({{"email", email}}), "validation_failed");
    refused("zero byte after the password", query,
            json({{"email", email}, {"password", password + QChar(0) + "x"}}), "validation_failed");
    refused("body not JSON", query, "email=a&password=b", "bad_json");
    refused("other grant", "grant_type=refresh_token",
            json({{"email", email}, {"password", password}}), "validation_failed");
}

void TestAuth::signIn() {
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, id);

    const auto reply = post("/auth/v1/token?" + query, body);
    QCOMPARE(reply.status, status);
    const QJsonObject object = reply.json().object();
    if (status == 200) {
        QVERIFY(!object.value("access_token").toString().isEmpty());
        QCOMPARE(object.value("token_type").toString(), "bearer");
        QCOMPARE(object.value("user").toObject().value("id").toString(), id);
    } else {
        QCOMPARE(object.value("error_code").toString(), errorCode);
        QVERIFY(!object.contains("access_token"));
    }
}

void TestAuth::tokenIsSignedWithTheCallersClaims() {
    const QString token = http.signIn(email, password);
    const QStringList parts = token.split('.');
    QCOMPARE(parts.size(), 3);
    const QByteArray input = (parts[0] + '.' + parts[1]).toLatin1();
    const QByteArray signature = QByteArray::fromBase64(
        parts[2].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QCOMPARE(QMessageAuthenticationCode::hash(input, StandinHttp::jwtSecret(),
                                              QCryptographicHash::Sha256),
             signature);
    const auto decode = [](const QString& part) {
        return QJsonDocument::fromJson(
                   QByteArray::fromBase64(part.toLatin1(), QByteArray::Base64UrlEncoding |
                                                               QByteArray::OmitTrailingEquals))
            .object();
    };
    QCOMPARE(decode(parts[0]).value("alg").toString(), "HS256");
    const QJsonObject claims = decode(parts[1]);
    QCOMPARE(claims.value("sub").toString(), userId);
    QCOMPARE(claims.value("role").toString(), "authenticated");
    QCOMPARE(claims.value("aud").toString(), "authenticated");
    QCOMPARE(claims.value("email").toString(), email);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 exp = qint64(claims.value("exp").toDouble());
    QVERIFY2(exp > now + 3000 && exp <= now + 3700, qPrintable(QString::number(exp - now)));

    // The database sees the token's subject as the caller.
    const auto own =
        http.withToken("GET", "/rest/v1/users?select=id,username&id=eq." + userId.toUtf8(), token);
    QCOMPARE(own.status, 200);
    QCOMPARE(own.json().array().first().toObject().value("username").toString(), "Autenticação");
}

void TestAuth::signUp_data() {
    QTest::addColumn<QString>("signUpEmail");
    QTest::addColumn<QString>("signUpPassword");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");

    QTest::newRow("new account") << uniqueEmail() << "123456" << 200 << "";
    QTest::newRow("e-mail taken") << email << "outra senha" << 422 << "user_already_exists";
    QTest::newRow("e-mail taken, other case")
        << email.toUpper() << "outra senha" << 422 << "user_already_exists";
    QTest::newRow("password of five") << uniqueEmail() << "12345" << 422 << "weak_password";
    QTest::newRow("no e-mail") << ""
                               << "123456" << 400 << "validation_failed";
}

void TestAuth::signUp() {
    QFETCH(QString, signUpEmail);
    QFETCH(QString, signUpPassword);
    QFETCH(int, status);
    QFETCH(QString, errorCode);

    const auto reply =
        post("/auth/v1/signup",
             json({{"email", signUpEmail},
                   {"password", signUpPassword},
                   {"data", QJsonObject{{"username", "Novo Usuário"}, {"email", signUpEmail}}}}));
    QCOMPARE(reply.status, status);
    if (status != 200) {
        QCOMPARE(reply.json().object().value("error_code").toString(), errorCode);
        return;
    }
    const QString id = reply.json().object().value("id").toString();
    QVERIFY(!QUuid::fromString(id).isNull());
    // The account's users row, from the metadata, and a working password.
    QCOMPARE(db.scalar("select username from users where id = $1", {id}), "Novo Usuário");
    QVERIFY(!http.signIn(signUpEmail, signUpPassword).isEmpty());
}

// Metadata nested deeper than any account needs is refused before it is copied: copying it
// would exhaust the request thread's stack and end the whole server.
void TestAuth::signUpMetadataNestedTooDeep() {
    const int depth = 100000;
    const QByteArray body = R"({"email":")" + uniqueEmail().toUtf8() +
                            R"(","password":"123456","data":{"a":)" + QByteArray(depth, '[') +
                            QByteArray(depth, ']') + "}}";
    const auto reply = post("/auth/v1/signup", body);
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.json().object().value("error_code").toString(), "bad_json");
    QVERIFY(!http.signIn(email, password).isEmpty());
}

void TestAuth::newAccountWaitsForARoleGrantedByAnAdmin() {
    const QString newEmail = uniqueEmail();
    const auto signedUp =
        post("/auth/v1/signup",
             json({{"email", newEmail},
                   {"password", "senha nova"},
                   {"data", QJsonObject{{"username", "Sem Perfil"}, {"email", newEmail}}}}));
    QCOMPARE(signedUp.status, 200);
    const QByteArray newId = signedUp.json().object().value("id").toString().toUtf8();
    const QString newToken = http.signIn(newEmail, "senha nova");
    QVERIFY(!newToken.isEmpty());

    const QString adminEmail = uniqueEmail();
    StandinHttp::createUser(adminEmail, "senha do admin", "Admin de teste", {"Admin"});
    const QString admin = http.signIn(adminEmail, "senha do admin");
    const QString recepcao = http.signIn(email, password);
    const QString pacienteId = Rows::Paciente(db).nome("Paciente " + newEmail).insert();
    const QByteArray patient = "/rest/v1/pacientes?select=id&id=eq." + pacienteId.toUtf8();
    const QByteArray grant = json({{"user_id", QString::fromUtf8(newId)}, {"role", "Médico"}});

    // Without a role: its own users row, but no clinic data, and it cannot grant itself one.
    QCOMPARE(http.withToken("GET", patient, newToken).json().array().size(), 0);
    QCOMPARE(http.withToken("GET", "/rest/v1/users?select=id&id=eq." + newId, newToken)
                 .json()
                 .array()
                 .size(),
             1);
    QCOMPARE(http.withToken("POST", "/rest/v1/user_roles", newToken, grant).status, 403);
    // A user holding another role cannot grant one either.
    QCOMPARE(http.withToken("POST", "/rest/v1/user_roles", recepcao, grant).status, 403);
    QCOMPARE(db.scalar("select count(*) from user_roles where user_id = $1", {newId}), "0");

    QCOMPARE(http.withToken("POST", "/rest/v1/user_roles", admin, grant).status, 201);
    // The same token now reaches clinic data: roles are read per request, not from the token.
    QCOMPARE(http.withToken("GET", patient, newToken).json().array().size(), 1);
}

void TestAuth::recover_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");

    QTest::newRow("known e-mail") << json({{"email", email}}) << 200;
    QTest::newRow("unknown e-mail answers alike") << json({{"email", uniqueEmail()}}) << 200;
    QTest::newRow("body not JSON") << QByteArray("{email") << 400;
}

void TestAuth::recover() {
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const auto reply = post("/auth/v1/recover", body);
    QCOMPARE(reply.status, status);
    if (status == 200)
        QCOMPARE(reply.body, "{}");
}

QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
