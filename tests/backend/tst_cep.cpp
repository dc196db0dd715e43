#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinhttp.h"

#include <QJsonObject>
#include <QTest>

namespace tst_cep {

// The postal-code lookup in place of the public service: both path forms the program sends, a
// known code, an unknown one and malformed ones. Only eight digits are a code; anything else is
// refused with 400 and {"erro": true}.
class TestCep : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lookup_data();
    void lookup();
    void brokenEscapeIsNoCode();
    void onlyJsonIsServed();
    void needsNoKey();
};

void TestCep::initTestCase() {
    QVERIFY(StandinHttp().available());
    PgSession db;
    Rows::LocalCep(db, "30140071")
        .logradouro("Avenida Afonso Pena")
        .complemento("até 1500")
        .bairro("Centro")
        .localidade("Belo Horizonte")
        .uf("MG")
        .insert();
}

// localidade is only read for status 200. There, empty means the "unknown code" reply.
void TestCep::lookup_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("localidade"); // empty: the reply holds "erro" instead

    QTest::newRow("digits, trailing slash")
        << QByteArray("/ws/30140071/json/") << 200 << "Belo Horizonte";
    QTest::newRow("digits, no slash") << QByteArray("/ws/30140071/json") << 200 << "Belo Horizonte";
    // The known code in hyphenated form is still refused: the path takes plain digits, though the
    // reply writes the code with a hyphen.
    QTest::newRow("known code with hyphen") << QByteArray("/ws/30140-071/json") << 400 << "";
    QTest::newRow("hyphen") << QByteArray("/ws/01310-100/json/") << 400 << "";
    QTest::newRow("seven digits, short") << QByteArray("/ws/0131010/json/") << 400 << "";
    QTest::newRow("nine digits, long") << QByteArray("/ws/013101000/json/") << 400 << "";
    QTest::newRow("eight letters") << QByteArray("/ws/abcdefgh/json/") << 400 << "";
    // %20 decodes to a blank, giving nine characters, "01310 100", rather than eight digits.
    QTest::newRow("encoded blank") << QByteArray("/ws/01310%20100/json/") << 400 << "";
    // Eight digits with no row give 200 with erro true, not 400.
    QTest::newRow("unknown code") << QByteArray("/ws/00000001/json/") << 200 << "";
    QTest::newRow("seven digits") << QByteArray("/ws/3014007/json/") << 400 << "";
    QTest::newRow("nine digits") << QByteArray("/ws/301400711/json") << 400 << "";
    QTest::newRow("letters") << QByteArray("/ws/3014007a/json/") << 400 << "";
    QTest::newRow("hyphen misplaced") << QByteArray("/ws/3014-0071/json") << 400 << "";
    QTest::newRow("dot kept") << QByteArray("/ws/30.140071/json") << 400 << "";
    // %27 decodes to a quote, so seven digits plus it make eight characters that are not all
    // digits.
    QTest::newRow("quote") << QByteArray("/ws/3014007%27/json/") << 400 << "";
    QTest::newRow("empty") << QByteArray("/ws//json/") << 400 << "";
}

void TestCep::lookup() {
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    QFETCH(QString, localidade);

    const auto reply = StandinHttp().send("GET", path, {{"Accept", "application/json"}});
    QCOMPARE(reply.status, status);
    const QJsonObject object = reply.json().object();
    // A refusal must be exactly this one-member object, with no address fields.
    if (status == 400) {
        QCOMPARE(object, QJsonObject({{"erro", true}}));
        return;
    }
    // A well-formed unknown code: only erro is checked.
    if (localidade.isEmpty()) {
        QCOMPARE(object.value("erro"), QJsonValue(true));
        return;
    }
    QVERIFY(!object.contains("erro"));
    QCOMPARE(object.value("localidade").toString(), localidade);
    QCOMPARE(object.value("logradouro").toString(), "Avenida Afonso Pena");
    QCOMPARE(object.value("complemento").toString(), "até 1500");
    QCOMPARE(object.value("bairro").toString(), "Centro");
    QCOMPARE(object.value("uf").toString(), "MG");
    // The reply formats the code as five digits, a hyphen and three: 30140071 becomes "30140-071".
    QCOMPARE(object.value("cep").toString(), "30140-071");
}

// Written byte for byte: the test client refuses such a URL.
void TestCep::brokenEscapeIsNoCode() {
    // %G is no valid percent escape, so the code cannot decode to eight digits.
    const auto reply = StandinHttp().sendRaw("GET /ws/3014007%G/json/ HTTP/1.1\r\nHost: "
                                             "127.0.0.1\r\nConnection: close\r\n\r\n");
    QCOMPARE(reply.status, 400);
    QCOMPARE(reply.json().object(), QJsonObject({{"erro", true}}));
}

void TestCep::onlyJsonIsServed() {
    // Only the status is checked for the xml form.
    QCOMPARE(StandinHttp().send("GET", "/ws/30140071/xml/").status, 400);
}

// The program calls the lookup service without the back end's key.
void TestCep::needsNoKey() {
    // The raw request carries only Host and Connection, so no key or token is sent.
    const auto reply = StandinHttp().sendRaw(
        "GET /ws/30140071/json/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.json().object().value("uf").toString(), "MG");
}

VESMA_TEST_GUILESS_MAIN(TestCep)

} // namespace tst_cep

#include "tst_cep.moc"
