#include "support/ownstandin.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinhttp.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QUuid>

namespace tst_auth {

// A clinic's sign-in limits, 30 at once from an address and 30 wrong passwords into an account,
// but earned back at 30 a day instead of every five minutes: each sign-in checks a bcrypt hash,
// and on a loaded machine 30 of them may take the ten seconds that earn a token back, which
// would let one more through the counts these tests make.
const QByteArrayList LimitesDaClinica{"auth_sign_ins=30/86400", "auth_burst=30"};

// Password sign-in, sign-up and recovery over HTTP, and how accounts get their roles: a new
// sign-up waits for the confirmation of its e-mail, and reaches no clinic data until an Admin
// grants it a role, which only a confirmed account takes.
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
    void passwordLength_data();
    void passwordLength();
    void longerPasswordMatchesNothing();
    void everyHashAtOneCost();
    void administrationNeedsTheServiceKey();
    void signInsLimitedPerAddress();
    void guessesFromManyAddressesStopAtTheAccount();
    void guessesThroughTheProxyLockNoDesk();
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
    StandinHttp::Reply signUpAs(const QString& who, const QString& secret,
                                const QString& name = "Novo Usuário") const {
        return post("/auth/v1/signup",
                    json({{"email", who},
                          {"password", secret},
                          {"data", QJsonObject{{"username", name}, {"email", who}}}}));
    }
    int signInOn(QTcpSocket& socket, const QByteArray& body,
                 const QByteArray& headerLines = {}) const;
    int signInFrom(const char* source, int port, const QByteArray& body,
                   const QByteArray& headerLines = {}) const;
    static QString hashOf(PgSession& db, const QString& who) {
        return db.scalar("select encrypted_password from auth.users where email = $1", {who});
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
    QString fullWidth = email;
    fullWidth[0] = QChar(fullWidth.at(0).unicode() + 0xfee0); // its full-width form
    QTest::newRow("full-width letter names the same account")
        << query << json({{"email", fullWidth}, {"password", password}}) << 200 << "" << userId;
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

    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("account"); // the address the account is kept under, when one is

    const QString taken = email;
    const QString fresh = uniqueEmail();
    QTest::newRow("new account") << fresh << "123456" << 200 << ""
                                 << "Novo Usuário" << fresh;
    // Answered as a new one: the reply tells nobody which addresses have accounts.
    QTest::newRow("e-mail taken") << taken << "outra senha" << 200 << ""
                                  << "Novo Usuário" << taken;
    QTest::newRow("e-mail taken, other case") << taken.toUpper() << "outra senha" << 200 << ""
                                              << "Novo Usuário" << taken;
    // Full-width letters and blanks around fold to the address they stand for.
    QString fullWidth = taken;
    fullWidth[0] = QChar(fullWidth.at(0).unicode() + 0xfee0); // its full-width form
    QTest::newRow("full-width letter is the same address") << " " + fullWidth + " "
                                                           << "outra senha" << 200 << ""
                                                           << "Novo Usuário" << taken;
    const QString refusedName = "Novo Usuário";
    const auto refused = [&](const char* row, const QString& who, const QString& name) {
        QTest::newRow(row) << who << "123456" << 400 << "validation_failed" << name << "";
    };
    refused("zero-width space in the e-mail", "admin" + QString(QChar(0x200b)) + "@clinica.test",
            refusedName);
    refused("right-to-left mark in the e-mail", "adm" + QString(QChar(0x202e)) + "in@clinica.test",
            refusedName);
    refused("a Cyrillic letter among Latin ones", "m" + QString(QChar(0x0430)) + "ria@clinica.test",
            refusedName);
    refused("255 bytes", QString(242, 'a') + "@clinica.test", refusedName);
    refused("no domain", "maria@clinica", refusedName);
    refused("two at signs", "maria@x@clinica.test", refusedName);
    refused("no e-mail", "", refusedName);
    refused("name of 101 characters", uniqueEmail(), QString(101, 'a'));
    refused("zero-width joiner in the name", uniqueEmail(),
            "Maria" + QString(QChar(0x200d)) + " Souza");
    refused("name of two scripts", uniqueEmail(), "M" + QString(QChar(0x0430)) + "ria");
    // 241 + 13 bytes, unique: the run's mail folder outlives its database.
    const QString longest =
        QUuid::createUuid().toString(QUuid::Id128) + QString(209, 'b') + "@clinica.test";
    QTest::newRow("254 bytes") << longest << "123456" << 200 << "" << refusedName << longest;
    const QString hundred = uniqueEmail();
    QTest::newRow("name of 100 characters, e-mail in upper case")
        << hundred.toUpper() << "123456" << 200 << "" << QString(100, 'a') << hundred;
    QTest::newRow("password of five")
        << uniqueEmail() << "12345" << 422 << "weak_password" << refusedName << "";
}

void TestAuth::signUp() {
    QFETCH(QString, signUpEmail);
    QFETCH(QString, signUpPassword);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, name);
    QFETCH(QString, account);

    // Other tests make accounts at the same time: count the accounts of this address alone, as
    // sent and as the account it names.
    const auto accountsOfTheAddress = [&] {
        return db.scalar("select count(*) from auth.users where email in ($1, lower($1), $2)",
                         {signUpEmail, account});
    };
    const auto reply = signUpAs(signUpEmail, signUpPassword, name);
    QVERIFY2(reply.status == status, reply.body.constData());
    const QJsonObject user = reply.json().object();
    if (status != 200) {
        QCOMPARE(user.value("error_code").toString(), errorCode);
        QCOMPARE(accountsOfTheAddress(), "0");
        return;
    }
    // Answered alike, new or not: an id, no tokens, the e-mail waiting for its confirmation.
    QVERIFY(!QUuid::fromString(user.value("id").toString()).isNull());
    QVERIFY(!user.contains("access_token"));
    QVERIFY(!user.contains("email_confirmed_at"));
    QVERIFY(user.contains("confirmation_sent_at"));
    QCOMPARE(db.scalar("select count(*) from auth.users where email = $1", {account}), "1");
    if (account == email) {
        // The account that was there is untouched and nobody was sent a link.
        QCOMPARE(accountsOfTheAddress(), "1");
        QVERIFY(!http.signIn(email, password).isEmpty());
        QVERIFY(StandinHttp::confirmationLinks(email).isEmpty());
        return;
    }
    // A new account: its users row from the metadata, waiting; a sign-in is refused until the
    // link is followed.
    QCOMPARE(db.scalar("select username from users where email = $1", {account}), name);
    QVERIFY(
        db.scalar("select email_confirmado_em from users where email = $1", {account}).isNull());
    const auto early = post("/auth/v1/token?grant_type=password",
                            json({{"email", account}, {"password", signUpPassword}}));
    QCOMPARE(early.status, 400);
    QCOMPARE(early.json().object().value("error_code").toString(), "email_not_confirmed");
    QCOMPARE(StandinHttp::confirmationLinks(account).size(), 1);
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
    const auto signedUp = signUpAs(newEmail, "senha nova", "Sem Perfil");
    QCOMPARE(signedUp.status, 200);
    const QByteArray newId = signedUp.json().object().value("id").toString().toUtf8();
    QVERIFY(http.signIn(newEmail, "senha nova").isEmpty());

    const QString adminEmail = uniqueEmail();
    StandinHttp::createUser(adminEmail, "senha do admin", "Admin de teste", {"Admin"});
    const QString admin = http.signIn(adminEmail, "senha do admin");
    const QString recepcao = http.signIn(email, password);
    const QString pacienteId = Rows::Paciente(db).nome("Paciente " + newEmail).insert();
    const QByteArray patient = "/rest/v1/pacientes?select=id&id=eq." + pacienteId.toUtf8();
    const QByteArray grant = json({{"user_id", QString::fromUtf8(newId)}, {"role", "Médico"}});

    // Not confirmed: even an Admin's grant is refused, with the reason.
    const auto early = http.withToken("POST", "/rest/v1/user_roles", admin, grant);
    QCOMPARE(early.status, 403);
    QCOMPARE(early.json().object().value("message").toString(),
             "Esta conta ainda não confirmou o e-mail; conceda o acesso depois da confirmação.");

    // The link of the mail confirms it, once.
    const QList<QByteArray> links = StandinHttp::confirmationLinks(newEmail);
    QCOMPARE(links.size(), 1);
    const QByteArray link = links.first();
    const auto followed = http.send("GET", link, {{"apikey", ""}});
    QCOMPARE(followed.status, 200);
    QVERIFY(!db.scalar("select email_confirmado_em from users where id = $1", {newId}).isNull());
    const auto again = http.send("GET", link, {{"apikey", ""}});
    QCOMPARE(again.status, 403);
    QCOMPARE(again.json().object().value("error_code").toString(), "otp_expired");
    const QString newToken = http.signIn(newEmail, "senha nova");
    QVERIFY(!newToken.isEmpty());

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

// bcrypt reads 72 bytes: longer passwords are refused where they are set, never a 500.
void TestAuth::passwordLength_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("status");
    QTest::newRow("72 bytes") << 72 << 200;
    QTest::newRow("73 bytes") << 73 << 422;
    QTest::newRow("1,000,000 bytes") << 1000000 << 422;
}

void TestAuth::passwordLength() {
    QFETCH(int, bytes);
    QFETCH(int, status);
    const QString secret(bytes, 'P');
    const auto up = signUpAs(uniqueEmail(), secret);
    QCOMPARE(up.status, status);
    const QString changing = uniqueEmail();
    StandinHttp::createUser(changing, password, "Troca de senha", {});
    const auto change =
        http.withToken("PUT", "/auth/v1/user", http.signIn(changing, password),
                       json({{"password", secret}}), {{"Content-Type", "application/json"}});
    QCOMPARE(change.status, status);
    const auto admin = http.send(
        "POST", "/auth/v1/admin/users", {{"Authorization", "Bearer " + StandinHttp::serviceKey()}},
        json({{"email", uniqueEmail()}, {"password", secret}, {"email_confirm", true}}));
    QCOMPARE(admin.status, status);
    for (const auto* reply : {&up, &change, &admin}) {
        if (status == 422) {
            QCOMPARE(reply->json().object().value("error_code").toString(), "weak_password");
            QVERIFY(reply->json().object().value("msg").toString().contains("72"));
        }
    }
}

// bcrypt would read only the first 72 bytes of a longer password and let it in.
void TestAuth::longerPasswordMatchesNothing() {
    const QString who = uniqueEmail();
    StandinHttp::createUser(who, QString(72, 'P'), "Setenta e dois", {});
    QVERIFY(!http.signIn(who, QString(72, 'P')).isEmpty());
    const auto longer = post("/auth/v1/token?grant_type=password",
                             json({{"email", who}, {"password", QString(72, 'P') + "X"}}));
    QCOMPARE(longer.status, 400);
    QCOMPARE(longer.json().object().value("error_code").toString(), "invalid_credentials");
}

// However the account was made, its hash costs a wrong password's work; a cheaper one is made
// again at the next sign-in.
void TestAuth::everyHashAtOneCost() {
    const QString signedUp = uniqueEmail();
    QCOMPARE(signUpAs(signedUp, "senha de cadastro").status, 200);
    const QString made = uniqueEmail();
    StandinHttp::createUser(made, "senha do admin", "Feita", {});
    const QString changed = uniqueEmail();
    StandinHttp::createUser(changed, "senha antiga", "Trocada", {});
    QCOMPARE(http.withToken("PUT", "/auth/v1/user", http.signIn(changed, "senha antiga"),
                            json({{"password", "senha nova"}}),
                            {{"Content-Type", "application/json"}})
                 .status,
             200);
    for (const QString& who : {signedUp, made, changed})
        QVERIFY2(hashOf(db, who).startsWith("$2a$10$"), qPrintable(who));

    const QString older = uniqueEmail();
    StandinHttp::createUser(older, "senha velha", "Antiga", {});
    db.exec("update auth.users set encrypted_password = "
            "extensions.crypt('senha velha', extensions.gen_salt('bf', 6)) where email = $1",
            {older});
    QVERIFY(hashOf(db, older).startsWith("$2a$06$"));
    QVERIFY(!http.signIn(older, "senha velha").isEmpty());
    QVERIFY(hashOf(db, older).startsWith("$2a$10$"));
    QVERIFY(!http.signIn(older, "senha velha").isEmpty());
}

// Accounts with a password are made by the administration, with the service key only.
void TestAuth::administrationNeedsTheServiceKey() {
    const QByteArray body = json({{"email", uniqueEmail()}, {"password", "senha longa"}});
    const QString member = http.signIn(email, password);
    const struct {
        QByteArray authorization;
        int status;
    } cases[] = {{"", 401},
                 {"Bearer " + http.anonKey(), 403},
                 {"Bearer " + member.toUtf8(), 403},
                 {"Bearer " + StandinHttp::serviceKey(), 200}};
    for (const auto& c : cases) {
        StandinHttp::Headers headers;
        if (!c.authorization.isEmpty())
            headers.append({"Authorization", c.authorization});
        QCOMPARE(http.send("POST", "/auth/v1/admin/users", headers, body).status, c.status);
    }
    // Nor does the service key reach the clinic's data past the rules of the database.
    QCOMPARE(http.withToken("GET", "/rest/v1/users?select=id", StandinHttp::serviceKey()).status,
             401);
}

// A password sign-in written on a connected socket, with extra header lines; its status.
int TestAuth::signInOn(QTcpSocket& socket, const QByteArray& body,
                       const QByteArray& headerLines) const {
    socket.write("POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: localhost\r\napikey: " +
                 http.anonKey() + "\r\n" + headerLines +
                 "Content-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    answer += socket.readAll();
    return answer.mid(9, 3).toInt(); // "HTTP/1.1 429 ..."
}

// The same sent from another address of this machine (source) to a stand-in's port.
int TestAuth::signInFrom(const char* source, int port, const QByteArray& body,
                         const QByteArray& headerLines) const {
    QTcpSocket other;
    if (!other.bind(QHostAddress(QString::fromLatin1(source))))
        return 0;
    other.connectToHost(QHostAddress::LocalHost, port);
    if (!other.waitForConnected(5000))
        return 0;
    return signInOn(other, body, headerLines);
}

// A stand-in of its own with the limits a clinic's back end has (the fixture's are raised for
// the tests, which all sign in from this machine): the 31st sign-in at once from one address is
// refused, while another address is still served.
void TestAuth::signInsLimitedPerAddress() {
    const OwnStandin own(LimitesDaClinica);
    QVERIFY(own.started());
    const StandinHttp& own127 = own.http();

    const QByteArray body = json({{"email", email}, {"password", "senha errada"}});
    for (int i = 1; i <= 30; ++i)
        QCOMPARE(own127.send("POST", "/auth/v1/token?grant_type=password", {}, body).status, 400);
    const auto refused = own127.send("POST", "/auth/v1/token?grant_type=password", {}, body);
    QCOMPARE(refused.status, 429);
    QCOMPARE(refused.json().object().value("error_code").toString(), "over_request_rate_limit");

    // From another address of this machine, into an account nobody guessed at.
    QCOMPARE(signInFrom("127.0.0.2", QUrl(own127.baseUrl()).port(),
                        json({{"email", inactiveEmail}, {"password", "senha errada"}})),
             400);
}

// Guesses from many addresses (each within its own limit) end at the account's count, while
// the desk that signed into the account before still signs in and a new address does not. The
// addresses come from a proxy the stand-in trusts (here the test's own client); a client it
// does not trust names a desk's address in vain.
void TestAuth::guessesFromManyAddressesStopAtTheAccount() {
    const OwnStandin own(LimitesDaClinica + QByteArrayList{"trusted_proxies=127.0.0.1"});
    QVERIFY(own.started());
    const QString who = uniqueEmail();
    StandinHttp::createUser(who, password, "Balcão", {"Recepção"});
    const auto signInAs = [&](const QByteArray& address, const QString& secret) {
        // What the client sent before the proxy's own entry counts for nothing.
        return own.http()
            .send("POST", "/auth/v1/token?grant_type=password",
                  {{"X-Forwarded-For", "10.0.0.1, " + address}},
                  json({{"email", who}, {"password", secret}}))
            .status;
    };
    QCOMPARE(signInAs("10.0.0.1", password), 200); // the desk, in the morning
    QMap<int, int> answers;
    for (int client = 1; client <= 10; ++client) {
        for (int guess = 0; guess < 30; ++guess)
            ++answers[signInAs("10.0.1." + QByteArray::number(client), "senha errada")];
    }
    QCOMPARE(answers.value(400), 30);
    QCOMPARE(answers.value(429), 270);
    QCOMPARE(signInAs("10.0.0.1", password), 200);
    QCOMPARE(signInAs("10.0.2.1", password), 429);
    QCOMPARE(signInFrom("127.0.0.2", QUrl(own.http().baseUrl()).port(),
                        json({{"email", who}, {"password", password}}),
                        "X-Forwarded-For: 10.0.0.1\r\n"),
             429);
}

// The proxy in front of a stand-in with a clinic's limits: `proxy up` makes the stand-in take
// the client's address from it, so a stranger's 40 wrong passwords through it leave the desk
// that uses the account signing in through the same proxy.
void TestAuth::guessesThroughTheProxyLockNoDesk() {
    const OwnStandin own(LimitesDaClinica);
    QVERIFY(own.started());
    // The proxy's data folder is the stand-in's own: its settings, its process, its address.
    const QString data = own.folder();
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(data + "/" + name);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    QVERIFY(write("backend.env", "STANDIN_URL=" + own.http().baseUrl() + "\n"));
    QVERIFY(write("standin.pid", QByteArray::number(own.pid()) + "\n"));
    const QString script = VESMA_SOURCE_DIR "/scripts/proxy";
    QCOMPARE(QProcess::execute(script, {"up", data}), 0);
    const auto down = qScopeGuard([&] { QProcess::execute(script, {"down", data}); });
    QFile env(data + "/proxy.env");
    QVERIFY(env.open(QIODevice::ReadOnly));
    QUrl proxy;
    QString ca;
    for (const QByteArray& line : env.readAll().split('\n')) {
        if (line.startsWith("PROXY_H1_URL="))
            proxy = QUrl(QString::fromUtf8(line.mid(13)));
        else if (line.startsWith("PROXY_CA="))
            ca = QString::fromUtf8(line.mid(9));
    }
    const auto certificates = QSslCertificate::fromPath(ca);
    QVERIFY(proxy.isValid() && !certificates.isEmpty());

    const auto signInAs = [&](const char* source, const QString& secret) {
        QSslSocket socket;
        QSslConfiguration tls = socket.sslConfiguration();
        tls.addCaCertificates(certificates);
        socket.setSslConfiguration(tls);
        if (!socket.bind(QHostAddress(QString::fromLatin1(source))))
            return 0;
        socket.connectToHostEncrypted("localhost", quint16(proxy.port()));
        if (!socket.waitForEncrypted(5000))
            return 0;
        return signInOn(socket, json({{"email", email}, {"password", secret}}));
    };
    QCOMPARE(signInAs("127.0.0.1", password), 200); // the desk
    QMap<int, int> answers;
    for (int guess = 0; guess < 40; ++guess)
        ++answers[signInAs("127.0.0.2", "senha errada")];
    QCOMPARE(answers.value(400), 30);
    QCOMPARE(answers.value(429), 10);
    QCOMPARE(signInAs("127.0.0.1", password), 200);
}

VESMA_TEST_GUILESS_MAIN(TestAuth)

} // namespace tst_auth

#include "tst_auth.moc"
