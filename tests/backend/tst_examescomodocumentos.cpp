/*
 * Checks the exam files' storage bucket: a signed-in Médico uploads one small body under each
 * content type in the data rows, then downloads it from the same path. A type taken must come back
 * byte for byte with nosniff and attachment headers; a type refused must give 400 carrying status
 * code "415" and leave nothing to download. initTestCase runs first and supplies the token
 * uploadTypes sends.
 */
#include "support/programadetestes.h"
#include "support/standinhttp.h"

#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace tst_examescomodocumentos {

// The exam files' bucket takes documents and images only, and serves what it keeps as a file to
// save: a page stored there never runs in the browser that opens its link.
class TestExamesComoDocumentos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void uploadTypes_data();
    void uploadTypes();

private:
    StandinHttp http;
    QString token;
};

void TestExamesComoDocumentos::initTestCase() {
    QVERIFY(http.available());
    token = http.newSignedInAccount("Exames", {"Médico"}).token;
    QVERIFY(!token.isEmpty());
}

void TestExamesComoDocumentos::uploadTypes_data() {
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("taken");
    QTest::newRow("what the program sends") << QByteArray("application/octet-stream") << true;
    // Rows with a parameter, in upper case or of plain text must still be taken, so the bucket's
    // check sees the media type past case and parameters.
    QTest::newRow("pdf with a parameter") << QByteArray("application/pdf; qs=1") << true;
    QTest::newRow("image, upper case") << QByteArray("IMAGE/PNG") << true;
    QTest::newRow("tiff") << QByteArray("image/tiff") << true;
    QTest::newRow("text") << QByteArray("text/plain;charset=UTF-8") << true;
    QTest::newRow("a page") << QByteArray("text/html") << false;
    QTest::newRow("a picture that runs scripts") << QByteArray("image/svg+xml") << false;
    QTest::newRow("a script") << QByteArray("application/javascript") << false;
}

void TestExamesComoDocumentos::uploadTypes() {
    QFETCH(QByteArray, type);
    QFETCH(bool, taken);
    // A fresh id per row gives each upload a path of its own, so a refused row cannot download a
    // file another row stored.
    const QByteArray path = "/storage/v1/object/exames/" +
                            QUuid::createUuid().toString(QUuid::Id128).toUtf8() + "/exame";
    // The body is script text, so a taken type stores something a browser could run if it were
    // shown inline.
    const QByteArray bytes = "<script>alert(1)</script>";
    const auto upload = http.withToken("POST", path, token, bytes, {{"Content-Type", type}});
    const auto download = http.withToken("GET", path, token);
    if (!taken) {
        QCOMPARE(upload.status, 400);
        QCOMPARE(upload.json().object().value("statusCode").toString(), "415");
        QCOMPARE(upload.json().object().value("error").toString(), "invalid_mime_type");
        // Downloading the refused path also fails, so the upload kept nothing.
        QCOMPARE(download.status, 400);
        return;
    }
    QVERIFY2(upload.status == 200, upload.body.constData());
    QCOMPARE(download.status, 200);
    QCOMPARE(download.body, bytes);
    QCOMPARE(download.header("X-Content-Type-Options"), "nosniff");
    QCOMPARE(download.header("Content-Disposition"), "attachment");
}

VESMA_TEST_GUILESS_MAIN(TestExamesComoDocumentos)

} // namespace tst_examescomodocumentos

#include "tst_examescomodocumentos.moc"
