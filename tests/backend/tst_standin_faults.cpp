#include "support/mediana.h"
#include "support/ownstandin.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tst_standin_faults {

// Requests that end badly, too large or too slow, and a database that goes away: each ends only
// the request concerned, changes nothing, and the server keeps serving.
namespace {

constexpr int kLargeUpload = 36 * 1024 * 1024;

// Lines of a text export, each ending in end, none of them empty, up to size bytes.
QByteArray textLines(int size, const QByteArray& end) {
    QByteArray text;
    text.reserve(size);
    for (int i = 0; text.size() < size; ++i)
        text += "linha " + QByteArray::number(i).rightJustified(8, '0') +
                " do exame: 0,12;0,25;0,50;1,00" + end;
    return text.left(size);
}

// A plain socket connected to the stand-in at baseUrl, or -1.
int connectedSocket(const QByteArray& baseUrl) {
    const QUrl url = QUrl::fromEncoded(baseUrl);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(url.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock >= 0 && ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// n clients connected to baseUrl, each having sent `first` (if any), then left non-blocking;
// fewer when a connection failed (the caller compares the count).
std::vector<int> slowClients(const QByteArray& baseUrl, int n, const QByteArray& first) {
    std::vector<int> sockets;
    for (int i = 0; i < n; ++i) {
        const int sock = connectedSocket(baseUrl);
        if (sock < 0)
            break;
        sockets.push_back(sock);
        if (!first.isEmpty())
            ::send(sock, first.constData(), size_t(first.size()), MSG_NOSIGNAL);
        ::fcntl(sock, F_SETFL, O_NONBLOCK);
    }
    return sockets;
}

// The unfinished uploads' files under the storage folder `storage`: an upload's body while it
// arrives, an object's bytes before they take its place.
QStringList unfinishedUploads(const QString& storage) {
    QStringList found;
    QDirIterator it(storage + "/.objects", {".upload-*"}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// The resident memory of process pid, in kB; 0 when it cannot be read.
qint64 residentKb(qint64 pid) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

} // namespace

class TestStandinFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cutOffRequests_data();
    void cutOffRequests();
    void bodyOverTheLimit_data();
    void bodyOverTheLimit();
    void announcedBodyOverTheLimit_data();
    void announcedBodyOverTheLimit();
    void refusedBodyStillArriving();
    void bodyInPiecesOnAKeptConnection();
    void unclearFraming_data();
    void unclearFraming();
    void largeBodiesHoldNoOne_data();
    void largeBodiesHoldNoOne();
    void largeUploadsAtOnce();
    void killedDuringAnUpload();
    void slowRequestsHoldNoWorker_data();
    void slowRequestsHoldNoWorker();
    void slowReadersOfAFile();
    void folderAmongManyObjects();
    void idleConnectionsLost();
    void idleConnectionsLostBeforeAWrite();
    void connectionLostDuringARequest();
    void storageWithoutTheDatabase();

private:
    // The database connections of a stand-in are ended on purpose below. So that requests of
    // tests running beside are not hit, those tests use a stand-in process of their own whose
    // connections carry this run's application name.
    void verifyOwnServing();

    // The stand-in still answers a signed-in read, and its process is the one the fixture
    // started.
    void verifyServing();
    // Ends every database connection of the own server; how many there were.
    int endOwnConnections() {
        return db
            .scalar("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                    "where application_name = $1",
                    {applicationName})
            .toInt();
    }
    QString patientsNamed(const QString& name) {
        return db.scalar("select count(*) from pacientes where nome = $1", {name});
    }
    QString objectsNamed(const QString& name) {
        return db.scalar(
            "select count(*) from storage.objects where bucket_id = 'exames' and name = $1",
            {name});
    }
    QByteArray head(const QByteArray& method, const QByteArray& path) const {
        return http.rawHead(method, path, token);
    }

    // How long largeBodiesHoldNoOne's first case, random bytes, took.
    qint64 randomBytesMs = 0;
    StandinHttp http;
    PgSession db;
    QString token;
    qint64 serverPid = 0;
    QString applicationName;
    std::unique_ptr<OwnStandin> own;
};

void TestStandinFaults::verifyOwnServing() {
    QCOMPARE(own->state(), QProcess::Running);
    const auto reply = own->http().withToken("GET", "/rest/v1/pacientes?select=id&limit=1", token);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.json().isArray());
}

void TestStandinFaults::initTestCase() {
    QVERIFY(http.available());
    token = http.newSignedInAccount("Falhas", {"Recepção"}).token;
    QVERIFY(!token.isEmpty());
    QFile pid(TestBackend::get().dataFolder + "/standin.pid");
    QVERIFY(pid.open(QIODevice::ReadOnly));
    serverPid = pid.readAll().trimmed().toLongLong();
    QVERIFY(serverPid > 0);
    applicationName = "faults-" + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    own = std::make_unique<OwnStandin>(
        QByteArrayList{"database=" + OwnStandin::fixtureSetting("database") +
                       " application_name=" + applicationName.toUtf8()});
    QVERIFY(own->started());
}

void TestStandinFaults::verifyServing() {
    QCOMPARE(::kill(pid_t(serverPid), 0), 0);
    const auto reply = http.withToken("GET", "/rest/v1/pacientes?select=id&limit=1", token);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.json().isArray());
}

void TestStandinFaults::cutOffRequests_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("abort"); // reset the connection instead of closing our side
    QTest::addColumn<QString>("name");

    const QString name = "Cortado " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray body = R"({"nome":")" + name.toUtf8() + R"("})";
    const QByteArray post = head("POST", "/rest/v1/pacientes");
    const QByteArray full =
        post + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    const QByteArray chunked = post + "Transfer-Encoding: chunked\r\n\r\n" +
                               QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";

    QTest::newRow("in the request line") << full.left(20) << false << name;
    QTest::newRow("in the headers")
        << full.left(full.indexOf("Authorization") + 30) << false << name;
    QTest::newRow("half the body, then closed") << full.chopped(body.size() / 2) << false << name;
    QTest::newRow("half the body, then reset") << full.chopped(body.size() / 2) << true << name;
    QTest::newRow("all but the last byte") << full.chopped(1) << false << name;
    QTest::newRow("chunked, last chunk missing") << chunked << false << name;
    QTest::newRow("chunked, reset") << chunked << true << name;
    QTest::newRow("upload, half the file")
        << head("POST", "/storage/v1/object/exames/1/cortado.pdf") +
               "Content-Type: application/octet-stream\r\nContent-Length: 1000\r\n\r\n" +
               QByteArray(500, 'x')
        << false << name;
}

void TestStandinFaults::cutOffRequests() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, abort);
    QFETCH(QString, name);

    QTcpSocket socket;
    const QUrl url = QUrl::fromEncoded(http.baseUrl());
    socket.connectToHost(url.host(), quint16(url.port()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write(sent);
    QVERIFY(socket.waitForBytesWritten(5000));
    QByteArray answer;
    if (abort) {
        socket.abort();
    } else {
        socket.disconnectFromHost();
        // Whatever the server answers, it answers with a refusal, never a success.
        QElapsedTimer timer;
        timer.start();
        while (socket.state() != QAbstractSocket::UnconnectedState && timer.elapsed() < 10000) {
            if (socket.waitForReadyRead(100))
                answer += socket.readAll();
        }
        answer += socket.readAll();
        QVERIFY2(answer.isEmpty() || answer.startsWith("HTTP/1.1 4"), answer.constData());
    }
    verifyServing();
    QCOMPARE(patientsNamed(name), "0");
    QCOMPARE(objectsNamed("1/cortado.pdf"), "0");
    const QString storage = TestBackend::get().dataFolder + "/storage";
    QTRY_VERIFY2_WITH_TIMEOUT(unfinishedUploads(storage).isEmpty(),
                              qPrintable(unfinishedUploads(storage).join(' ')), 5000);
}

void TestStandinFaults::bodyOverTheLimit_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("size");

    QTest::newRow("REST, over 8 MiB")
        << QByteArray("/rest/v1/pacientes") << QByteArray() << 8 * 1024 * 1024 + 16;
    QTest::newRow("sign-in, over 8 MiB")
        << QByteArray("/auth/v1/token?grant_type=password") << QByteArray() << 8 * 1024 * 1024 + 16;
    QTest::newRow("upload, over 64 MiB")
        << QByteArray("/storage/v1/object/exames/1/grande.pdf")
        << QByteArray("application/octet-stream") << 64 * 1024 * 1024 + 16;
}

void TestStandinFaults::bodyOverTheLimit() {
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, contentType);
    QFETCH(int, size);

    const QString name = "Grande " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray body = R"([{"nome":")" + name.toUtf8() + R"(","obs":")";
    body += QByteArray(size - body.size() - 4, 'a') + "\"}]";
    StandinHttp::Headers headers;
    if (!contentType.isEmpty())
        headers.append({"Content-Type", contentType});
    const auto reply = http.withToken("POST", path, token, body, headers);
    // An object too large gets the storage's own error object, with HTTP 400 as the hosted
    // storage answers.
    QCOMPARE(reply.status, path.startsWith("/storage/") ? 400 : 413);
    if (path.startsWith("/storage/")) {
        const QJsonObject erro = reply.json().object();
        QCOMPARE(erro.value("statusCode").toString(), "413");
        QCOMPARE(erro.value("error").toString(), "Payload too large");
        QCOMPARE(erro.value("message").toString(), "The object exceeded the maximum allowed size");
    }
    QCOMPARE(patientsNamed(name), "0");
    QCOMPARE(objectsNamed("1/grande.pdf"), "0");
    verifyServing();
}

void TestStandinFaults::announcedBodyOverTheLimit_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("storageCode"); // the storage's own code in its error object

    const QByteArray rest =
        head("POST", "/rest/v1/pacientes") + "Content-Type: application/json\r\n";
    const QByteArray upload = head("POST", "/storage/v1/object/exames/1/anunciado.pdf") +
                              "Content-Type: application/octet-stream\r\n";
    const QByteArray tenMegabytes = "Content-Length: 10485760\r\n";
    QTest::newRow("REST, 10 MB") << rest + tenMegabytes << 413 << "";
    QTest::newRow("REST, 10 MB, waiting to be let in")
        << rest + tenMegabytes + "Expect: 100-continue\r\n"
        << 413 << "";
    QTest::newRow("sign-in, 10 MB")
        << head("POST", "/auth/v1/token?grant_type=password") + tenMegabytes << 413 << "";
    QTest::newRow("upload, 70 MB") << upload + "Content-Length: 73400320\r\n" << 400 << "413";
    QTest::newRow("REST, chunked past 8 MB") << rest + "Transfer-Encoding: chunked\r\n"
                                             << 413 << "";
}

// The head alone announces the body: the refusal comes before any of it is sent (a chunked body
// is cut once it passes the limit), and the connection closes after it.
void TestStandinFaults::announcedBodyOverTheLimit() {
    QFETCH(QByteArray, head);
    QFETCH(int, status);
    QFETCH(QString, storageCode);

    QByteArray sent = head + "Connection: keep-alive\r\n\r\n";
    if (head.contains("chunked")) {
        const QByteArray chunk(1024 * 1024, 'a');
        for (int i = 0; i < 9; ++i)
            sent += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    QElapsedTimer timer;
    timer.start();
    const auto reply = http.sendRaw(sent, 10000);
    QVERIFY2(reply.status == status, qPrintable(reply.error + QString::fromUtf8(reply.body)));
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    const QJsonObject error = reply.json().object();
    if (storageCode.isEmpty()) {
        QCOMPARE(error.value("message").toString(), "Request size limit exceeded");
    } else {
        QCOMPARE(error.value("statusCode").toString(), storageCode);
        QCOMPARE(error.value("error").toString(), "Payload too large");
    }
    QCOMPARE(objectsNamed("1/anunciado.pdf"), "0");
    verifyServing();
}

// A client on a slow line goes on sending the body the server has refused at its head, as a
// network library does until it has written all of it: the server takes what keeps arriving
// rather than resetting the connection, so the client gets to read the refusal.
void TestStandinFaults::refusedBodyStillArriving() {
    const int sock = connectedSocket(http.baseUrl());
    QVERIFY(sock >= 0);
    const QByteArray headBytes = head("POST", "/rest/v1/pacientes") +
                                 "Content-Type: application/json\r\n"
                                 "Content-Length: 10485760\r\n\r\n";
    QCOMPARE(::send(sock, headBytes.constData(), size_t(headBytes.size()), MSG_NOSIGNAL),
             ssize_t(headBytes.size()));
    const QByteArray piece(256 * 1024, 'a');
    for (int i = 0; i < 12; ++i) {
        QThread::msleep(250);
        const ssize_t sent = ::send(sock, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        QVERIFY2(sent == ssize_t(piece.size()),
                 qPrintable(QString("piece %1: %2").arg(i).arg(std::strerror(errno))));
    }
    QByteArray answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(sock, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, int(n));
    ::close(sock);
    QVERIFY2(answer.startsWith("HTTP/1.1 413 "), answer.constData());
    verifyServing();
}

// A client that writes a body in pieces with Nagle's algorithm on (Qt's HTTP/1.1 channel, 16 KB
// at a time) sends each piece only once the one before is acknowledged. On a kept-alive
// connection the kernel holds that acknowledgement back some 40 ms for a reply to carry it,
// unless the server asks for it at once: requests of two pieces are answered without that wait.
void TestStandinFaults::bodyInPiecesOnAKeptConnection() {
    const int sock = connectedSocket(http.baseUrl());
    QVERIFY(sock >= 0);
    const QByteArray body = R"({"obs":")" + QByteArray(32 * 1024, 'a') + R"("})";
    const QByteArray first =
        head("PATCH", "/rest/v1/pacientes?id=eq.-1") +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\n\r\n" + body.left(16 * 1024);
    const QByteArray rest = body.mid(16 * 1024);
    QList<double> times;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (const QByteArray& piece : {first, rest})
            QCOMPARE(::send(sock, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL),
                     ssize_t(piece.size()));
        QByteArray answer;
        char buffer[4096];
        ssize_t n = 1;
        while (!answer.contains("\r\n\r\n") && (n = ::recv(sock, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, int(n));
        times << double(timer.nsecsElapsed()) / 1e6;
        QVERIFY2(answer.startsWith("HTTP/1.1 204 "), answer.constData());
    }
    ::close(sock);
    QVERIFY2(Mediana(times) < 35, qPrintable(QString("median %1 ms").arg(Mediana(times))));
}

void TestStandinFaults::unclearFraming_data() {
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<bool>("halfClose"); // our side closed after sending
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("served"); // the patient the first request creates, if served

    // A second request hidden in the first one's body: served only by a server that reads the
    // first one's length as the smaller or the other of its two descriptions.
    const QString smuggled = "Contrabando " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray body = R"({"nome":")" + smuggled.toUtf8() + R"("})";
    const QByteArray second =
        head("POST", "/rest/v1/pacientes") +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
        "\r\n\r\n" + body;
    const QByteArray post =
        head("POST", "/rest/v1/pacientes") + "Content-Type: application/json\r\n";
    const QByteArray first16 = R"({"nome":"Xxxxx"})";
    QCOMPARE(first16.size(), 16);
    QByteArray padded = first16 + second;
    padded += QByteArray(651 - padded.size(), ' ');
    QTest::newRow("two lengths") << post + "Content-Length: 16\r\nContent-Length: 651\r\n\r\n" +
                                        padded
                                 << false << 400 << QString();
    QTest::newRow("a length beside chunked")
        << post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + second
        << false << 400 << QString();
    QTest::newRow("a length of -1")
        << post + "Content-Length: -1\r\n\r\n" + second << false << 400 << QString();
    QTest::newRow("chunked, then gzip")
        << post + "Transfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n" + second << false << 400
        << QString();
    QTest::newRow("a request line, then closed")
        << QByteArray("POST /rest/v1/pacientes HTTP/1.1\r\n") << true << 400 << QString();
    const QString kept = "Duas vezes " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray keptBody = R"({"nome":")" + kept.toUtf8() + R"("})";
    const QByteArray length = "Content-Length: " + QByteArray::number(keptBody.size()) + "\r\n";
    QTest::newRow("the same length twice")
        << post + length + length + "Connection: close\r\n\r\n" + keptBody << false << 201 << kept;
}

// A head whose body's length two readers could tell apart is refused with 400 and its
// connection closed: nothing after the head is read as a request.
void TestStandinFaults::unclearFraming() {
    QFETCH(QByteArray, sent);
    QFETCH(bool, halfClose);
    QFETCH(int, status);
    QFETCH(QString, served);

    const int sock = connectedSocket(http.baseUrl());
    QVERIFY(sock >= 0);
    QCOMPARE(::send(sock, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL),
             ssize_t(sent.size()));
    if (halfClose)
        ::shutdown(sock, SHUT_WR);
    const timeval wait{5, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    QByteArray answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::recv(sock, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, int(n));
    ::close(sock);
    QVERIFY2(n == 0, "the connection stayed open");
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + " "), answer.constData());
    QCOMPARE(answer.count("HTTP/1.1 "), 1);
    if (status == 400)
        QVERIFY2(answer.endsWith(R"({"message":"Bad request"})"), answer.constData());
    QCOMPARE(db.scalar("select count(*) from pacientes where nome like 'Contrabando %'"), "0");
    if (!served.isEmpty())
        QCOMPARE(patientsNamed(served), "1");
    verifyServing();
}

void TestStandinFaults::largeBodiesHoldNoOne_data() {
    QTest::addColumn<QByteArray>("sent"); // the whole request, on a connection of its own
    QTest::addColumn<int>("status");      // its reply's
    QTest::addColumn<QString>("object");  // the object it stores, if any
    QTest::addColumn<qint64>("size");     // and that object's size
    QTest::addColumn<QString>("patient"); // the patient it creates, if any

    const QString folder = "grandes/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto upload = [&](const QString& name, const QByteArray& contentType,
                            const QByteArray& body) {
        return head("POST", "/storage/v1/object/exames/" + (folder + "/" + name).toUtf8()) +
               "Content-Type: " + contentType +
               "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    QByteArray random(kLargeUpload, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(random.data()),
                                          random.size() / 4);
    QTest::newRow("random bytes") << upload("aleatorio.bin", "application/octet-stream", random)
                                  << 200 << folder + "/aleatorio.bin" << qint64(kLargeUpload)
                                  << QString();
    QTest::newRow("one byte repeated")
        << upload("repetido.bin", "application/octet-stream", QByteArray(kLargeUpload, '\0')) << 200
        << folder + "/repetido.bin" << qint64(kLargeUpload) << QString();
    QTest::newRow("text lines, LF")
        << upload("lf.txt", "text/plain", textLines(kLargeUpload, "\n")) << 200
        << folder + "/lf.txt" << qint64(kLargeUpload) << QString();
    QTest::newRow("text lines, CR LF")
        << upload("crlf.txt", "text/plain", textLines(kLargeUpload, "\r\n")) << 200
        << folder + "/crlf.txt" << qint64(kLargeUpload) << QString();
    const QByteArray form = "--fronteira\r\nContent-Disposition: form-data; name=\"\"; "
                            "filename=\"exame.txt\"\r\nContent-Type: text/plain\r\n\r\n" +
                            textLines(kLargeUpload, "\r\n") + "\r\n--fronteira--\r\n";
    QTest::newRow("a form of text lines")
        << upload("form.txt", "multipart/form-data; boundary=fronteira", form) << 200
        << folder + "/form.txt" << qint64(kLargeUpload) << QString();
    // A REST body sent a byte a chunk: six bytes of framing for each of its own.
    const QString patient = "Em pedacos " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray json = QByteArray(512 * 1024, ' ') + R"({"nome":")" + patient.toUtf8() + "\"}";
    QByteArray chunked = head("POST", "/rest/v1/pacientes") +
                         "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n"
                         "Connection: close\r\n\r\n";
    chunked.reserve(chunked.size() + json.size() * 6 + 5);
    for (const char byte : json)
        chunked += QByteArray("1\r\n") + byte + "\r\n";
    chunked += "0\r\n\r\n";
    QTest::newRow("a REST body a byte a chunk")
        << chunked << 201 << QString() << qint64(0) << patient;
}

// A large body, whichever bytes it holds, is taken as quickly as random bytes are (within
// twice their time), and meanwhile a read on a fresh connection is answered within a second:
// nothing the server does as the body arrives grows with what has arrived of it.
void TestStandinFaults::largeBodiesHoldNoOne() {
    QFETCH(QByteArray, sent);
    QFETCH(int, status);
    QFETCH(QString, object);
    QFETCH(qint64, size);
    QFETCH(QString, patient);

    QByteArray answer;
    qint64 took = 0;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        QElapsedTimer timer;
        timer.start();
        answer = own->http().rawExchange(sent, 60000);
        took = timer.elapsed();
        done = true;
    });
    qint64 slowest = 0;
    while (!done) {
        QElapsedTimer one;
        one.start();
        const auto reply =
            own->http().withToken("GET", "/rest/v1/pacientes?select=id&limit=1", token);
        slowest = std::max(slowest, one.elapsed());
        QCOMPARE(reply.status, 200);
        QThread::msleep(100);
    }
    sender.join();
    QVERIFY2(answer.startsWith("HTTP/1.1 " + QByteArray::number(status) + " "),
             answer.left(400).constData());
    if (!object.isEmpty()) {
        QCOMPARE(db.scalar("select metadata->>'size' from storage.objects where bucket_id = "
                           "'exames' and name = $1",
                           {object}),
                 QString::number(size));
        own->http().withToken("DELETE", "/storage/v1/object/exames/" + object.toUtf8(), token);
    }
    if (!patient.isEmpty())
        QCOMPARE(patientsNamed(patient), "1");
    if (randomBytesMs == 0)
        randomBytesMs = took;
    QVERIFY2(took <= 2 * randomBytesMs,
             qPrintable(QString("%1 ms, random bytes %2 ms").arg(took).arg(randomBytesMs)));
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
}

// Eight desks upload a 36 MB exam at once: each body goes to its file as it arrives, so the
// server's memory stays far below even one of them held whole.
void TestStandinFaults::largeUploadsAtOnce() {
    constexpr int kUploads = 8;
    const QString folder = "juntos/" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QByteArray body(kLargeUpload, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(body.data()), body.size() / 4);
    const qint64 before = residentKb(own->pid());
    QVERIFY(before > 0);
    std::vector<QByteArray> answers(kUploads);
    std::atomic<int> done{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < kUploads; ++i) {
        senders.emplace_back([&, i] {
            const QByteArray request =
                head("POST", "/storage/v1/object/exames/" + folder.toUtf8() + "/" +
                                 QByteArray::number(i) + ".bin") +
                "Content-Type: application/octet-stream\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            answers[size_t(i)] = own->http().rawExchange(request, 60000);
            ++done;
        });
    }
    qint64 largest = before;
    while (done < kUploads) {
        largest = std::max(largest, residentKb(own->pid()));
        QThread::msleep(20);
    }
    for (auto& sender : senders)
        sender.join();
    for (const QByteArray& answer : answers)
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.left(400).constData());
    QCOMPARE(db.scalar("select count(*) from storage.objects where bucket_id = 'exames' and name "
                       "like $1 || '/%' and (metadata->>'size')::bigint = $2",
                       {folder, QString::number(body.size())}),
             QString::number(kUploads));
    for (int i = 0; i < kUploads; ++i)
        own->http().withToken("DELETE",
                              "/storage/v1/object/exames/" + folder.toUtf8() + "/" +
                                  QByteArray::number(i) + ".bin",
                              token);
    QVERIFY2(largest < 200 * 1024, qPrintable(QString("%1 kB to %2 kB").arg(before).arg(largest)));
}

// A server killed while an upload arrives leaves the upload's file, and no row; the next server
// to start on the folder removes the file.
void TestStandinFaults::killedDuringAnUpload() {
    QTemporaryDir storage;
    QVERIFY(storage.isValid());
    const QByteArray setting = "storage=" + storage.path().toUtf8();
    auto server = std::make_unique<OwnStandin>(QByteArrayList{setting});
    QVERIFY(server->started());
    const int sock = connectedSocket(server->http().baseUrl());
    QVERIFY(sock >= 0);
    const QByteArray sent = head("POST", "/storage/v1/object/exames/morto/meio.bin") +
                            "Content-Type: application/octet-stream\r\nContent-Length: 1000000"
                            "\r\n\r\n" +
                            QByteArray(500000, 'x');
    QCOMPARE(::send(sock, sent.constData(), size_t(sent.size()), MSG_NOSIGNAL),
             ssize_t(sent.size()));
    QTRY_COMPARE_WITH_TIMEOUT(unfinishedUploads(storage.path()).size(), 1, 5000);
    QCOMPARE(::kill(pid_t(server->pid()), SIGKILL), 0);
    ::close(sock);
    server.reset();
    QCOMPARE(unfinishedUploads(storage.path()).size(), 1);

    server = std::make_unique<OwnStandin>(QByteArrayList{setting});
    QVERIFY(server->started());
    QVERIFY2(unfinishedUploads(storage.path()).isEmpty(),
             qPrintable(unfinishedUploads(storage.path()).join(' ')));
    QCOMPARE(objectsNamed("morto/meio.bin"), "0");
}

void TestStandinFaults::slowRequestsHoldNoWorker_data() {
    QTest::addColumn<QByteArray>("atOnce");   // sent on connecting
    QTest::addColumn<QByteArray>("trickled"); // then one byte every three seconds

    const QByteArray get = head("GET", "/rest/v1/pacientes?select=id&limit=1") + "\r\n";
    QTest::newRow("heads") << QByteArray() << get;
    const QByteArray body = R"({"nome":"Devagar","obs":")" + QByteArray(60, 'a') + R"("})";
    QTest::newRow("bodies") << head("POST", "/rest/v1/pacientes") +
                                   "Content-Type: application/json\r\nContent-Length: " +
                                   QByteArray::number(body.size()) + "\r\n\r\n"
                            << body;
}

// Forty clients send their requests one byte every three seconds, the head or the body: none of
// them holds a worker, a normal request on a fresh connection is answered as quickly as ever,
// and each slow one ends with 408 once it has taken more than ten seconds (a body of a few bytes
// gets no more time than a head).
void TestStandinFaults::slowRequestsHoldNoWorker() {
    QFETCH(QByteArray, atOnce);
    QFETCH(QByteArray, trickled);
    constexpr int kSlow = 40;
    const std::vector<int> sockets = slowClients(own->http().baseUrl(), kSlow, atOnce);
    QCOMPARE(int(sockets.size()), kSlow);
    std::vector<QByteArray> answers(kSlow);
    QElapsedTimer timer;
    timer.start();
    int sentBytes = 0;
    qint64 slowest = 0;
    while (timer.elapsed() < 20000) {
        if (timer.elapsed() >= sentBytes * 3000 && sentBytes < trickled.size()) {
            for (int sock : sockets)
                ::send(sock, trickled.constData() + sentBytes, 1, MSG_NOSIGNAL);
            ++sentBytes;
        }
        QElapsedTimer one;
        one.start();
        const auto reply =
            own->http().withToken("GET", "/rest/v1/pacientes?select=id&limit=1", token);
        slowest = std::max(slowest, one.elapsed());
        QCOMPARE(reply.status, 200);
        bool allEnded = true;
        for (int i = 0; i < kSlow; ++i) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(sockets[size_t(i)], buffer, sizeof buffer, 0)) > 0)
                answers[size_t(i)].append(buffer, int(n));
            allEnded = allEnded && n == 0;
        }
        if (allEnded)
            break;
        QThread::msleep(200);
    }
    for (int sock : sockets)
        ::close(sock);
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    // Cut at ten seconds: four or five bytes had been sent.
    QVERIFY2(timer.elapsed() >= 9000 && sentBytes <= 6, qPrintable(QString::number(sentBytes)));
    for (const QByteArray& answer : answers)
        QVERIFY2(answer.startsWith("HTTP/1.1 408 "), answer.constData());
    QCOMPARE(patientsNamed("Devagar"), "0");
    verifyOwnServing();
}

// Forty clients download a 20 MB exam file and read it 100 bytes every three seconds: the file
// goes out in pieces as they take them, so the server neither stalls the others nor holds the
// forty copies (its memory grows by less than two files).
void TestStandinFaults::slowReadersOfAFile() {
    constexpr int kSize = 20 * 1024 * 1024;
    const QString name = "lento/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".pdf";
    const auto stored =
        own->http().withToken("POST", "/storage/v1/object/exames/" + name.toUtf8(), token,
                              QByteArray(kSize, 'x'), {{"Content-Type", "application/pdf"}});
    QVERIFY2(stored.status == 200, stored.body.constData());
    const qint64 before = residentKb(own->pid());
    QVERIFY(before > 0);

    constexpr int kSlow = 40;
    const QByteArray get =
        head("GET", "/storage/v1/object/authenticated/exames/" + name.toUtf8()) + "\r\n";
    const std::vector<int> sockets = slowClients(own->http().baseUrl(), kSlow, get);
    QCOMPARE(int(sockets.size()), kSlow);
    std::vector<QByteArray> heads(kSlow);
    QElapsedTimer timer;
    timer.start();
    qint64 slowest = 0;
    qint64 largest = before;
    int reads = 0;
    while (timer.elapsed() < 15000) {
        if (timer.elapsed() >= reads * 3000) {
            ++reads;
            for (int i = 0; i < kSlow; ++i) {
                char buffer[100];
                const ssize_t n = ::recv(sockets[size_t(i)], buffer, sizeof buffer, 0);
                if (n > 0 && heads[size_t(i)].size() < 100)
                    heads[size_t(i)].append(buffer, int(n));
            }
        }
        QElapsedTimer one;
        one.start();
        const auto reply =
            own->http().withToken("GET", "/rest/v1/pacientes?select=id&limit=1", token);
        slowest = std::max(slowest, one.elapsed());
        QCOMPARE(reply.status, 200);
        largest = std::max(largest, residentKb(own->pid()));
        QThread::msleep(200);
    }
    for (int sock : sockets)
        ::close(sock);
    QVERIFY2(slowest < 1000, qPrintable(QString::number(slowest)));
    for (const QByteArray& answer : heads)
        QVERIFY2(answer.startsWith("HTTP/1.1 200 "), answer.constData());
    own->http().withToken("DELETE", "/storage/v1/object/exames/" + name.toUtf8(), token);
    QVERIFY2(largest - before < 2 * kSize / 1024,
             qPrintable(QString("%1 kB to %2 kB").arg(before).arg(largest)));
    verifyOwnServing();
}

// A folder of three files among 50,000 objects of the bucket is listed by its range of names
// alone: quickly, and without holding a database connection while a REST read waits for one.
// The bucket's root and a folder of 5,000 folders, which read every object under them, take
// under a second: who the caller is is asked once a listing, not once an object.
void TestStandinFaults::folderAmongManyObjects() {
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QVERIFY(db.exec("insert into storage.objects (bucket_id, name, metadata) "
                    "select 'exames', $1 || '/muitos/' || i || '.pdf', '{}'::jsonb "
                    "from generate_series(1, 50000) i",
                    {tag})
                .ok);
    QVERIFY(db.exec("insert into storage.objects (bucket_id, name, metadata) "
                    "select 'exames', $1 || '/pastas/' || i || '/exame.pdf', '{}'::jsonb "
                    "from generate_series(1, 5000) i",
                    {tag})
                .ok);
    QVERIFY(db.exec("insert into storage.objects (bucket_id, name, metadata) "
                    "select 'exames', $1 || '/pasta/' || i || '.pdf', '{}'::jsonb "
                    "from generate_series(1, 3) i",
                    {tag})
                .ok);
    QVERIFY(db.exec("analyze storage.objects").ok);
    const auto listing = [&](const QString& prefix, qint64& took, const QString& search = {}) {
        QElapsedTimer timer;
        timer.start();
        const auto reply =
            own->http().withToken("POST", "/storage/v1/object/list/exames", token,
                                  R"({"prefix":")" + prefix.toUtf8() +
                                      R"(","limit":1000,"search":")" + search.toUtf8() + R"("})");
        took = timer.elapsed();
        return reply;
    };
    qint64 rootIn = 0;
    const auto root = listing("", rootIn, tag);
    qint64 foldersIn = 0;
    const auto folders = listing(tag + "/pastas", foldersIn);
    qint64 listed = 0;
    StandinHttp::Reply list;
    std::thread lister([&] { list = listing(tag + "/pasta", listed); });
    QElapsedTimer timer;
    timer.start();
    const auto read = own->http().withToken("GET", "/rest/v1/pacientes?select=id&limit=1", token);
    const qint64 readIn = timer.elapsed();
    lister.join();
    db.exec("delete from storage.objects where bucket_id = 'exames' and name like $1 || '/%'",
            {tag});
    QCOMPARE(read.status, 200);
    QVERIFY2(root.status == 200 && root.json().array().size() == 1 &&
                 root.json().array().first().toObject().value("name") == tag,
             root.body.left(400).constData());
    QVERIFY2(folders.status == 200 && folders.json().array().size() == 1000,
             folders.body.left(400).constData());
    QVERIFY2(list.status == 200 && list.json().array().size() == 3, list.body.constData());
    QVERIFY2(rootIn < 1000, qPrintable(QString::number(rootIn)));
    QVERIFY2(foldersIn < 1000, qPrintable(QString::number(foldersIn)));
    QVERIFY2(listed < 500, qPrintable(QString::number(listed)));
    QVERIFY2(readIn < 1000, qPrintable(QString::number(readIn)));
}

// The database ends every connection of the server while it sits idle: the next requests find
// their connection gone before anything of theirs has run, and get a new one.
void TestStandinFaults::idleConnectionsLost() {
    verifyOwnServing();
    QVERIFY(endOwnConnections() > 0);
    const QString name = "Reconectado " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    for (int i = 0; i < 12; ++i)
        verifyOwnServing();
    const auto created = own->http().withToken("POST", "/rest/v1/pacientes", token,
                                               R"({"nome":")" + name.toUtf8() + R"("})");
    QCOMPARE(created.status, 201);
    QCOMPARE(patientsNamed(name), "1");
}

// The same with a write first: it goes out once, on a connection found open before anything of it
// was sent, and is stored once.
void TestStandinFaults::idleConnectionsLostBeforeAWrite() {
    verifyOwnServing();
    QVERIFY(endOwnConnections() > 0);
    // Gone, so that their ends have reached the server before the write does.
    QTRY_COMPARE(db.scalar("select count(*) from pg_stat_activity where application_name = $1",
                           {applicationName}),
                 "0");
    const QString name = "Gravado " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto created = own->http().withToken("POST", "/rest/v1/pacientes", token,
                                               R"({"nome":")" + name.toUtf8() + R"("})");
    QCOMPARE(created.status, 201);
    QCOMPARE(patientsNamed(name), "1");
}

// A request waits on a row this test holds locked while its connection is ended: that request
// fails with an error reply, the server stays up and the next requests are served.
void TestStandinFaults::connectionLostDuringARequest() {
    const QString name = "Travado " + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString id = Rows::Paciente(db).nome(name).insert();
    QVERIFY(db.exec("begin").ok);
    QVERIFY(db.exec("select 1 from pacientes where id = $1 for update", {id}).ok);

    std::thread terminator([this] {
        PgSession killer;
        for (int i = 0; i < 200; ++i) {
            const auto ended =
                killer.exec("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                            "where application_name = $1 and wait_event_type = 'Lock'",
                            {applicationName});
            if (ended.ok && ended.value().toInt() > 0)
                return;
            QThread::msleep(50);
        }
    });
    const auto reply = own->http().withToken("PATCH", "/rest/v1/pacientes?id=eq." + id.toUtf8(),
                                             token, R"({"nome":"Alterado"})");
    terminator.join();
    QVERIFY(db.exec("rollback").ok);

    QVERIFY2(reply.status >= 500, reply.body.constData());
    const QJsonObject error = reply.json().object();
    QVERIFY(error.contains("code") && error.contains("message"));
    verifyOwnServing();
    QCOMPARE(patientsNamed(name), "1");
    const auto patched = own->http().withToken("PATCH", "/rest/v1/pacientes?id=eq." + id.toUtf8(),
                                               token, R"({"obs":"depois"})");
    QCOMPARE(patched.status, 204);
}

// A stand-in whose database cannot be reached (its login taken away and its connections ended)
// answers the storage's calls with a failure of the server in the storage's own error object,
// which the storage's clients read, not the REST interface's.
void TestStandinFaults::storageWithoutTheDatabase() {
    const QString role = "faults_" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    QVERIFY(
        db.exec(QString("create role %1 login password '%2' in role standin").arg(role, password))
            .ok);
    QByteArrayList database;
    for (const QByteArray& part : OwnStandin::fixtureSetting("database").split(' ')) {
        if (!part.startsWith("user=") && !part.startsWith("password="))
            database.append(part);
    }
    database.append("user=" + role.toUtf8());
    database.append("password=" + password.toUtf8());
    auto server = std::make_unique<OwnStandin>(QByteArrayList{"database=" + database.join(' ')});
    QVERIFY(server->started());
    const auto upload = [&] {
        return server->http().withToken("POST", "/storage/v1/object/exames/sem-banco/a.pdf", token,
                                        "%PDF-1.4", {{"Content-Type", "application/pdf"}});
    };
    const auto stored = upload();
    QVERIFY2(stored.status == 200, stored.body.constData());

    QVERIFY(db.exec(QString("alter role %1 nologin").arg(role)).ok);
    db.exec("select pg_terminate_backend(pid) from pg_stat_activity where usename = $1", {role});
    const StandinHttp::Reply replies[] = {
        upload(),
        server->http().withToken("POST", "/storage/v1/object/list/exames", token,
                                 R"({"prefix":"sem-banco"})"),
        server->http().withToken("GET", "/storage/v1/object/authenticated/exames/sem-banco/a.pdf",
                                 token),
    };
    for (const auto& reply : replies) {
        QVERIFY2(reply.status >= 500, reply.body.constData());
        const QJsonObject error = reply.json().object();
        QCOMPARE(error.value("statusCode").toString(), QString::number(reply.status));
        QVERIFY2(!error.value("error").toString().isEmpty() &&
                     !error.value("message").toString().isEmpty() && !error.contains("code"),
                 reply.body.constData());
    }

    server.reset();
    db.exec("select pg_terminate_backend(pid) from pg_stat_activity where usename = $1", {role});
    QVERIFY(db.exec(QString("drop role %1").arg(role)).ok);
    http.withToken("DELETE", "/storage/v1/object/exames/sem-banco/a.pdf", token);
}

VESMA_TEST_GUILESS_MAIN(TestStandinFaults)

} // namespace tst_standin_faults

#include "tst_standin_faults.moc"
