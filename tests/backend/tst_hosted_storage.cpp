/*
 * Tests the storage routes under /storage/v1/object/ against what the hosted service's official
 * client sends and expects. initTestCase signs in one account, picks a random folder in bucket
 * "exames" and uploads five small objects whose bytes are their own names. Most later tests read
 * those objects, and the data functions build paths from the same folder. Requests go through the
 * request() and json() helpers with that account's token. Signed links and the errors() rows are
 * sent instead as raw HTTP on a fresh StandinHttp. The db session reads storage.objects and
 * changes users, buckets and policies directly.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace tst_hosted_storage {

// The storage calls of the hosted service's official client: a file sent as a form, download,
// list, signed links served until they expire, removal of several objects, replacing with
// x-upsert, exists() and info(), and errors answered 400 with the real code in "statusCode".
class TestHostedStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs these slots in declaration order: initTestCase first, then each X_data just
    // before its X. So folder and token are already set when the data functions read them.
    void initTestCase();
    void uploadAsAForm();
    void listAFolder_data();
    void listAFolder();
    void signedLinks_data();
    void signedLinks();
    void signedLinkEndsWithItsObjectAndItsMaker();
    void removeSeveral();
    void replaceWithUpsert();
    void errors_data();
    void errors();
    void readCalls_data();
    void readCalls();

private:
    // Prefixes the storage route and sends the run's token. The octet-stream Content-Type is added
    // only when no headers are passed at all, so a caller that passes headers (for example
    // x-upsert) must name its own Content-Type.
    StandinHttp::Reply request(const QByteArray& method, const QByteArray& path,
                               const QByteArray& body = {},
                               StandinHttp::Headers headers = {}) const {
        if (headers.isEmpty())
            headers = {{"Content-Type", "application/octet-stream"}};
        return http.withToken(method, "/storage/v1/object/" + path, token, body, headers);
    }
    // Serializes the body compactly and labels it application/json, for list and sign calls.
    StandinHttp::Reply json(const QByteArray& method, const QByteArray& path,
                            const QJsonObject& body) const {
        return request(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact),
                       {{"Content-Type", "application/json"}});
    }
    // Refusals carry the storage's own code as a string in "statusCode". This yields an empty
    // string when the body is not an object or the member is missing or not a string, so comparing
    // against "404" fails cleanly.
    static QString statusCode(const StandinHttp::Reply& reply) {
        return reply.json().object().value("statusCode").toString();
    }

    // Sends every authenticated call, and creates the signed-in accounts.
    StandinHttp http;
    // Direct SQL, used to read storage.objects rows and to change users, buckets and policies
    // behind the API's back.
    PgSession db;
    // Token of the "Arquivos" account with role "Recepção", set once in initTestCase and shared by
    // all tests.
    QString token;
    QByteArray folder; // this run's folder in bucket "exames"
};

void TestHostedStorage::initTestCase() {
    QVERIFY(http.available());
    token = http.newSignedInAccount("Arquivos", {"Recepção"}).token;
    QVERIFY(!token.isEmpty());
    // A fresh number per run, between 1000000 and 999999998, keeps runs against the same database
    // apart. Reusing a folder would make the uploads below answer 409, because uploads never
    // replace.
    folder = QByteArray::number(QRandomGenerator::global()->bounded(1000000, 999999999));
    // Each body is its own name, so "b.pdf" holds the five bytes b.pdf that signedLinks and
    // replaceWithUpsert compare. The sub and outra objects make two folders for listAFolder.
    for (const char* name : {"b.pdf", "a.png", "sub/c.txt", "sub/d.txt", "outra/e.txt"})
        QCOMPARE(request("POST", "exames/" + folder + "/" + name, name).status, 200);
}

// A browser's Blob goes as multipart form data: the stored object is the file part, with its
// type, not the form around it.
void TestHostedStorage::uploadAsAForm() {
    // The same boundary opens both parts and closes the form with a trailing "--".
    const QByteArray boundary = "----limite7MA4YWxkTrZu0gW";
    // The length is given explicitly, so the NUL and the bytes after it stay in the array. The
    // content also holds "--" and a 0xff byte, so the parser must match the whole boundary and
    // keep binary bytes.
    const QByteArray bytes("%PDF-1.4\r\n--\0\xff fim", 17);
    // A cacheControl field comes before the file part. The file part has an empty field name, the
    // filename "blob" and its own Content-Type, the way a browser Blob upload looks.
    const QByteArray form =
        "--" + boundary +
        "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
        "--" +
        boundary +
        "\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
        "Content-Type: application/pdf\r\n\r\n" +
        bytes + "\r\n--" + boundary + "--\r\n";
    // A folder of its own, out of the listings below.
    const QByteArray path = "exames/" + folder + "0/formulario.pdf";
    // These headers replace request()'s octet-stream default, so the server sees only the
    // multipart type.
    const auto uploaded = request("POST", path, form,
                                  {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    QVERIFY2(uploaded.status == 200, qPrintable(describe(uploaded)));
    // "Key" echoes the bucket plus the path, e.g. exames/<folder>0/formulario.pdf.
    QCOMPARE(uploaded.json().object().value("Key").toString(), QString::fromUtf8(path));
    // The stored file, named after the returned Id, is exactly as long as the file part, so
    // neither the boundaries nor the cacheControl part were written to disk.
    QCOMPARE(QFile(TestBackend::get().objectFile("exames",
                                                 uploaded.json().object().value("Id").toString()))
                 .size(),
             bytes.size());
    // The client's download() reads GET /object/<bucket>/<path>.
    const auto downloaded = request("GET", path);
    QCOMPARE(downloaded.status, 200);
    QCOMPARE(downloaded.body, bytes);
    // The type served is the part's application/pdf, not the form's multipart type.
    QCOMPARE(downloaded.header("Content-Type"), QByteArray("application/pdf"));
    // The authenticated/ prefix reaches the same object.
    QCOMPARE(request("GET", "authenticated/" + path).body, bytes);
    // storage.objects.name omits the bucket, so the query uses only the folder and file name.
    const QJsonObject metadata =
        QJsonDocument::fromJson(db.scalar("select metadata::text from storage.objects where "
                                          "bucket_id = 'exames' and name = $1",
                                          {QString::fromUtf8(folder) + "0/formulario.pdf"})
                                    .toUtf8())
            .object();
    QCOMPARE(metadata.value("size").toInt(), bytes.size());
    QCOMPARE(metadata.value("mimetype").toString(), "application/pdf");
    // The form field value 3600 is stored as an HTTP cache directive.
    QCOMPARE(metadata.value("cacheControl").toString(), "max-age=3600");
}

void TestHostedStorage::listAFolder_data() {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("folders");

    const QString f = QString::fromUtf8(folder);
    // Without a trailing slash the prefix still lists inside the folder. Files and folders sort
    // together by name, and sub's two files appear once as "sub".
    QTest::newRow("folder, files and folders by name")
        << QJsonObject{{"prefix", f}} << QStringList{"a.png", "b.pdf", "outra", "sub"}
        << QStringList{"outra", "sub"};
    // offset 1 skips a.png, and limit 2 then keeps b.pdf and outra out of the four names.
    QTest::newRow("trailing slash, limit and offset")
        << QJsonObject{{"prefix", f + "/"}, {"limit", 2}, {"offset", 1}}
        << QStringList{"b.pdf", "outra"} << QStringList{"outra"};
    QTest::newRow("sub-folder, descending")
        << QJsonObject{{"prefix", f + "/sub"},
                       {"sortBy", QJsonObject{{"column", "name"}, {"order", "desc"}}}}
        << QStringList{"d.txt", "c.txt"} << QStringList{};
    // "B" finds b.pdf, so the search ignores case. "sub" holds a b yet is left out, so the match
    // starts at the name's beginning.
    QTest::newRow("search") << QJsonObject{{"prefix", f}, {"search", "B"}} << QStringList{"b.pdf"}
                            << QStringList{};
    // A prefix with nothing under it still answers 200, with an empty array.
    QTest::newRow("nothing there")
        << QJsonObject{{"prefix", f + "/nada"}} << QStringList{} << QStringList{};
}

// POST /object/list/<bucket>: the names right under the prefix, folders once and without
// details.
void TestHostedStorage::listAFolder() {
    QFETCH(QJsonObject, body);
    QFETCH(QStringList, names);
    QFETCH(QStringList, folders);
    // Lists bucket "exames", with the prefix and options taken from the row's body.
    const auto reply = json("POST", "list/exames", body);
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    QStringList listed, withoutId;
    for (const auto& entry : reply.json().array()) {
        const QJsonObject object = entry.toObject();
        listed << object.value("name").toString();
        // A folder must carry "id" explicitly as null. A missing id reads as undefined, not null,
        // and would send the entry to the file branch.
        if (object.value("id").isNull())
            withoutId << object.value("name").toString();
        else
            QVERIFY(object.value("metadata").toObject().contains("size"));
    }
    // The order is compared as returned, so the server's sorting is checked too.
    QCOMPARE(listed, names);
    QCOMPARE(withoutId, folders);
}

void TestHostedStorage::signedLinks_data() {
    // "change" names how signedLinks alters the link before fetching it. An empty value leaves it
    // as given.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");

    QTest::newRow("as given") << "" << 200 << "";
    QTest::newRow("expired") << "expired" << 400 << "InvalidJWT";
    QTest::newRow("forged") << "forged" << 400 << "InvalidJWT";
    QTest::newRow("for another object") << "other path" << 400 << "InvalidSignature";
    QTest::newRow("without the token") << "no token" << 400 << "Error";
}

// POST /object/sign/<bucket>/<path> gives a link that anyone holding it may fetch, without key or
// token, until it expires.
void TestHostedStorage::signedLinks() {
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QString, error);
    // A 60-second link for b.pdf, the object holding the bytes b.pdf.
    const auto signedReply = json("POST", "sign/exames/" + folder + "/b.pdf", {{"expiresIn", 60}});
    QVERIFY2(signedReply.status == 200, qPrintable(describe(signedReply)));
    QByteArray link = signedReply.json().object().value("signedURL").toString().toUtf8();
    // The link is relative to /storage/v1, so the fetch below prepends that.
    QVERIFY2(link.startsWith("/object/sign/exames/" + folder + "/b.pdf?token="), link.constData());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Builds a token with the claims a link carries (url, iat, exp) under the given secret. Inside
    // this method "token" names this lambda, not the member.
    const auto token = [&](const QString& url, qint64 exp, const QByteArray& secret) {
        return StandinHttp::makeToken(
                   QJsonDocument(QJsonObject{{"url", url}, {"iat", now}, {"exp", exp}}), secret)
            .toUtf8();
    };
    // The url claim is bucket plus path, without the route.
    const QString key = "exames/" + QString::fromUtf8(folder) + "/b.pdf";
    // Everything after "token=" (six characters) is replaced. The expired token uses the real
    // secret but ended five seconds ago; the forged one has a valid time but the wrong secret.
    if (change == "expired")
        link =
            link.left(link.indexOf("token=") + 6) + token(key, now - 5, StandinHttp::jwtSecret());
    else if (change == "forged")
        link = link.left(link.indexOf("token=") + 6) + token(key, now + 60, "outro segredo");
    else if (change == "other path")
        link.replace("/b.pdf?", "/a.png?");
    else if (change == "no token")
        link = link.left(link.indexOf('?'));
    // A new connection with no Authorization header or key shows that the link alone grants
    // access.
    const auto fetched = StandinHttp().sendRaw("GET /storage/v1" + link +
                                               " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                               "Connection: close\r\n\r\n");
    QVERIFY2(fetched.status == status, qPrintable(describe(fetched)));
    if (status == 200) {
        QCOMPARE(fetched.body, QByteArray("b.pdf"));
    } else {
        QCOMPARE(fetched.json().object().value("error").toString(), error);
        QCOMPARE(statusCode(fetched), "400");
    }
}

// A link lends its maker's access to one upload of one object: it ends when the object is
// replaced or removed, or when its maker's access ends, whatever time it had left.
void TestHostedStorage::signedLinkEndsWithItsObjectAndItsMaker() {
    // A separate account, so deactivating it at the end leaves the shared token working.
    const auto maker = http.newSignedInAccount("Link", {"Recepção"});
    const QByteArray path = "exames/" + folder + "/link.pdf";
    const auto as = [&](const QByteArray& method, const QByteArray& route, const QByteArray& body,
                        StandinHttp::Headers headers) {
        return http.withToken(method, "/storage/v1/object/" + route, maker.token, body, headers);
    };
    const auto sign = [&] {
        // An hour-long link, so any later refusal cannot come from expiry.
        return as("POST", "sign/" + path, R"({"expiresIn":3600})",
                  {{"Content-Type", "application/json"}})
            .json()
            .object()
            .value("signedURL")
            .toString()
            .toUtf8();
    };
    const auto fetch = [&](const QByteArray& link) {
        return StandinHttp().sendRaw("GET /storage/v1" + link +
                                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    };
    QCOMPARE(as("POST", path, "primeiro", {{"Content-Type", "application/pdf"}}).status, 200);
    const QByteArray first = sign();
    QCOMPARE(fetch(first).body, "primeiro");
    // Replaced: removed and stored again under the same name.
    QCOMPARE(as("DELETE", path, {}, {}).status, 200);
    QCOMPARE(as("POST", path, "segundo", {{"Content-Type", "application/pdf"}}).status, 200);
    // Same name, new upload: the old link, with most of its hour left, now answers 404.
    QCOMPARE(statusCode(fetch(first)), "404");
    const QByteArray second = sign();
    QCOMPARE(fetch(second).body, "segundo");
    // Deactivating the maker in the table, not through the API, ends links it signed.
    db.exec("update users set ativo = false where id = $1", {maker.id});
    QCOMPARE(statusCode(fetch(second)), "404");
}

// DELETE /object/<bucket> with {"prefixes": [...]} removes the named objects and lists them.
void TestHostedStorage::removeSeveral() {
    // Two objects under lote/ in this run's folder.
    for (const char* name : {"x1.txt", "x2.txt"})
        QCOMPARE(request("POST", "exames/" + folder + "/lote/" + name, "x").status, 200);
    const QString f = QString::fromUtf8(folder);
    // nunca.txt was never stored. The call still succeeds, and only the objects actually removed
    // are returned.
    const auto reply = request(
        "DELETE", "exames",
        QJsonDocument(QJsonObject{{"prefixes", QJsonArray{f + "/lote/x1.txt", f + "/lote/x2.txt",
                                                          f + "/lote/nunca.txt"}}})
            .toJson(),
        {{"Content-Type", "application/json"}});
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    QStringList names;
    for (const auto& entry : reply.json().array()) {
        names << entry.toObject().value("name").toString();
        // Each returned id's file is gone from disk, not only its row.
        QVERIFY(!QFile::exists(
            TestBackend::get().objectFile("exames", entry.toObject().value("id").toString())));
    }
    // Sorted, because the test does not rely on the order the server returns.
    names.sort();
    QCOMPARE(names, (QStringList{f + "/lote/x1.txt", f + "/lote/x2.txt"}));
    QCOMPARE(statusCode(request("GET", "exames/" + folder + "/lote/x2.txt")), "404");
    const auto empty =
        request("DELETE", "exames", R"({"prefixes":[]})", {{"Content-Type", "application/json"}});
    QCOMPARE(empty.status, 400);
}

// x-upsert: true replaces an object where the bucket's policies let the caller change it; the
// exam bucket has no such policy, so its files are never replaced.
void TestHostedStorage::replaceWithUpsert() {
    // "on conflict do nothing" lets reruns reuse the bucket.
    db.exec("insert into storage.buckets (id, name) values ('testes-substituir', "
            "'testes-substituir') on conflict do nothing");
    // Each policy is dropped first, because creating one that exists fails. Insert policies take
    // "with check" on the new row, while select, update and delete filter existing rows with
    // "using".
    for (const char* command : {"select", "insert", "update", "delete"}) {
        const QString policy = QString("testes_substituir_%1").arg(command);
        db.exec("drop policy if exists " + policy + " on storage.objects");
        db.exec(QString("create policy %1 on storage.objects for %2 to authenticated %3")
                    .arg(policy, command,
                         QString(command) == "insert"
                             ? "with check (bucket_id = 'testes-substituir')"
                             : "using (bucket_id = 'testes-substituir')"));
    }
    const QByteArray path = "testes-substituir/" + folder + "/laudo.txt";
    QCOMPARE(request("POST", path, "primeiro").status, 200);
    // Without x-upsert a second upload to the same name is a duplicate: HTTP 400 with 409 inside.
    const auto refused = request("POST", path, "segundo");
    QCOMPARE(refused.status, 400);
    QCOMPARE(statusCode(refused), "409");
    // The Content-Type is named here because passing headers skips request()'s default.
    const StandinHttp::Headers upsert{{"Content-Type", "text/plain"}, {"x-upsert", "true"}};
    const auto replaced = request("POST", path, "segundo", upsert);
    QVERIFY2(replaced.status == 200, qPrintable(describe(replaced)));
    QCOMPARE(request("GET", path).body, QByteArray("segundo"));
    // x-upsert on a name not yet stored simply creates it.
    QCOMPARE(request("POST", "testes-substituir/" + folder + "/novo.txt", "n", upsert).status, 200);

    const QByteArray exam = "exames/" + folder + "/b.pdf";
    // "exames" has no update policy for this caller, so the upsert is refused with 403 and b.pdf
    // keeps the bytes from initTestCase.
    const auto notAllowed = request("POST", exam, "outro", upsert);
    QCOMPARE(notAllowed.status, 400);
    QCOMPARE(statusCode(notAllowed), "403");
    QCOMPARE(request("GET", exam).body, QByteArray("b.pdf"));
}

void TestHostedStorage::errors_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("statusCode");
    QTest::addColumn<QString>("error");

    const QByteArray f = folder;
    // b.pdf was stored by initTestCase, so storing it again is a duplicate.
    QTest::newRow("duplicate") << QByteArray("POST") << "exames/" + f + "/b.pdf" << QByteArray("x")
                               << "409"
                               << "Duplicate";
    QTest::newRow("no such object")
        << QByteArray("GET") << "exames/" + f + "/nada.pdf" << QByteArray() << "404"
        << "not_found";
    QTest::newRow("delete of no such object")
        << QByteArray("DELETE") << "exames/" + f + "/nada" << QByteArray() << "404"
        << "not_found";
    QTest::newRow("no such bucket")
        << QByteArray("POST") << "inexistente/" + f + "/a.pdf" << QByteArray("x") << "404"
        << "Bucket not found";
    // ".." in the key is refused before any bucket or folder lookup.
    QTest::newRow("invalid key") << QByteArray("POST") << QByteArray("exames/../a.pdf")
                                 << QByteArray("x") << "400"
                                 << "InvalidKey";
    QTest::newRow("list without a prefix")
        << QByteArray("POST") << QByteArray("list/exames") << QByteArray("{}") << "400"
        << "Error";
    QTest::newRow("sign without expiresIn")
        << QByteArray("POST") << "sign/exames/" + f + "/b.pdf" << QByteArray("{}") << "400"
        << "Error";
    // 1000000000000 seconds is far beyond a week.
    QTest::newRow("sign for longer than a week")
        << QByteArray("POST") << "sign/exames/" + f + "/b.pdf"
        << QByteArray(R"({"expiresIn":1000000000000})") << "400"
        << "Error";
    QTest::newRow("sign of no such object")
        << QByteArray("POST") << "sign/exames/" + f + "/nada.pdf"
        << QByteArray(R"({"expiresIn":60})") << "404"
        << "not_found";
}

// Every refusal is HTTP 400 with the code the storage means in "statusCode".
void TestHostedStorage::errors() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, statusCode);
    QFETCH(QString, error);
    // Every row goes out with the same JSON Content-Type and an exact Content-Length, including
    // GET and DELETE with an empty body (length 0).
    const auto reply = StandinHttp().sendRaw(
        http.rawHead(method, "/storage/v1/object/" + path, token) +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body);
    QVERIFY2(reply.status == 400, qPrintable(describe(reply)));
    const QJsonObject object = reply.json().object();
    QCOMPARE(object.value("statusCode").toString(), statusCode);
    QCOMPARE(object.value("error").toString(), error);
    // Besides the two codes, each refusal must explain itself in "message".
    QVERIFY(!object.value("message").toString().isEmpty());
}

void TestHostedStorage::readCalls_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("roleless"); // by a user no one has granted a role: reads no exam
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code"); // the storage's own, in the body of a refused GET

    // Paths with no slash get exames/<own>/ prepended, and {folder} is replaced with exames/<own>,
    // in readCalls.
    QTest::newRow("HEAD of a stored object")
        << QByteArray("HEAD") << QByteArray("lido.pdf") << false << 200 << "";
    QTest::newRow("HEAD through authenticated/")
        << QByteArray("HEAD") << QByteArray("authenticated/{folder}/lido.pdf") << false << 200
        << "";
    // HEAD answers carry no body, so refused HEAD rows expect no code.
    QTest::newRow("HEAD of a missing object")
        << QByteArray("HEAD") << QByteArray("nada.pdf") << false << 400 << "";
    QTest::newRow("HEAD of an object the caller may not read")
        << QByteArray("HEAD") << QByteArray("lido.pdf") << true << 400 << "";
    QTest::newRow("info") << QByteArray("GET") << QByteArray("info/{folder}/lido.pdf") << false
                          << 200 << "";
    QTest::newRow("info through authenticated/")
        << QByteArray("GET") << QByteArray("info/authenticated/{folder}/lido.pdf") << false << 200
        << "";
    QTest::newRow("info of a missing object")
        << QByteArray("GET") << QByteArray("info/{folder}/nada.pdf") << false << 400 << "404";
    // An object the caller may not read gives the same 404 as a missing one.
    QTest::newRow("info of an object the caller may not read")
        << QByteArray("GET") << QByteArray("info/{folder}/lido.pdf") << true << 400 << "404";
}

// exists() sends HEAD for the object and info() GETs its details: the head of the download
// (length, type, tag, time of change) and the details in the hosted shape, both only to a
// caller whose row policies let it read the object.
void TestHostedStorage::readCalls() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(bool, roleless);
    QFETCH(int, status);
    QFETCH(QString, code);
    const QByteArray bytes = "%PDF-1.4 conteudo lido";
    // A folder of its own, out of the listings above.
    const QByteArray own = folder + "1";
    const QByteArray stored = "exames/" + own + "/lido.pdf";
    // Stored by the first case; uploads never replace a file.
    const auto upload = request("POST", stored, bytes, {{"Content-Type", "application/pdf"}});
    // Later rows get 409 Duplicate, which leaves the first upload's bytes, and so its tag and
    // time, in place.
    QVERIFY2(upload.status == 200 || statusCode(upload) == "409", qPrintable(describe(upload)));
    // Each roleless row signs in a new account with an empty role list.
    const QString caller = roleless ? http.newSignedInAccount("Sem papel", {}).token : token;
    if (!path.contains('/'))
        path = "exames/" + own + "/" + path;
    path.replace("{folder}", "exames/" + own);
    const auto reply = http.withToken(method, "/storage/v1/object/" + path, caller);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // The expected ETag is the quoted hex MD5 of the stored bytes.
    const QByteArray tag =
        "\"" + QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex() + "\"";
    // Last-Modified must equal updated_at rendered as an HTTP date in UTC.
    const QString changed = db.scalar(
        "select to_char(updated_at at time zone 'UTC', 'Dy, DD Mon YYYY HH24:MI:SS \"GMT\"') "
        "from storage.objects where bucket_id = 'exames' and name = $1",
        {QString(own + "/lido.pdf")});
    // HEAD never carries a body. Headers are checked only when it succeeds, and the return skips
    // the JSON checks.
    if (method == "HEAD") {
        QVERIFY(reply.body.isEmpty());
        if (status == 200) {
            QCOMPARE(reply.header("Content-Length"), QByteArray::number(bytes.size()));
            QCOMPARE(reply.header("Content-Type"), QByteArray("application/pdf"));
            QCOMPARE(reply.header("ETag"), tag);
            QCOMPARE(QString::fromUtf8(reply.header("Last-Modified")), changed);
        }
        return;
    }
    const QJsonObject object = reply.json().object();
    if (status != 200) {
        QCOMPARE(object.value("statusCode").toString(), code);
        return;
    }
    // The name omits the bucket, which comes separately in bucket_id.
    QCOMPARE(object.value("name").toString(), QString(own + "/lido.pdf"));
    QCOMPARE(object.value("bucket_id").toString(), "exames");
    QCOMPARE(object.value("size").toInt(), bytes.size());
    QCOMPARE(object.value("content_type").toString(), "application/pdf");
    QCOMPARE(object.value("etag").toString(), QString::fromUtf8(tag));
    QCOMPARE(object.value("id").toString(),
             db.scalar("select id::text from storage.objects where bucket_id = 'exames' and "
                       "name = $1",
                       {QString(own + "/lido.pdf")}));
    // These members only need to be present; their values are not compared.
    for (const char* member :
         {"version", "cache_control", "metadata", "last_modified", "created_at"})
        QVERIFY2(object.contains(member), member);
}

VESMA_TEST_GUILESS_MAIN(TestHostedStorage)

} // namespace tst_hosted_storage

#include "tst_hosted_storage.moc"
