// The phonetic patient search as it goes on the wire.
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/wirefixture.h"
#include "views/pacientes/pacientecontroller.h"

#include <QTest>

#include <memory>

namespace tst_pacientecontroller {

namespace {

// The three terms of one code.
QByteArray termos(const QByteArray& codigo) {
    // Each code becomes three equality terms, one per name-part column, so a word matches
    // whichever part of the stored name holds it; termos("S410") gives
    // nome_parte1.eq.S410,nome_parte2.eq.S410,nome_parte3.eq.S410.
    return "nome_parte1.eq." + codigo + ",nome_parte2.eq." + codigo + ",nome_parte3.eq." + codigo;
}

} // namespace

class TestPacienteController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void query_data();
    void query();
    void tooShortSendsNothing();
    void failureGivesNothing();

private:
    // Rebuilt in init and dropped in cleanup, so every test starts with no queued answers and an
    // empty request list.
    std::unique_ptr<WireFixture> server;
};

void TestPacienteController::init() {
    server = std::make_unique<WireFixture>();
}

void TestPacienteController::cleanup() {
    server.reset();
}

void TestPacienteController::query_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("target");
    const QByteArray inicio = "/rest/v1/pacientes?or=(";
    // One word gives one code, hence three terms inside the or=( ) group.
    QTest::newRow("one word, three terms")
        << "Silva" << inicio + termos("S410") + ")&select=*&order=id";
    QTest::newRow("the Silva Souza text, byte for byte")
        << "Silva Souza"
        << QByteArray("/rest/v1/pacientes?or=(nome_parte1.eq.S410,nome_parte2.eq.S410,"
                      "nome_parte3.eq.S410,nome_parte1.eq.S200,nome_parte2.eq.S200,"
                      "nome_parte3.eq.S200)&select=*&order=id");
    // Five words but four codes: the fifth word adds no terms, so 4 codes times 3 columns make the
    // twelve terms.
    QTest::newRow("five words, twelve terms")
        << "Maria José Silva Santos Lima"
        << inicio + termos("M600") + ',' + termos("J200") + ',' + termos("S410") + ',' +
               termos("S532") + ")&select=*&order=id";
    // The double blank splits off an empty middle word, which still gets its own code 0000 and its
    // own three terms.
    QTest::newRow("two blanks make an empty word")
        << "Maria  Silva"
        << inicio + termos("M600") + ',' + termos("0000") + ',' + termos("S410") +
               ")&select=*&order=id";
    QTest::newRow("an accented first letter loses its accent")
        << "álvaro" << inicio + termos("A416") + ")&select=*&order=id";
    QTest::newRow("a letter outside ASCII is encoded")
        << "ßara" << inicio + termos("S600") + ")&select=*&order=id";
    // The code arrives with its parenthesis percent-encoded and wrapped in percent-encoded double
    // quotes, so it cannot close the or=( ) group early.
    QTest::newRow("a reserved first character is quoted")
        << "(Ana" << inicio + termos("%22%28500%22") + ")&select=*&order=id";
    QTest::newRow("two bytes are enough")
        << "Al" << inicio + termos("A400") + ")&select=*&order=id";
}

void TestPacienteController::query() {
    QFETCH(QString, nome);
    QFETCH(QByteArray, target);
    server->answer(200, R"([{"id":1,"nome":"Ana"}])");
    // The answer body comes back as it arrived, with no parsing.
    QCOMPARE(TPacienteController().Get_ListaPacientes(nome), R"([{"id":1,"nome":"Ana"}])");
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(server->request(0).method, "GET");
    QCOMPARE(server->request(0).target, target);
    // Each search carries a bearer authorization header.
    QCOMPARE(server->request(0).headers.value("authorization"), "Bearer jwt");
}

void TestPacienteController::tooShortSendsNothing() {
    // Both an empty name and a single letter return empty without touching the wire, as the zero
    // request count below checks.
    for (const QString& nome : {QString(), QString("A")})
        QVERIFY(TPacienteController().Get_ListaPacientes(nome).isEmpty());
    QCOMPARE(server->requests.size(), 0);
}

void TestPacienteController::failureGivesNothing() {
    server->answer(500, R"({"message":"boom"})");
    // A 500 gives an empty result rather than the error body, and the error shows exactly one
    // dialog.
    QVERIFY(TPacienteController().Get_ListaPacientes("Silva").isEmpty());
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

VESMA_TEST_MAIN(TestPacienteController)

} // namespace tst_pacientecontroller

#include "tst_pacientecontroller.moc"
