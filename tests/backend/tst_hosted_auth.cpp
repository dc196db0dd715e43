/*
 * Drives the hosted service's auth endpoints over HTTP and checks the answers against a PostgreSQL
 * session opened beside them. Each test signs in through the password grant. It then calls the
 * user, token renewal, logout, update, REST or storage routes with chosen headers, and compares
 * status codes and the error codes in the JSON bodies. initTestCase creates the one shared account
 * whose email and id the other tests compare against. changeOwnUser and the log test create fresh
 * accounts, so their password changes never touch that account. The renewal row that needs a short
 * reuse interval starts a separate OwnStandin server, so the shared server keeps its settings.
 */
#include "support/ownstandin.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/standinhttp.h"

#include <QDateTime>
#include <QFile>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QTest>
#include <QUuid>

#include <memory>
#include <thread>
#include <vector>

namespace tst_hosted_auth {

// The auth calls of the hosted service's official client: the signed-in user and its own change
// of password or data, the renewal of a session by its refresh token (used once, replaced, kept
// hashed, renewals that race within the reuse interval), sign-out in its three scopes, the
// public key as a token of the anonymous role, and sign-in, sign-up and password changes whose
// password never reaches the database's log.
class TestHostedAuth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void signedInUser_data();
    void signedInUser();
    void refreshTokensAreUsedOnceAndKeptHashed();
    void renewals_data();
    void renewals();
    void renewalsAtOnce();
    void signOut_data();
    void signOut();
    void changeOwnUser_data();
    void changeOwnUser();
    void publicKeyRunsAsTheAnonymousRole_data();
    void publicKeyRunsAsTheAnonymousRole();
    void passwordsNeverReachTheDatabaseLog();

private:
    // A fresh UUID local part keeps every account distinct, so repeated runs against the same
    // database never collide on an existing email.
    static QString uniqueEmail() {
        return QUuid::createUuid().toString(QUuid::WithoutBraces) + "@hosted-auth.test";
    }
    StandinHttp::Reply post(const QByteArray& path, const QJsonObject& body) const {
        return http.send("POST", path, {}, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    // Signs the shared account in through the password grant and returns the whole session object,
    // from which callers pick the access or refresh token.
    QJsonObject signInSession() const {
        return post("/auth/v1/token?grant_type=password",
                    {{"email", email}, {"password", password}})
            .json()
            .object();
    }
    // Presents a refresh token to the given server; the overload below targets the shared server,
    // while renewals() may pass its own short-interval server.
    StandinHttp::Reply refresh(const QString& token, const StandinHttp& server) const {
        return server.send(
            "POST", "/auth/v1/token?grant_type=refresh_token", {},
            QJsonDocument(QJsonObject{{"refresh_token", token}}).toJson(QJsonDocument::Compact));
    }
    StandinHttp::Reply refresh(const QString& token) const { return refresh(token, http); }

    StandinHttp http;
    PgSession db;
    // Password of the account made in initTestCase; email and userId are filled there and read by
    // later tests.
    const QString password = "senha do cliente oficial";
    QString email;
    QString userId;
};

void TestHostedAuth::initTestCase() {
    // A failing check here ends the whole run before any account is created.
    QVERIFY(http.available());
    email = uniqueEmail();
    userId = StandinHttp::createUser(email, password, "Sessão", {"Recepção"});
}

void TestHostedAuth::signedInUser_data() {
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");

    // Expiries are relative to now: 600 seconds ahead keeps a token valid through the test, and 10
    // seconds behind makes it already expired.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const auto token = [&](const QJsonObject& claims, const QByteArray& secret) {
        return "Bearer " + StandinHttp::makeToken(QJsonDocument(claims), secret);
    };
    const QByteArray secret = StandinHttp::jwtSecret();
    // "session" is a marker that signedInUser replaces with a fresh access token at run time.
    QTest::newRow("signed in") << "session" << 200 << "";
    QTest::newRow("no token") << "" << 401 << "no_authorization";
    QTest::newRow("not a token") << "Bearer abc.def" << 403 << "bad_jwt";
    // Signed with a different secret, so the signature check fails and the answer is bad_jwt
    // rather than user_not_found.
    QTest::newRow("forged") << token({{"sub", "x"}, {"exp", now + 600}}, "outro segredo") << 403
                            << "bad_jwt";
    QTest::newRow("expired") << token({{"sub", "x"}, {"exp", now - 10}}, secret) << 403
                             << "bad_jwt";
    // Even the correctly signed public key is answered 403 bad_jwt here, the same as a malformed
    // token.
    QTest::newRow("the public key")
        << "Bearer " + QString::fromUtf8(http.anonKey()) << 403 << "bad_jwt";
    // Correct secret, role and expiry with a random sub: every token check passes and only the
    // user lookup fails, hence user_not_found.
    QTest::newRow("no such user") << token({{"sub",
                                             QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                            {"role", "authenticated"},
                                            {"exp", now + 600}},
                                           secret)
                                  << 403 << "user_not_found";
}

// GET /auth/v1/user answers the token's user, as the client's getUser() reads it.
void TestHostedAuth::signedInUser() {
    QFETCH(QString, authorization);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    if (authorization == "session")
        authorization = "Bearer " + signInSession().value("access_token").toString();
    StandinHttp::Headers headers;
    // An empty value sends no Authorization header at all, which the service answers with 401
    // rather than 403.
    if (!authorization.isEmpty())
        headers = {{"Authorization", authorization.toUtf8()}};
    const auto reply = http.send("GET", "/auth/v1/user", headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    const QJsonObject object = reply.json().object();
    if (status == 200) {
        QCOMPARE(object.value("id").toString(), userId);
        QCOMPARE(object.value("email").toString(), email);
        QCOMPARE(object.value("role").toString(), "authenticated");
    } else {
        QCOMPARE(object.value("error_code").toString(), errorCode);
        // Error bodies repeat the HTTP status as a numeric code field.
        QCOMPARE(object.value("code").toInt(), status);
    }
}

// grant_type=refresh_token gives a new session and spends the token, of which only the hash is
// kept.
void TestHostedAuth::refreshTokensAreUsedOnceAndKeptHashed() {
    const QJsonObject first = signInSession();
    const QString firstToken = first.value("refresh_token").toString();
    QVERIFY(!firstToken.isEmpty());

    const auto renewed = refresh(firstToken);
    QVERIFY2(renewed.status == 200, qPrintable(describe(renewed)));
    const QJsonObject second = renewed.json().object();
    const QString secondToken = second.value("refresh_token").toString();
    QVERIFY(!secondToken.isEmpty() && secondToken != firstToken);
    QCOMPARE(second.value("user").toObject().value("id").toString(), userId);
    QCOMPARE(second.value("token_type").toString(), "bearer");
    // The renewed access token must also work for REST: filtering on the user's own id returns
    // that row only when the token maps to that user.
    const auto own = http.withToken("GET", "/rest/v1/users?select=id&id=eq." + userId.toUtf8(),
                                    second.value("access_token").toString());
    QVERIFY2(own.status == 200 && own.body.contains(userId.toUtf8()), qPrintable(describe(own)));

    // Only hashes are stored.
    QCOMPARE(db.scalar("select count(*) from auth.refresh_tokens where token_hash in ($1, $2) "
                       "or token_hash like '%' || $1 || '%'",
                       {firstToken, secondToken}),
             QString("0"));
    // Each token's hex SHA-256 digest of its UTF-8 text is looked up, and finding two rows shows
    // the tokens are stored as these digests, the spent first token included.
    QCOMPARE(db.scalar("select count(*) from auth.refresh_tokens where token_hash in "
                       "(encode(sha256(convert_to($1, 'UTF8')), 'hex'), "
                       "encode(sha256(convert_to($2, 'UTF8')), 'hex'))",
                       {firstToken, secondToken}),
             QString("2"));

    // Another session of the same user goes on.
    const QString other = signInSession().value("refresh_token").toString();
    // Renewing the first token did not revoke other sign-ins of the same user.
    QCOMPARE(refresh(other).status, 200);

    // A token never issued gets refresh_token_not_found, distinct from the
    // refresh_token_already_used that a spent one gets in renewals().
    const auto unknown = refresh("nunca-emitido");
    QCOMPARE(unknown.status, 400);
    QCOMPARE(unknown.json().object().value("error_code").toString(), "refresh_token_not_found");
    // A body with no refresh_token fails validation with its own error code.
    const auto missing = post("/auth/v1/token?grant_type=refresh_token", {});
    QCOMPARE(missing.status, 400);
    QCOMPARE(missing.json().object().value("error_code").toString(), "validation_failed");
}

void TestHostedAuth::renewals_data() {
    QTest::addColumn<QString>("presented"); // "spent": the token spent last; "older": before it
    // true runs the row on a server with a one-second reuse interval and waits past that interval.
    QTest::addColumn<bool>("afterInterval");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("signedIn"); // the sign-in's current token still renews

    QTest::newRow("the spent token within the interval: the current one")
        << "spent" << false << 200 << true;
    QTest::newRow("the token spent before it: signed out") << "older" << false << 400 << false;
    QTest::newRow("the spent token after the interval: signed out")
        << "spent" << true << 400 << false;
}

// Within the reuse interval after a renewal, the token it spent renews again and gets the
// sign-in's current token (renewals that raced, a retry after a lost reply); an older token, or
// the spent one later, is taken as stolen and ends the sign-in. A stand-in of its own with an
// interval of one second shows the interval passing.
void TestHostedAuth::renewals() {
    QFETCH(QString, presented);
    QFETCH(bool, afterInterval);
    QFETCH(int, status);
    QFETCH(bool, signedIn);
    // Created only when the interval must elapse, so the other rows use the shared server.
    std::unique_ptr<OwnStandin> shortInterval;
    if (afterInterval) {
        shortInterval =
            std::make_unique<OwnStandin>(QByteArrayList{"refresh_token_reuse_interval=1"});
        QVERIFY(shortInterval->started());
    }
    const StandinHttp& server = afterInterval ? shortInterval->http() : http;
    // Signs in on the chosen server, because every token in the chain is later presented to that
    // same server.
    const QString first =
        server
            .send("POST", "/auth/v1/token?grant_type=password", {},
                  QJsonDocument(QJsonObject{{"email", email}, {"password", password}})
                      .toJson(QJsonDocument::Compact))
            .json()
            .object()
            .value("refresh_token")
            .toString();
    // Two renewals build the chain first, second, current, so second is the token spent last and
    // first the token spent before it.
    const QString second = refresh(first, server).json().object().value("refresh_token").toString();
    const QString current =
        refresh(second, server).json().object().value("refresh_token").toString();
    QVERIFY(!first.isEmpty() && !second.isEmpty() && !current.isEmpty());
    // 1500 ms exceeds the one-second interval configured above.
    if (afterInterval)
        QTest::qWait(1500);
    // "spent" presents second and "older" presents first; first was spent before second, so it is
    // refused even within the interval.
    const auto reply = refresh(presented == "spent" ? second : first, server);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    const QJsonObject object = reply.json().object();
    if (status == 200) {
        // A reuse within the interval returns the chain's existing current token instead of
        // minting a new one.
        QCOMPARE(object.value("refresh_token").toString(), current);
        QCOMPARE(object.value("user").toObject().value("id").toString(), userId);
    } else {
        QCOMPARE(object.value("error_code").toString(), "refresh_token_already_used");
    }
    // Whether current still renews shows if the sign-in survived: a refused reuse revokes the
    // whole chain.
    QCOMPARE(refresh(current, server).status, signedIn ? 200 : 400);
}

// Ten renewals with one token at once (windows of one program, a script's retries): each gets
// the same new session, and the sign-in goes on.
void TestHostedAuth::renewalsAtOnce() {
    const QString token = signInSession().value("refresh_token").toString();
    QVERIFY(!token.isEmpty());
    // Each thread writes only its own preallocated Reply slot, so the vector is never resized
    // while the threads run.
    std::vector<StandinHttp::Reply> replies(10);
    std::vector<std::thread> renewing;
    for (auto& reply : replies)
        renewing.emplace_back([&reply, &token, this] { reply = refresh(token); });
    for (auto& thread : renewing)
        thread.join();
    // The first reply's token is the reference, and every other reply must carry the same one, so
    // all ten concurrent renewals received one shared new session.
    const QString next = replies.front().json().object().value("refresh_token").toString();
    for (const auto& reply : replies) {
        QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
        QCOMPARE(reply.json().object().value("refresh_token").toString(), next);
    }
    QVERIFY(!next.isEmpty() && next != token);
    // The sign-in is intact, since the shared new token renews normally.
    QCOMPARE(refresh(next).status, 200);
}

void TestHostedAuth::signOut_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<bool>("thisRenews");
    QTest::addColumn<bool>("otherRenews");

    // thisRenews is the session that signs out and otherRenews a second sign-in of the same user:
    // global ends both, local only this one, others only the other.
    QTest::newRow("global, the default") << "" << true << 204 << "" << false << false;
    QTest::newRow("global") << "?scope=global" << true << 204 << "" << false << false;
    QTest::newRow("local") << "?scope=local" << true << 204 << "" << false << true;
    QTest::newRow("others") << "?scope=others" << true << 204 << "" << true << false;
    // Without a token, or with a refused scope, nothing is revoked and both sessions still renew.
    QTest::newRow("no token") << "" << false << 401 << "no_authorization" << true << true;
    QTest::newRow("an unknown scope")
        << "?scope=todas" << true << 400 << "validation_failed" << true << true;
}

// POST /auth/v1/logout, the client's signOut(): the refresh tokens of the scope's sign-ins are
// revoked, so none renews; the access token stays valid until it expires, as hosted.
void TestHostedAuth::signOut() {
    QFETCH(QString, query);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(bool, thisRenews);
    QFETCH(bool, otherRenews);
    // Two sign-ins of the shared account: own supplies the access token that signs out, and other
    // is the session the scope may or may not cover.
    const QJsonObject own = signInSession();
    const QJsonObject other = signInSession();
    const QByteArray bearer = "Bearer " + own.value("access_token").toString().toUtf8();
    StandinHttp::Headers headers;
    if (signedIn)
        headers = {{"Authorization", bearer}};
    const auto reply = http.send("POST", "/auth/v1/logout" + query.toUtf8(), headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    if (status == 204)
        QVERIFY(reply.body.isEmpty());
    else
        QCOMPARE(reply.json().object().value("error_code").toString(), errorCode);
    // The renewal status reveals revocation: 400 for a revoked sign-in, 200 otherwise.
    QCOMPARE(refresh(own.value("refresh_token").toString()).status, thisRenews ? 200 : 400);
    QCOMPARE(refresh(other.value("refresh_token").toString()).status, otherRenews ? 200 : 400);
    // In every row the signing-out access token still answers 200 afterwards, because only refresh
    // tokens are revoked.
    QCOMPARE(http.send("GET", "/auth/v1/user", {{"Authorization", bearer}}).status, 200);
}

void TestHostedAuth::changeOwnUser_data() {
    QTest::addColumn<QString>("body"); // "{current}" stands for the account's password
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("signsInWith"); // the password that works afterwards

    // Only this row changes the password; in every other row the account's current password must
    // still work afterwards.
    QTest::newRow("new password") << R"({"password":"outra senha boa"})" << true << 200 << ""
                                  << "outra senha boa";
    QTest::newRow("weak") << R"({"password":"12345"})" << true << 422 << "weak_password"
                          << "{current}";
    QTest::newRow("same") << R"({"password":"{current}"})" << true << 422 << "same_password"
                          << "{current}";
    QTest::newRow("no token") << R"({"password":"outra senha boa"})" << false << 401
                              << "no_authorization"
                              << "{current}";
    // Setting username to null removes that key from user_metadata, which changeOwnUser checks.
    QTest::newRow("data only") << R"({"data":{"apelido":"Beto","username":null}})" << true << 200
                               << ""
                               << "{current}";
}

// PUT /auth/v1/user, the client's updateUser(): the signed-in user changes its own password or
// data; a new password ends the user's other sessions and keeps the one that changed it.
void TestHostedAuth::changeOwnUser() {
    QFETCH(QString, body);
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QString, errorCode);
    QFETCH(QString, signsInWith);
    const QString current = "senha de antes";
    // A fresh account per row, so a changed password never affects the shared account or the next
    // row.
    const QString account = uniqueEmail();
    const QString id = StandinHttp::createUser(account, current, "Troca", {"Recepção"});
    // Both substitutions happen here because the current password is defined only in this
    // function.
    body.replace("{current}", current);
    signsInWith.replace("{current}", current);
    const auto session = [&] {
        return post("/auth/v1/token?grant_type=password",
                    {{"email", account}, {"password", current}})
            .json()
            .object();
    };
    // Two sessions of the new account: own makes the change, and other shows whether a password
    // change ends the user's remaining sessions.
    const QJsonObject own = session();
    const QJsonObject other = session();
    QVERIFY(!other.value("refresh_token").toString().isEmpty());

    StandinHttp::Headers headers;
    if (signedIn)
        headers = {{"Authorization", "Bearer " + own.value("access_token").toString().toUtf8()}};
    const auto reply = http.send("PUT", "/auth/v1/user", headers, body.toUtf8());
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    const QJsonObject object = reply.json().object();
    if (status == 200) {
        QCOMPARE(object.value("id").toString(), id);
        QCOMPARE(object.value("email").toString(), account);
        const QJsonObject metadata = object.value("user_metadata").toObject();
        // Metadata rows must show the new key, while password rows keep the username given at
        // creation.
        if (body.contains("apelido")) {
            QCOMPARE(metadata.value("apelido").toString(), "Beto");
            QVERIFY(!metadata.contains("username"));
        } else {
            QCOMPARE(metadata.value("username").toString(), "Troca");
        }
    } else {
        QCOMPARE(object.value("error_code").toString(), errorCode);
        QCOMPARE(object.value("code").toInt(), status);
    }

    // The expected password signs in, judged by a non-empty result, and when the password changed
    // the old one must no longer sign in.
    QVERIFY(!http.signIn(account, signsInWith).isEmpty());
    if (signsInWith != current)
        QVERIFY(http.signIn(account, current).isEmpty());
    // Only a successful password change revokes the other session; failed attempts and data-only
    // updates leave it renewing, and own renews in every row.
    const bool passwordChanged = signsInWith != current;
    const auto otherRenewal = refresh(other.value("refresh_token").toString());
    QCOMPARE(otherRenewal.status, passwordChanged ? 400 : 200);
    QCOMPARE(refresh(own.value("refresh_token").toString()).status, 200);
}

void TestHostedAuth::publicKeyRunsAsTheAnonymousRole_data() {
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // Each row expects 401 with PostgreSQL's SQLSTATE 42501 (insufficient_privilege), whatever the
    // bearer is.
    QTest::newRow("key as the bearer too") << "key" << 401 << "42501";
    QTest::newRow("key alone") << "" << 401 << "42501";
    QTest::newRow("a token of the anonymous role that is not the key")
        << "other anon" << 401 << "42501";
}

// The public key is a token of role anon signed with the secret: the client sends it as apikey
// and as bearer before anyone signs in, and the request meets that role's own refusal.
void TestHostedAuth::publicKeyRunsAsTheAnonymousRole() {
    QFETCH(QString, authorization);
    QFETCH(int, status);
    QFETCH(QString, code);
    const QByteArray key = http.anonKey();
    // The key is split into header, claims and signature so it can be verified by hand.
    const QStringList parts = QString::fromUtf8(key).split('.');
    QCOMPARE(parts.size(), 3);
    // Recomputes HMAC-SHA256 over header.claims with the shared secret and compares it with the
    // base64url-decoded signature, showing the key is signed with that secret.
    QCOMPARE(QMessageAuthenticationCode::hash((parts[0] + '.' + parts[1]).toLatin1(),
                                              StandinHttp::jwtSecret(), QCryptographicHash::Sha256),
             QByteArray::fromBase64(parts[2].toLatin1(), QByteArray::Base64UrlEncoding |
                                                             QByteArray::OmitTrailingEquals));
    const QJsonObject claims =
        QJsonDocument::fromJson(
            QByteArray::fromBase64(parts[1].toLatin1(),
                                   QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
            .object();
    QCOMPARE(claims.value("role").toString(), "anon");

    StandinHttp::Headers headers;
    // "key" sends the public key as bearer, "other anon" sends a freshly signed anon token valid
    // for 600 seconds, and an empty value sends no Authorization header.
    if (authorization == "key")
        headers = {{"Authorization", "Bearer " + key}};
    else if (authorization == "other anon")
        headers = {{"Authorization",
                    "Bearer " + StandinHttp::makeToken(
                                    QJsonDocument(QJsonObject{
                                        {"role", "anon"},
                                        {"exp", QDateTime::currentSecsSinceEpoch() + 600}}),
                                    StandinHttp::jwtSecret())
                                    .toUtf8()}};
    const auto reply = http.send("GET", "/rest/v1/pacientes?select=nome&limit=1", headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // An empty result from errorBodyProblem is taken as the body matching the expected code;
    // otherwise its text is printed with the reply.
    const QString problem = errorBodyProblem(reply.body, code);
    QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
    // Storage refuses the role as well, in its own way.
    const auto upload = http.send("POST", "/storage/v1/object/exames/0/anonimo.pdf", headers, "x");
    QCOMPARE(upload.status, 400);
    QCOMPARE(upload.json().object().value("statusCode").toString(), "403");
}

// With every statement logged, neither a sign-in's nor a sign-up's password shows in the log.
void TestHostedAuth::passwordsNeverReachTheDatabaseLog() {
    // The UUID marker is part of every password used below, so any occurrence of it in the log
    // means a password reached the log.
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = uniqueEmail();
    StandinHttp::createUser(account, "entrada-" + marker, "Registro", {});
    const QString newAccount = uniqueEmail();

    // The server log is read as server.log in the database's data directory, which the test must
    // be able to open.
    const QString log = db.scalar("select current_setting('data_directory')") + "/server.log";
    QFile file(log);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(log));
    // Seeking to the end keeps earlier log content out of the check, so only statements from this
    // test are read.
    file.seek(file.size());
    // Logs every statement and reloads the configuration so the setting takes effect without a
    // restart.
    db.exec("alter system set log_statement = 'all'");
    db.exec("select pg_reload_conf()");
    const auto signedIn = post("/auth/v1/token?grant_type=password",
                               {{"email", account}, {"password", "entrada-" + marker}});
    // A wrong password must not reach the log either, even though its sign-in fails with 400.
    const auto wrong = post("/auth/v1/token?grant_type=password",
                            {{"email", account}, {"password", "errada-" + marker}});
    const auto signedUp =
        post("/auth/v1/signup", {{"email", newAccount}, {"password", "cadastro-" + marker}});
    // As the link of its mail would.
    db.exec("update auth.users set email_confirmed_at = now() where email = $1", {newAccount});
    const QString changer = http.signIn(newAccount, "cadastro-" + marker);
    const auto changed =
        http.send("PUT", "/auth/v1/user", {{"Authorization", "Bearer " + changer.toUtf8()}},
                  QJsonDocument(QJsonObject{{"password", "trocada-" + marker}})
                      .toJson(QJsonDocument::Compact));
    // A known statement after the requests marks where the logged window ends, so the reading loop
    // knows when the log has caught up.
    db.exec("select 'fim do registro'");
    // Logging is reset before the comparisons below, so a failing check does not leave statement
    // logging on.
    db.exec("alter system reset log_statement");
    db.exec("select pg_reload_conf()");
    QCOMPARE(signedIn.status, 200);
    QCOMPARE(wrong.status, 400);
    QCOMPARE(signedUp.status, 200);
    QCOMPARE(changed.status, 200);
    // The new account signs in with the password the stand-in hashed.
    QVERIFY(!http.signIn(newAccount, "trocada-" + marker).isEmpty());

    QByteArray written;
    // Polls up to 100 times, 20 ms apart (about two seconds), until the end marker shows up in the
    // file.
    for (int attempt = 0; attempt < 100 && !written.contains("fim do registro"); ++attempt) {
        written += file.readAll();
        if (!written.contains("fim do registro"))
            QTest::qWait(20);
    }
    // Rules out a pass with nothing logged: the window must contain the auth statements, or the
    // marker's absence would prove nothing.
    QVERIFY2(written.contains("auth.users"), "the stand-in's statements were not logged");
    // On failure the whole captured log is printed to show where the password appeared.
    QVERIFY2(!written.contains(marker.toUtf8()), written.constData());
}

VESMA_TEST_GUILESS_MAIN(TestHostedAuth)

} // namespace tst_hosted_auth

#include "tst_hosted_auth.moc"
