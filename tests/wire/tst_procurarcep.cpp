// What the postal-code lookup sends, and what it does with replies other than an address.
#include "core/procurarcep.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"

#include <QLineEdit>
#include <QTest>
#include <memory>

namespace tst_procurarcep {

// Each test queues a reply on a fresh RecordingServer, calls ProcurarCEP with a QLineEdit, and
// then checks the requests recorded, the dialogs shown and the text left in the edit.
class TestProcurarCepWire : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sendsOnlyTheEightDigits_data();
    void sendsOnlyTheEightDigits();
    void malformedCodeSendsNothing_data();
    void malformedCodeSendsNothing();
    void otherRepliesChangeNothing();

private:
    // Created anew in init for every test; the settings folder's cepUrl names this server's url.
    std::unique_ptr<RecordingServer> server;
    std::unique_ptr<SettingsFolder> folder;
};

void TestProcurarCepWire::init() {
    ResetRunState();
    server = std::make_unique<RecordingServer>();
    // Points the lookup's cepUrl setting at the recording server, so every request it makes is
    // recorded here.
    folder = std::make_unique<SettingsFolder>(("[Geral]\ncepUrl=" + server->url()).toUtf8());
    Dialogs::setTestMode(true);
    // The back end's keys must not travel to the postal-code service.
    signinstate::API_KEY = "anon-key";
    signinstate::TOKEN = "tok.en";
}

void TestProcurarCepWire::cleanup() {
    // Released in the reverse order of creation in init.
    folder.reset();
    server.reset();
    Dialogs::setTestMode(false);
}

void TestProcurarCepWire::sendsOnlyTheEightDigits_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("digits") << "01001000";
    QTest::newRow("with hyphen") << "01001-000";
    QTest::newRow("with point and hyphen") << "01.001-000";
}

// The hyphen and the point are dropped, so each of the three typed forms becomes the same path,
// /ws/01001000/json/.
void TestProcurarCepWire::sendsOnlyTheEightDigits() {
    QFETCH(QString, typed);
    server->answer(200, R"({"logradouro":"Praça da Sé","bairro":"Sé","localidade":"São Paulo",)"
                        R"("uf":"SP"})");
    QLineEdit edit;
    ProcurarCEP(typed, &edit);
    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request r = server->request(0);
    QCOMPARE(r.method + ' ' + r.target, "GET /ws/01001000/json/");
    // The only chosen header is accept, so neither the key nor the token set in init reaches the
    // postal-code service.
    QCOMPARE(r.chosenHeaders(), (QMap<QByteArray, QByteArray>{{"accept", "application/json"}}));
    // Street, a blank slot after "n. " for the house number, then district, city and state: "Praça
    // da Sé, n. , Sé, São Paulo - SP".
    QCOMPARE(edit.text(), "Praça da Sé, n. , Sé, São Paulo - SP");
}

void TestProcurarCepWire::malformedCodeSendsNothing_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("seven digits") << "0100100";
    QTest::newRow("nine digits") << "010010001";
    QTest::newRow("path characters") << "../../x";
    QTest::newRow("query characters") << "0100?100";
    QTest::newRow("letters") << "0100A000";
    QTest::newRow("blank inside") << "01001 000";
    QTest::newRow("empty") << "";
}

// Anything other than exactly eight digits sends nothing, shows a single "CEP não encontrado."
// dialog and leaves the typed street as it was.
void TestProcurarCepWire::malformedCodeSendsNothing() {
    QFETCH(QString, typed);
    QLineEdit edit;
    edit.setText("Rua já digitada");
    ProcurarCEP(typed, &edit);
    QVERIFY(server->requests.isEmpty());
    QCOMPARE(Dialogs::shown().size(), 1);
    QCOMPARE(Dialogs::shown().at(0).text, "CEP não encontrado.");
    QCOMPARE(edit.text(), "Rua já digitada");
}

void TestProcurarCepWire::otherRepliesChangeNothing() {
    QLineEdit edit;
    edit.setText("Rua já digitada");
    // A JSON body with erro at status 400, 404 or 500 leaves the edit untouched and shows no
    // dialog.
    for (const int status : {400, 404, 500}) {
        server->answer(status, R"({"erro":true})");
        ProcurarCEP("01001000", &edit);
        QCOMPARE(edit.text(), "Rua já digitada");
    }
    QVERIFY(Dialogs::shown().isEmpty());

    // Missing and null members read as empty text.
    server->answer(200, R"({"logradouro":"Rua A","bairro":null,"uf":"MG"})");
    ProcurarCEP("01001000", &edit);
    // bairro is null and localidade is missing, so both become empty, which gives ", ," and two
    // spaces before "- MG".
    QCOMPARE(edit.text(), "Rua A, n. , ,  - MG");
    // "Rua A, n. " is 10 characters long, so the cursor sits where the house number is to be
    // typed.
    QCOMPARE(edit.cursorPosition(), 10);
}

VESMA_TEST_MAIN(TestProcurarCepWire)

} // namespace tst_procurarcep

#include "tst_procurarcep.moc"
