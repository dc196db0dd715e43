// The search window of the main window: the phonetic search from three bytes on, and the
// search by the words of the name.
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/wirefixture.h"
#include "views/pacientes/frmprocurarpacientes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_frmprocurarpacientes {

namespace {

// Tests of the patient search window against a recording server. Button1 runs the phonetic search:
// Label1 shows the code of the first word, and the request tries each word's code on three
// name-part columns. Button3 runs the search by words. Either fills dbgListaPacientes with id,
// name and mobile phone plus two action columns, with row 0 current. Lista answers both searches
// with two patients, the second one without a phone.
const QByteArray Lista = R"([{"id":70,"nome":"Maria Silva","telefone_celular":"(11) 91111-2222"},)"
                         R"({"id":71,"nome":"Mário Silva","telefone_celular":null}])";

} // namespace

// init builds a new server and window for each test; cleanup destroys the window before the
// server.
class TestFrmProcurarPacientes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void phoneticSearchFromThreeBytes();
    void wordsGoAsPlainEncodedText();
    void failedSearchKeepsTheList();

private:
    std::unique_ptr<WireFixture> server;
    std::unique_ptr<TfrmProcurarPacientes> frm;
};

void TestFrmProcurarPacientes::init() {
    server = std::make_unique<WireFixture>();
    frm = std::make_unique<TfrmProcurarPacientes>();
}

void TestFrmProcurarPacientes::cleanup() {
    frm.reset();
    server.reset();
}

void TestFrmProcurarPacientes::phoneticSearchFromThreeBytes() {
    // Nothing typed: the code of the empty word, and no request.
    Controle<QPushButton>(frm.get(), "Button1")->click();
    // With nothing typed, the label shows the empty word's code and nothing is sent.
    QCOMPARE(Controle<QLabel>(frm.get(), "Label1")->text(), "0000");
    Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->setText("Al");
    Controle<QPushButton>(frm.get(), "Button1")->click();
    QCOMPARE(Controle<QLabel>(frm.get(), "Label1")->text(), "A400");
    // "Al" still gets a code in the label, but two letters send no request.
    QCOMPARE(server->requests.size(), 0);

    Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->setText("maria silva");
    server->answer(200, Lista);
    Controle<QPushButton>(frm.get(), "Button1")->click();
    QCOMPARE(Controle<QLabel>(frm.get(), "Label1")->text(), "M600");
    // Two words with three columns each give six alternatives in a single or=(...) filter.
    QCOMPARE(server->request(0).target,
             "/rest/v1/pacientes?or=(nome_parte1.eq.M600,nome_parte2.eq.M600,"
             "nome_parte3.eq.M600,nome_parte1.eq.S410,nome_parte2.eq.S410,"
             "nome_parte3.eq.S410)&select=*&order=id");
    QAbstractItemModel* lista = Controle<QTableView>(frm.get(), "dbgListaPacientes")->model();
    QCOMPARE(lista->rowCount(), 2);
    QCOMPARE(Controle<QTableView>(frm.get(), "dbgListaPacientes")->currentIndex().row(), 0);
    QCOMPARE(lista->index(0, 0).data().toString(), "70");
    QCOMPARE(lista->index(0, 1).data().toString(), "Maria Silva");
    QCOMPARE(lista->index(0, 2).data().toString(), "(11) 91111-2222");
    QCOMPARE(lista->index(0, 3).data().toString(), "Selecionar");
    QCOMPARE(lista->index(0, 4).data().toString(), "Editar");
    // A null phone shows as an empty string.
    QCOMPARE(lista->index(1, 2).data().toString(), QString());
}

void TestFrmProcurarPacientes::wordsGoAsPlainEncodedText() {
    Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->setText("Maria José & (Silva)");
    server->answer(200, Lista);
    Controle<QPushButton>(frm.get(), "Button3")->click();
    // Sent without accents, as the back end keeps the words it searches.
    QCOMPARE(server->request(0).target,
             "/rest/v1/pacientes?search_data=plfts(english).Maria+Jose+%26+%28Silva%29&order=id");
    QAbstractItemModel* lista = Controle<QTableView>(frm.get(), "dbgListaPacientes")->model();
    QCOMPARE(lista->rowCount(), 2);
    // A reply without rows empties the list.
    server->answer(200, "[]");
    Controle<QPushButton>(frm.get(), "Button3")->click();
    // The same model that held two rows now holds none.
    QCOMPARE(lista->rowCount(), 0);
}

void TestFrmProcurarPacientes::failedSearchKeepsTheList() {
    Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->setText("Silva");
    server->answer(200, Lista);
    Controle<QPushButton>(frm.get(), "Button3")->click();
    // The words search says nothing when it fails; the phonetic one reports it.
    server->answer(500, "{}");
    Controle<QPushButton>(frm.get(), "Button3")->click();
    // The failed words search shows no dialog.
    QVERIFY(Dialogs::takeShown().isEmpty());
    server->answer(500, "{}");
    Controle<QPushButton>(frm.get(), "Button1")->click();
    // The failed phonetic search shows exactly one dialog.
    QCOMPARE(Dialogs::takeShown().size(), 1);
    // Neither failure replaced the two rows of the first search.
    QCOMPARE(Controle<QTableView>(frm.get(), "dbgListaPacientes")->model()->rowCount(), 2);
}

VESMA_TEST_MAIN(TestFrmProcurarPacientes)

} // namespace tst_frmprocurarpacientes

#include "tst_frmprocurarpacientes.moc"
