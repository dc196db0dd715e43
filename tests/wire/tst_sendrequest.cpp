// Requests that never get an HTTP status: the user reads the cause in Portuguese, and the
// network layer's own text stays at hand as the detail.
#include "core/application.h"
#include "platform/dialogs.h"
#include "platform/sendrequest.h"
#include "support/programadetestes.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace tst_sendrequest {

class TestSendRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unreachable_data();
    void unreachable();
    void noAnswerInTime_data();
    void noAnswerInTime();
    void errorBoxShowsTheDetail();
    void replyTooLargeToHold_data();
    void replyTooLargeToHold();
    void compressedReplyPastTheToolkitsLimit();
};

void TestSendRequest::unreachable_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("message");
    // Part of the network layer's text, which the toolkit's own translation puts in Portuguese.
    QTest::addColumn<QString>("detail");
    QTest::newRow("refused") << "refused"
                             << "O servidor recusou a conexão."
                             << "recusada";
    QTest::newRow("host not found") << "host"
                                    << "Servidor não encontrado."
                                    << "não encontrado";
    QTest::newRow("no TLS on the other side")
        << "tls"
        << "Não foi possível estabelecer uma conexão segura com o servidor."
        << "SSL";
}

void TestSendRequest::unreachable() {
    QFETCH(QString, cause);
    QFETCH(QString, message);
    QFETCH(QString, detail);

    // A plain HTTP server: a client that expects TLS there fails its handshake.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&server] {
        QTcpSocket* socket = server.nextPendingConnection();
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
    });
    const QByteArray port = QByteArray::number(server.serverPort());

    HttpRequest request;
    request.method = "GET";
    request.kind = RequestKind::Public;
    if (cause == "refused") {
        server.close();
        request.url = "http://127.0.0.1:" + port + "/rest/v1/users";
    } else if (cause == "host") {
        request.url = "http://servidor.invalid/rest/v1/users";
    } else {
        request.url = "https://127.0.0.1:" + port + "/rest/v1/users";
    }
    try {
        SendRequest(request);
        QFAIL("the request went through");
    } catch (const TransportError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
        QVERIFY2(error.detail().contains(detail, Qt::CaseInsensitive), qPrintable(error.detail()));
    }
}

void TestSendRequest::noAnswerInTime_data() {
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    // The transfer timeout ends a reply as cancelled; a connection that never opens times out.
    QTest::newRow("transfer timeout") << QNetworkReply::OperationCanceledError;
    QTest::newRow("connection timeout") << QNetworkReply::TimeoutError;
}

void TestSendRequest::noAnswerInTime() {
    QFETCH(QNetworkReply::NetworkError, error);
    const TransportError transport = TransportErrorFor(error, "Operation canceled");
    QCOMPARE(QString::fromUtf8(transport.what()), "O servidor não respondeu em 60 segundos.");
    QCOMPARE(transport.detail(), "Operation canceled");
    // Causes without words of their own keep the network layer's text.
    const TransportError other =
        TransportErrorFor(QNetworkReply::ProtocolFailure, "Protocol failure");
    QCOMPARE(QString::fromUtf8(other.what()), "Protocol failure");
}

void TestSendRequest::replyTooLargeToHold_data() {
    QTest::addColumn<bool>("chunked");
    QTest::newRow("sized") << false;
    QTest::newRow("chunked") << true;
}

// A reply of 65 MB held in memory (a server gone wrong, or a hostile one) is refused as it
// arrives instead of filling the memory and holding the window still.
void TestSendRequest::replyTooLargeToHold() {
    QFETCH(bool, chunked);
    constexpr int kPiece = 1024 * 1024;
    constexpr int kPieces = 65;
    const QByteArray piece(kPiece, 'x');
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        auto pieces = std::make_shared<int>(0);
        const auto next = [socket, pieces, chunked, &piece] {
            if (socket->bytesToWrite() > kPiece || *pieces > kPieces ||
                socket->state() != QAbstractSocket::ConnectedState)
                return;
            if (++*pieces > kPieces) {
                if (chunked)
                    socket->write("0\r\n\r\n");
                return;
            }
            socket->write(chunked ? QByteArray::number(kPiece, 16) + "\r\n" + piece + "\r\n"
                                  : piece);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, next);
        connect(socket, &QTcpSocket::readyRead, socket, [socket, next, chunked] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write(chunked ? QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n"
                                               "Content-Type: application/json\r\n\r\n")
                                  : "HTTP/1.1 200 OK\r\nContent-Length: " +
                                        QByteArray::number(qint64(kPiece) * kPieces) +
                                        "\r\nContent-Type: application/json\r\n\r\n");
            next();
        });
    });
    HttpRequest request;
    request.method = "GET";
    request.kind = RequestKind::Public;
    request.url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/rest/v1/x";
    try {
        SendRequest(request);
        QFAIL("the reply was taken whole");
    } catch (const TransportError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 "A resposta do servidor passou de 64 MB e foi recusada.");
    }
}

// A small compressed body that would inflate a thousandfold (20 MB of one letter) is ended by
// the toolkit's check as it arrives; the 200 it came with is no success: the body is refused.
void TestSendRequest::compressedReplyPastTheToolkitsLimit() {
    // The zlib stream qCompress makes, without its four bytes of length: a "deflate" body.
    const QByteArray body = qCompress(QByteArray(20 * 1024 * 1024, 'x'), 9).mid(4);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket* socket = server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [socket, &body] {
            if (!socket->readAll().contains("\r\n\r\n"))
                return;
            socket->write("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: " +
                          QByteArray::number(body.size()) +
                          "\r\nContent-Type: application/json\r\n\r\n" + body);
        });
    });
    HttpRequest request;
    request.method = "GET";
    request.kind = RequestKind::Public;
    request.url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/rest/v1/x";
    try {
        const RestResponse reply = SendRequest(request);
        QFAIL(qPrintable("taken as " + QString::number(reply.status) + " with " +
                         QString::number(reply.body.size()) + " bytes"));
    } catch (const TransportError& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 "A resposta do servidor chegou ilegível e foi recusada.");
    }
}

void TestSendRequest::errorBoxShowsTheDetail() {
    Dialogs::setTestMode(true);
    TApplication::ShowError(TransportError("Servidor não encontrado.", "Host x not found"));
    TApplication::ShowError(std::runtime_error("Outra falha"));
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].kind, Dialogs::Kind::Error);
    QCOMPARE(shown[0].text, "Servidor não encontrado.");
    QCOMPARE(shown[0].detail, "Host x not found");
    QCOMPARE(shown[1].text, "Outra falha");
    QCOMPARE(shown[1].detail, "");
    Dialogs::setTestMode(false);
}

VESMA_TEST_MAIN_WITH(TestSendRequest, TApplication)

} // namespace tst_sendrequest

#include "tst_sendrequest.moc"
