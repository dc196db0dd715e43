// The search window of the main window: the phonetic search from three bytes on, and the
// search by the words of the name.
#include "core/getresterror.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "support/recordingserver.h"
#include "views/pacientes/frmprocurarpacientes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

const QByteArray Lista = R"([{"id":70,"nome":"Maria Silva","telefone_celular":"(11) 91111-2222"},)"
                         R"({"id":71,"nome":"Mário Silva","telefone_celular":null}])";

} // namespace

class TestFrmProcurarPacientes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void phoneticSearchFromThreeBytes();
    void wordsGoAsPlainEncodedText();
    void failedSearchKeepsTheList();

private:
    std::unique_ptr<RecordingServer> server;
    std::unique_ptr<TfrmProcurarPacientes> frm;
};

void TestFrmProcurarPacientes::init() {
    ResetRunState();
    server = std::make_unique<RecordingServer>();
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::TOKEN = "jwt";
    SetReloginHandler([] {});
    frm = std::make_unique<TfrmProcurarPacientes>();
}

void TestFrmProcurarPacientes::cleanup() {
    frm.reset();
    server.reset();
    SetReloginHandler({});
    Dialogs::takeShown();
    Dialogs::setTestMode(false);
}

void TestFrmProcurarPacientes::phoneticSearchFromThreeBytes() {
    // Nothing typed: the code of the empty word, and no request.
    frm->Button1->click();
    QCOMPARE(frm->Label1->text(), "0000");
    frm->edtProcurarPaciente->setText("Al");
    frm->Button1->click();
    QCOMPARE(frm->Label1->text(), "A400");
    QCOMPARE(server->requests.size(), 0);

    frm->edtProcurarPaciente->setText("maria silva");
    server->answer(200, Lista);
    frm->Button1->click();
    QCOMPARE(frm->Label1->text(), "M600");
    QCOMPARE(server->request(0).target,
             "/rest/v1/pacientes?or=(nome_parte1.eq.M600,nome_parte2.eq.M600,"
             "nome_parte3.eq.M600,nome_parte1.eq.S410,nome_parte2.eq.S410,"
             "nome_parte3.eq.S410)&select=*");
    QCOMPARE(frm->mListaPacientes->recordCount(), 2);
    QCOMPARE(frm->mListaPacientes->recNo(), 0);
    QCOMPARE(frm->mListaPacientes->field("nome").asString(), "Maria Silva");
    QCOMPARE(frm->mListaPacientes->field("selecionar").asString(), "Selecionar");
    QCOMPARE(frm->mListaPacientes->field("editar").asString(), "Editar");
}

void TestFrmProcurarPacientes::wordsGoAsPlainEncodedText() {
    frm->edtProcurarPaciente->setText("Maria José & (Silva)");
    server->answer(200, Lista);
    frm->Button3->click();
    QCOMPARE(server->request(0).target,
             "/rest/v1/pacientes?search_data=plfts(english).Maria+Jos%C3%A9+%26+%28Silva%29");
    QCOMPARE(frm->mListaPacientes->recordCount(), 2);
    // A reply without rows empties the list.
    server->answer(200, "[]");
    frm->Button3->click();
    QCOMPARE(frm->mListaPacientes->recordCount(), 0);
}

void TestFrmProcurarPacientes::failedSearchKeepsTheList() {
    frm->edtProcurarPaciente->setText("Silva");
    server->answer(200, Lista);
    frm->Button3->click();
    // The words search says nothing when it fails; the phonetic one reports it.
    server->answer(500, "{}");
    frm->Button3->click();
    QVERIFY(Dialogs::takeShown().isEmpty());
    server->answer(500, "{}");
    frm->Button1->click();
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QCOMPARE(frm->mListaPacientes->recordCount(), 2);
}

QTEST_MAIN(TestFrmProcurarPacientes)
#include "tst_frmprocurarpacientes.moc"
