/*
 * Each test talks to the storage endpoint through `request`, which sends the run's token and an
 * octet-stream body, or through `raw`, which keeps the path exactly as written. Replies are
 * checked three ways: through `code`, which pulls the storage code out of its 400 wrapper, against
 * the files on disk via `TestBackend` and `dataFolder`, and against `storage.objects` via
 * `PgSession`. `initTestCase` must run first, because every test and data function builds its
 * paths from the token and the random folder it sets. `byteRanges` rows share one file that only
 * the first row uploads, and `secondUploadToAPathIsRefused` and `onlyUsersWithARole` leave their
 * objects stored.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>
#include <QUuid>

namespace tst_storage {

// Exam files: upload, authenticated download and delete in bucket "exames", names
// percent-decoded and as long as the hosted storage takes them, parts of a file by byte range,
// a second upload to the same path refused, files stored before their names left the disk
// still served, and nothing stored or read outside the bucket's folder.
class TestStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void uploadDownloadDelete_data();
    void uploadDownloadDelete();
    void secondUploadToAPathIsRefused();
    void pathsOutsideTheBucket_data();
    void pathsOutsideTheBucket();
    void onlyUsersWithARole();
    void longNames_data();
    void longNames();
    void byteRanges_data();
    void byteRanges();
    void storedUnderItsName();
    void onlyTheServerReadsTheFiles();

private:
    // Prefixes the object route and uses the run's token unless `as` names another. It sends the
    // octet-stream content type on every method, downloads and deletes included.
    StandinHttp::Reply request(const QByteArray& method, const QByteArray& path,
                               const QByteArray& body = {}, const QString& as = {}) const {
        return http.withToken(method, "/storage/v1/object/" + path, as.isEmpty() ? token : as, body,
                              {{"Content-Type", "application/octet-stream"}});
    }
    // A request line sent byte for byte: no client library may tidy "..".
    StandinHttp::Reply raw(const QByteArray& method, const QByteArray& path) const {
        // `body.size()` counts bytes, not letters, so the Content-Length below matches what goes
        // on the wire even with the accented letter.
        const QByteArray body = "conteúdo";
        // The body length is written by hand and the connection is closed after one reply, so the
        // raw request is complete and read to its end.
        return http.sendRaw(http.rawHead(method, "/storage/v1/object/" + path, token) +
                            "Content-Type: application/octet-stream\r\nConnection: close\r\n"
                            "Content-Length: " +
                            QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }
    static QString dataFolder() { return TestBackend::get().dataFolder; }
    // The storage's code for a reply: refusals come as HTTP 400 with the code in "statusCode".
    static int code(const StandinHttp::Reply& reply) {
        // A 400 carrying `statusCode` "404" gives 404, and a plain 200 gives 200. A 400 without
        // that field gives 0, because an empty string converts to 0.
        return reply.status == 400 ? reply.json().object().value("statusCode").toString().toInt()
                                   : reply.status;
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        // A file that cannot be opened reads as empty, so comparing it to non-empty bytes fails
        // instead of stopping the run.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    StandinHttp http;
    QString token;
    QByteArray folder; // this run's patient folder
};

void TestStorage::initTestCase() {
    QVERIFY(http.available());
    token = http.newSignedInAccount("Exames", {"Recepção"}).token;
    QVERIFY(!token.isEmpty());
    // The result lies between 1000000 and 999999998, so it has seven to nine digits. Objects left
    // stored by earlier runs, such as the third `duplicado.pdf`, sit in other folders and do not
    // clash with this run's paths.
    folder = QByteArray::number(QRandomGenerator::global()->bounded(1000000, 999999999));
}

void TestStorage::uploadDownloadDelete_data() {
    QTest::addColumn<QByteArray>("encodedName");
    QTest::addColumn<QString>("storedName");

    QTest::newRow("plain") << QByteArray("retina.pdf") << "retina.pdf";
    QTest::newRow("blank as %20") << QByteArray("laudo%20final.pdf") << "laudo final.pdf";
    QTest::newRow("accents") << QByteArray("mapeamento%20de%20c%C3%B3rnea.jpg")
                             << "mapeamento de córnea.jpg";
    // `%2B`, `%26`, `%3F` and `%23` decode to '+', '&', '?' and '#', so the stored key holds
    // characters that would otherwise split a URL.
    QTest::newRow("reserved characters")
        << QByteArray("a%2Bb%20%26%20c%3F%23.txt") << "a+b & c?#.txt";
}

void TestStorage::uploadDownloadDelete() {
    QFETCH(QByteArray, encodedName);
    QFETCH(QString, storedName);

    // The content has a zero byte and bytes that are not valid UTF-8, to show it is stored as
    // binary. Appending the encoded name makes each row's content different.
    const QByteArray bytes = QByteArray("%PDF-1.4\0\x01\xff binary", 20) + encodedName;
    const QByteArray path = "exames/" + folder + "/" + encodedName;
    const auto uploaded = request("POST", path, bytes);
    QCOMPARE(uploaded.status, 200);
    const QJsonObject object = uploaded.json().object();
    // The returned key is the bucket, the folder and the decoded name; the encoded form never
    // appears in it.
    const QString key = "exames/" + QString::fromUtf8(folder) + "/" + storedName;
    QCOMPARE(object.value("Key").toString(), key);
    QVERIFY(!QUuid::fromString(object.value("Id").toString()).isNull());
    // The file on disk is found by the object's id, not its name, and its bytes must match the
    // upload exactly.
    const QString file = TestBackend::get().objectFile("exames", object.value("Id").toString());
    QCOMPARE(readFile(file), bytes);

    const auto downloaded = request("GET", "authenticated/" + path);
    QCOMPARE(downloaded.status, 200);
    QCOMPARE(downloaded.body, bytes);

    const auto deleted = request("DELETE", path);
    QCOMPARE(deleted.status, 200);
    QCOMPARE(deleted.json().object().value("message").toString(), "Successfully deleted");
    QVERIFY(!QFile::exists(file));
    // After a delete, both a download and a second delete answer with storage code 404.
    QCOMPARE(code(request("GET", "authenticated/" + path)), 404);
    QCOMPARE(code(request("DELETE", path)), 404);
}

void TestStorage::secondUploadToAPathIsRefused() {
    const QByteArray path = "exames/" + folder + "/duplicado.pdf";
    QCOMPARE(request("POST", path, "primeiro").status, 200);
    const auto second = request("POST", path, "segundo");
    // A duplicate comes back as HTTP 400 with code 409, and the first upload's content stays in
    // place.
    QCOMPARE(second.status, 400);
    QCOMPARE(code(second), 409);
    QCOMPARE(second.json().object().value("error").toString(), "Duplicate");
    QCOMPARE(request("GET", "authenticated/" + path).body, "primeiro");
    // Once deleted, the path takes a new file.
    QCOMPARE(request("DELETE", path).status, 200);
    QCOMPARE(request("POST", path, "terceiro").status, 200);
    QCOMPARE(request("GET", "authenticated/" + path).body, "terceiro");
}

void TestStorage::pathsOutsideTheBucket_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");

    // `folder` is already set here, because `initTestCase` runs before any test's data function.
    const QByteArray f = folder;
    const struct {
        const char* name;
        QByteArray path;
        int status;
    } paths[] = {
        {"dot dot", "exames/../secrets/escapou", 400},
        {"dot dot to the secret", "exames/../../secrets/jwt_secret", 400},
        {"encoded dot dot", "exames/%2E%2E/%2e%2e/secrets/escapou", 400},
        {"slash in an escape", "exames/" + f + "/..%2F..%2F..%2Fescapou", 400},
        {"backslash in an escape", "exames/" + f + "/..%5C..%5Cescapou", 400},
        {"dot segment", "exames/./" + f + "/escapou", 400},
        {"empty segment", "exames//escapou", 400},
        {"trailing slash", "exames/" + f + "/", 400},
        {"bucket only", "exames", 400},
        {"nul byte", "exames/" + f + "/escapou%00.pdf", 400},
        {"broken escape", "exames/" + f + "/escapou%G1", 400},
        {"name not UTF-8", "exames/" + f + "/escapou%ff%fe.pdf", 400},
        {"other bucket", "segredos/" + f + "/escapou", 404},
        {"bucket named by dot dot", "../" + f + "/escapou", 400},
    };
    // 14 paths tried as upload, download (under "authenticated/") and delete give 42 rows.
    for (const auto& p : paths) {
        QTest::addRow("upload, %s", p.name) << QByteArray("POST") << p.path << p.status;
        QTest::addRow("download, %s", p.name)
            << QByteArray("GET") << "authenticated/" + p.path << p.status;
        QTest::addRow("delete, %s", p.name) << QByteArray("DELETE") << p.path << p.status;
    }
}

void TestStorage::pathsOutsideTheBucket() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(int, status);

    const QByteArray secret = StandinHttp::jwtSecret();
    // Sent raw so that "..", "./" and "//" reach the server as written.
    const auto reply = raw(method, path);
    // The HTTP status is always 400; the row's status is the code inside the body.
    QCOMPARE(reply.status, 400);
    QCOMPARE(code(reply), status);
    QVERIFY(reply.json().object().contains("error"));
    // The secret must not be echoed in the reply and must still read the same after the request.
    QVERIFY(reply.body.indexOf(secret) < 0);
    QCOMPARE(StandinHttp::jwtSecret(), secret);
    // Walks every file in the data folder, hidden ones and subfolders included. Any path
    // containing "escapou" means a refused request still wrote something.
    QDirIterator files(dataFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        QVERIFY2(!files.next().contains("escapou"), qPrintable(files.filePath()));
}

void TestStorage::onlyUsersWithARole() {
    // An account signed in with an empty role list.
    const QString noRole = http.newSignedInAccount("Sem Perfil", {}).token;
    const QByteArray path = "exames/" + folder + "/restrito.pdf";
    // The upload is refused with 403 and no row is written. The row name has no bucket prefix,
    // hence `folder/restrito.pdf`.
    QCOMPARE(code(request("POST", path, "x", noRole)), 403);
    QCOMPARE(PgSession().scalar("select count(*) from storage.objects where name = $1",
                                {QString::fromUtf8(folder) + "/restrito.pdf"}),
             "0");
    QCOMPARE(request("POST", path, "x").status, 200);
    // To the role-less account the stored object answers 404, not 403, on read and delete, and it
    // is still there afterwards.
    QCOMPARE(code(request("GET", "authenticated/" + path, {}, noRole)), 404);
    QCOMPARE(code(request("DELETE", path, {}, noRole)), 404);
    QCOMPARE(request("GET", "authenticated/" + path).body, "x");
}

void TestStorage::longNames_data() {
    QTest::addColumn<int>("bytes"); // of the name after the bucket, in UTF-8
    QTest::addColumn<bool>("stored");

    QTest::newRow("250 bytes") << 250 << true;
    QTest::newRow("256 bytes: longer than a file name may be") << 256 << true;
    QTest::newRow("1,024 bytes: the longest") << 1024 << true;
    QTest::newRow("1,025 bytes") << 1025 << false;
}

// An exam's name is one long segment of accented letters: any name up to 1,024 bytes is stored
// and read back, a longer one is refused as an invalid key.
void TestStorage::longNames() {
    QFETCH(int, bytes);
    QFETCH(bool, stored);

    // Example for 250 with an 8-digit folder: the prefix is 13 bytes, 116 "ã" (two bytes each)
    // bring it to 245, and one "o" makes 246. The ".pdf" then gives 250. With a 9-digit folder, 14
    // + 232 = 246 and no "o" is needed.
    QByteArray name = folder + "-" + QByteArray::number(bytes) + " ";
    while (name.size() + 2 <= bytes - 4)
        name += "ã";
    while (name.size() < bytes - 4)
        name += "o";
    name += ".pdf";
    QCOMPARE(name.size(), bytes);
    // The whole name is encoded as one segment straight after the bucket, with no folder level.
    // The run's folder is only in the name's prefix.
    const QByteArray path = "exames/" + QUrl::toPercentEncoding(QString::fromUtf8(name));
    const auto uploaded = request("POST", path, name);
    if (!stored) {
        QCOMPARE(uploaded.status, 400);
        QCOMPARE(code(uploaded), 400);
        QCOMPARE(uploaded.json().object().value("error").toString(), "InvalidKey");
        // The same over-long path is refused as an invalid key (400) on download too, not reported
        // as missing (404).
        QCOMPARE(code(request("GET", "authenticated/" + path)), 400);
        return;
    }
    QVERIFY2(uploaded.status == 200, uploaded.body.constData());
    QCOMPARE(uploaded.json().object().value("Key").toString(), "exames/" + QString::fromUtf8(name));
    const auto downloaded = request("GET", "authenticated/" + path);
    QCOMPARE(downloaded.status, 200);
    QCOMPARE(downloaded.body, name);
    QCOMPARE(request("DELETE", path).status, 200);
    QCOMPARE(code(request("GET", "authenticated/" + path)), 404);
}

void TestStorage::byteRanges_data() {
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentRange");

    // The file holds "0123456789".
    QTest::newRow("a part") << QByteArray("bytes=2-5") << 206 << QByteArray("2345")
                            << QByteArray("bytes 2-5/10");
    QTest::newRow("unit in capitals")
        << QByteArray("Bytes=2-5") << 206 << QByteArray("2345") << QByteArray("bytes 2-5/10");
    QTest::newRow("to the end") << QByteArray("bytes=7-") << 206 << QByteArray("789")
                                << QByteArray("bytes 7-9/10");
    // A suffix range counts from the end: the last 4 of 10 bytes are 6 to 9.
    QTest::newRow("the last bytes")
        << QByteArray("bytes=-4") << 206 << QByteArray("6789") << QByteArray("bytes 6-9/10");
    // An end past the file is cut to the last byte, so 8-99 becomes 8-9.
    QTest::newRow("past the end") << QByteArray("bytes=8-99") << 206 << QByteArray("89")
                                  << QByteArray("bytes 8-9/10");
    QTest::newRow("one byte") << QByteArray("bytes=0-0") << 206 << QByteArray("0")
                              << QByteArray("bytes 0-0/10");
    QTest::newRow("starts past the end")
        << QByteArray("bytes=10-12") << 416 << QByteArray() << QByteArray("bytes */10");
    QTest::newRow("none of the last")
        << QByteArray("bytes=-0") << 416 << QByteArray() << QByteArray("bytes */10");
    // A backwards range or an unknown unit is ignored: the whole file comes with 200 and no
    // Content-Range.
    QTest::newRow("backwards: the whole file")
        << QByteArray("bytes=5-2") << 200 << QByteArray("0123456789") << QByteArray();
    QTest::newRow("another unit: the whole file")
        << QByteArray("items=0-2") << 200 << QByteArray("0123456789") << QByteArray();
}

// Range on a download answers that part with 206 and Content-Range, through the client's
// download and a signed link alike.
void TestStorage::byteRanges() {
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentRange);

    const QByteArray path = "exames/" + folder + "/partes.txt";
    // Only the first row uploads the file; later rows find it and reuse it, since the folder is
    // this run's own.
    if (code(request("GET", "authenticated/" + path)) == 404)
        QCOMPARE(request("POST", path, "0123456789").status, 200);
    // The link is signed for 60 seconds. Its `signedURL` is relative to "/storage/v1", hence the
    // prefix added below.
    const auto signedUrl =
        http.withToken("POST", "/storage/v1/object/sign/" + path, token, R"({"expiresIn":60})");
    QCOMPARE(signedUrl.status, 200);
    const QByteArray link =
        "/storage/v1" + signedUrl.json().object().value("signedURL").toString().toUtf8();
    // The same Range goes once through the authenticated download with the token, and once through
    // the signed link sent with only the Range header.
    const StandinHttp::Reply replies[] = {http.withToken("GET",
                                                         "/storage/v1/object/authenticated/" + path,
                                                         token, {}, {{"Range", range}}),
                                          http.send("GET", link, {{"Range", range}})};
    for (const auto& reply : replies) {
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.header("Content-Range"), contentRange);
        // A 416 is checked only by status and Content-Range, not by body.
        if (status != 416)
            QCOMPARE(reply.body, body);
    }
}

// A file stored before objects' files were named after their ids, at its name's path, is still
// read, and goes when its object is deleted.
void TestStorage::storedUnderItsName() {
    const QString name = QString::fromUtf8(folder) + "/antigo/laudo de 2023.pdf";
    PgSession db;
    // The row is inserted directly, so no file named after its id exists. The only copy is the one
    // written below at the name's own path.
    QVERIFY(db.exec("insert into storage.objects (bucket_id, name, metadata) values "
                    "('exames', $1, '{\"mimetype\":\"application/pdf\"}')",
                    {name})
                .ok);
    // The name's slashes become folders under `storage/exames`, which is why the parent path is
    // created first.
    const QString file = dataFolder() + "/storage/exames/" + name;
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write("laudo antigo");
    written.close();

    // '/' is left unencoded so the name keeps its folder levels, while blanks become `%20`.
    const QByteArray path = "exames/" + QUrl::toPercentEncoding(name, "/");
    const auto downloaded = request("GET", "authenticated/" + path);
    QCOMPARE(downloaded.status, 200);
    QCOMPARE(downloaded.body, "laudo antigo");
    // The content type is taken from the row's `mimetype` metadata.
    QCOMPARE(downloaded.header("Content-Type"), "application/pdf");
    const auto part = http.withToken("GET", "/storage/v1/object/authenticated/" + path, token, {},
                                     {{"Range", "bytes=0-4"}});
    QCOMPARE(part.body, "laudo");
    QCOMPARE(request("DELETE", path).status, 200);
    // Deleting the object removes the file at its name's path too.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(code(request("GET", "authenticated/" + path)), 404);
}

// Exam files are patients' records: no other account of the machine reads or lists them.
void TestStorage::onlyTheServerReadsTheFiles() {
    const QByteArray path = "exames/" + folder + "/modos.pdf";
    const auto stored = request("POST", path, "conteúdo");
    QCOMPARE(stored.status, 200);
    const QString id = stored.json().object().value("Id").toString();
    const QString file = TestBackend::get().objectFile("exames", id);
    // Any permission bit other than owner read and write fails. For example, mode 0644 leaves
    // ReadGroup and ReadOther set, so the result is not empty.
    QCOMPARE(QFileInfo(file).permissions() &
                 ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
             QFileDevice::Permissions());
    // The storage root, its `.objects` folder and the file's own folder must give no read, write
    // or execute bit to group or others.
    for (const QString& dir :
         {dataFolder() + "/storage", dataFolder() + "/storage/.objects", QFileInfo(file).path()}) {
        const auto others =
            QFileInfo(dir).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        QVERIFY2(others == QFileDevice::Permissions(), qPrintable(dir));
    }
}

VESMA_TEST_GUILESS_MAIN(TestStorage)

} // namespace tst_storage

#include "tst_storage.moc"
