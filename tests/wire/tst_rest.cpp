/*
 * Checks what the REST, auth and storage helpers put on the wire: the method and target, the
 * chosen headers and the body. init points CONFIG_URL at a new RecordingServer and sets a key and
 * a token; each test queues a reply with answer before it calls a helper and reads the request
 * back with request(0). Sign-in runs through the login dialog, taking its key from a settings
 * folder rather than from API_KEY. Addresses that cannot be reached must throw TransportError, and
 * nothing may get to the recording server.
 */
#include "core/application.h"
#include "core/rest.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"
#include "views/acesso/resourcelessloginform.h"

#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

namespace tst_rest {

namespace {

using Headers = QMap<QByteArray, QByteArray>;

} // namespace

// Every test starts from ResetRunState and sets a fresh server, URL, key and token in init.
class TestRest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void signIn();
    void restRequests_data();
    void restRequests();
    void authRequest();
    void storageRequests_data();
    void storageRequests();
    void unreachableThrows();

private:
    // Owned by the test: created in init and deleted in cleanup.
    RecordingServer* server = nullptr;
};

void TestRest::init() {
    ResetRunState();
    server = new RecordingServer;
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::CONFIG_DOMAIN = ".supabase.co";
    signinstate::API_KEY = "anon-key";
    signinstate::TOKEN = "tok.en";
}

void TestRest::cleanup() {
    delete server;
    Dialogs::setTestMode(false);
}

void TestRest::signIn() {
    // The apikey header comes from this folder's public key, not from the anon-key set in init.
    const SettingsFolder folder(SettingsFolder::geral(server->url(), "the-public-key"));

    const QByteArray reply = R"({"access_token":"jwt","user":{"id":"u-1"}})";
    server->answer(200, reply);
    TResourcelessLoginForm dialog;
    // Leading and trailing spaces and a quote check that the email is sent as typed.
    Controle<QLineEdit>(dialog, "EmailEdit")->setText(" ana\"@x.com ");
    Controle<QLineEdit>(dialog, "PasswordEdit")->setText("p\\a\"ss");
    Controle<QPushButton>(dialog, "LoginButton")->click();

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(signinstate::LOGIN_JSON.toUtf8(), reply);
    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request p = server->request(0);
    QCOMPARE(p.method + ' ' + p.target, "POST /auth/v1/token?grant_type=password");
    QCOMPARE(p.chosenHeaders(), (Headers{{"apikey", "the-public-key"},
                                         {"accept", "application/json"},
                                         {"content-type", "application/json"}}));
    // The quote and the backslash are escaped and the surrounding spaces are kept, so the values
    // are not trimmed.
    QCOMPARE(p.body, R"({"email":" ana\"@x.com ","password":"p\\a\"ss"})");
}

void TestRest::restRequests_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("representation");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::addColumn<Headers>("headers");

    // Reads carry the key, the bearer token and accept; writes add content-type, and returning
    // rows adds prefer.
    const Headers read{
        {"apikey", "anon-key"}, {"authorization", "Bearer tok.en"}, {"accept", "application/json"}};
    Headers write = read;
    write.insert("content-type", "application/json");
    Headers writeBack = write;
    writeBack.insert("prefer", "return=representation");
    // A delete that returns rows asks for them but has no body, so it gets no content-type.
    Headers deleteBack = read;
    deleteBack.insert("prefer", "return=representation");

    // Text that is already percent-encoded goes out unchanged: %C3%A9 is not encoded again as
    // %25C3%25A9.
    QTest::newRow("get with filters kept as written")
        << QByteArray("GET")
        << "users?select=*,user_roles(role)&and=(id.eq.0b6c-1f,ativo.is.true)&role=eq.M%C3%A9dico"
           "&nome=in.(%22a%2Cb%22,c)&sala=eq.Sala+1&x=eq.a%2Fb%3F"
        << QByteArray() << false
        << QByteArray("GET /rest/v1/users?select=*,user_roles(role)&and=(id.eq.0b6c-1f,ativo.is."
                      "true)&role=eq.M%C3%A9dico&nome=in.(%22a%2Cb%22,c)&sala=eq.Sala+1"
                      "&x=eq.a%2Fb%3F HTTP/1.1")
        << read;
    QTest::newRow("get rpc") << QByteArray("GET") << "rpc/produtos_vencidos?dias=30" << QByteArray()
                             << false
                             << QByteArray("GET /rest/v1/rpc/produtos_vencidos?dias=30 HTTP/1.1")
                             << read;
    // Braces, the space and quotes become %7B, %7D, %20 and %22, while the commas, dots and
    // asterisks stay as written.
    QTest::newRow("raw characters a URL cannot hold are encoded")
        << QByteArray("GET") << "t?a=cs.{1,2}&b=eq.x y&c=like.*\"q\"*" << QByteArray() << false
        << QByteArray("GET /rest/v1/t?a=cs.%7B1,2%7D&b=eq.x%20y&c=like.*%22q%22* HTTP/1.1") << read;
    QTest::newRow("post") << QByteArray("POST") << "agendamentos"
                          << QByteArray(R"({"id":1,"valor":10.50})") << false
                          << QByteArray("POST /rest/v1/agendamentos HTTP/1.1") << write;
    QTest::newRow("post returning rows")
        << QByteArray("POST") << "agendamentos" << QByteArray(R"({"id":1})") << true
        << QByteArray("POST /rest/v1/agendamentos HTTP/1.1") << writeBack;
    QTest::newRow("patch") << QByteArray("PATCH") << "agendamentos?id=eq.5"
                           << QByteArray(R"({"situacao":"Marcado"})") << false
                           << QByteArray("PATCH /rest/v1/agendamentos?id=eq.5 HTTP/1.1") << write;
    QTest::newRow("patch returning rows")
        << QByteArray("PATCH") << "agendamentos?id=eq.5" << QByteArray(R"({"a":null})") << true
        << QByteArray("PATCH /rest/v1/agendamentos?id=eq.5 HTTP/1.1") << writeBack;
    QTest::newRow("delete") << QByteArray("DELETE") << "pacientes?id=eq.9" << QByteArray() << false
                            << QByteArray("DELETE /rest/v1/pacientes?id=eq.9 HTTP/1.1") << read;
    QTest::newRow("delete returning rows")
        << QByteArray("DELETE") << "pacientes?id=eq.9" << QByteArray() << true
        << QByteArray("DELETE /rest/v1/pacientes?id=eq.9 HTTP/1.1") << deleteBack;
}

void TestRest::restRequests() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(bool, representation);
    QFETCH(QByteArray, requestLine);
    QFETCH(Headers, headers);

    // An uncommon status such as 207 shows that the helpers return the status and body as they
    // received them.
    server->answer(207, "[{\"id\":1}]");
    RestResponse reply;
    if (method == "GET")
        reply = RestGet(path);
    else if (method == "POST")
        reply = RestPost(path, body, representation);
    else if (method == "PATCH")
        reply = RestPatch(path, body, representation);
    else
        reply = RestDelete(path, representation);

    QCOMPARE(reply.status, 207);
    QCOMPARE(reply.body, "[{\"id\":1}]");
    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request p = server->request(0);
    QCOMPARE(p.method + ' ' + p.target + " HTTP/1.1", requestLine);
    QCOMPARE(p.chosenHeaders(), headers);
    // GET and DELETE rows carry an empty body, so nothing may be sent with them.
    QCOMPARE(p.body, body);
}

void TestRest::authRequest() {
    server->answer(200, "{}");
    // Auth requests carry the key but no authorization, even with TOKEN set.
    AuthPost("recover", R"({"email":"a@b"})");
    const RecordingServer::Request p = server->request(0);
    QCOMPARE(p.method + ' ' + p.target, "POST /auth/v1/recover");
    QCOMPARE(p.chosenHeaders(), (Headers{{"apikey", "anon-key"},
                                         {"accept", "application/json"},
                                         {"content-type", "application/json"}}));
}

void TestRest::storageRequests_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("objectPath");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("requestLine");

    // The length 7 keeps the NUL bytes in the data; the space in the name is sent as %20.
    QTest::newRow("upload") << QByteArray("POST") << "exames/12/retina final.pdf"
                            << QByteArray("%PDF-\x00\x01", 7)
                            << QByteArray("POST /storage/v1/object/exames/12/retina%20final.pdf "
                                          "HTTP/1.1");
    // ç, ? and # are percent-encoded, so they stay part of the object path instead of starting a
    // query or a fragment.
    QTest::newRow("download") << QByteArray("GET") << "authenticated/exames/12/ç?#.pdf"
                              << QByteArray()
                              << QByteArray("GET /storage/v1/object/authenticated/exames/12/"
                                            "%C3%A7%3F%23.pdf HTTP/1.1");
    QTest::newRow("delete") << QByteArray("DELETE") << "exames/12/a.pdf" << QByteArray()
                            << QByteArray("DELETE /storage/v1/object/exames/12/a.pdf HTTP/1.1");
}

void TestRest::storageRequests() {
    QFETCH(QByteArray, method);
    QFETCH(QString, objectPath);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, requestLine);

    server->answer(200, "{}");
    // The download writes the reply into this buffer, and the upload reads the data from it.
    QByteArray conteudo = data;
    QBuffer arquivo(&conteudo);
    if (method == "POST") {
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        StorageUpload(objectPath, &arquivo);
    } else if (method == "GET") {
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        StorageDownload(objectPath, &arquivo);
        QCOMPARE(conteudo, "{}");
    } else
        StorageDelete(objectPath);
    const RecordingServer::Request p = server->request(0);
    QCOMPARE(p.method + ' ' + p.target + " HTTP/1.1", requestLine);
    // All three storage methods send octet-stream and no accept header.
    QCOMPARE(p.chosenHeaders(), (Headers{{"apikey", "anon-key"},
                                         {"authorization", "Bearer tok.en"},
                                         {"content-type", "application/octet-stream"}}));
    QCOMPARE(p.body, data);
}

void TestRest::unreachableThrows() {
    // The port is taken while listening and then closed, so connecting to it is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    signinstate::CONFIG_URL = QString("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    QVERIFY_THROWS_EXCEPTION(TransportError, RestGet("users"));
    // An empty URL, another host, another scheme and a URL with a space all throw TransportError
    // before any request is recorded.
    for (const QString invalid : {"", "http://example.com", "ftp://127.0.0.1", "a b"}) {
        signinstate::CONFIG_URL = invalid;
        QVERIFY_THROWS_EXCEPTION(TransportError, RestGet("users"));
    }
    // None of these calls reached the recording server.
    QCOMPARE(server->requests.size(), 0);
}

VESMA_TEST_MAIN_WITH(TestRest, TApplication)

} // namespace tst_rest

#include "tst_rest.moc"
