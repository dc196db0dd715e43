// What the patients page sends: the search, a patient's appointments, and the search again
// after the register closes.
#include "core/getresterror.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/onnextmodal.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/tablecolumn.h"
#include "support/wirefixture.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/pacientes/frmalterarnomepaciente.h"
#include "views/pacientes/frmcadastropaciente.h"
#include "views/pacientes/pacientecontroller.h"
#include "views/pacientes/paginapacientes.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_paginapacientes {

namespace {

// Expected search line for the typed "Sousa"; "Souza" sends the same target, so later re-searches
// match it too.
const QByteArray Busca = "GET /rest/v1/pacientes?or=(nome_parte1.eq.S200,nome_parte2.eq.S200,"
                         "nome_parte3.eq.S200)&select=*&order=id";

// Patient 72 has null id_paciente and phone, to show how nulls land in the list.
const QByteArray Pacientes =
    R"([{"id":71,"id_paciente":1071,"nome":"Ana Souza","telefone_celular":"(11) 91111-2222"},)"
    R"({"id":72,"id_paciente":null,"nome":"Bia Sousa","telefone_celular":null}])";

// One appointment of patient 72, old and deleted, so none of its action cells act.
const QByteArray Agendamentos =
    R"([{"id":900,"paciente_id":72,"agenda_id":3,"paciente_nome":"Bia Sousa",)"
    R"("date":"2020-01-02","horario":"09:00:00","situacao_atendimento":"Atendido",)"
    R"("deleted_at":"2020-01-01T10:20:00-03:00","plano_de_saude_tabelas":null}])";

// Method, one blank and target, as one comparable line.
QByteArray linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

// qobject_cast yields null if the grid's model is not a TMemoryTableModel.
TMemoryTableModel* modelo(const QWidget* pagina, const char* grade) {
    return qobject_cast<TMemoryTableModel*>(Controle<QTableView>(pagina, grade)->model());
}

} // namespace

class TestPaginaPacientes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void searchFillsTheList();
    void emptyOrFailedSearchEmptiesTheList();
    void appointmentsOfThePatient();
    void registerClosedSearchesAgain();
    void registerNotReadOpensNoWindow();
    void renameShowsTheNewNameInBothLists();

private:
    std::unique_ptr<TPaginaPacientes> procurar(const QByteArray& resposta);

    std::unique_ptr<WireFixture> server;
    // Shared by all tests of the class, not rebuilt in init.
    TPacienteController controller;
    TExamesController examesController;
    // Declared after examesController, so it is built from an already constructed controller.
    TPaineisDeExames exames{examesController};
};

void TestPaginaPacientes::init() {
    server = std::make_unique<WireFixture>();
}

void TestPaginaPacientes::cleanup() {
    server.reset();
}

std::unique_ptr<TPaginaPacientes> TestPaginaPacientes::procurar(const QByteArray& resposta) {
    // Each call makes a new page, owned by the caller through the returned pointer.
    auto pagina = std::make_unique<TPaginaPacientes>(controller, exames);
    Controle<QLineEdit>(pagina.get(), "edtPacientesProcurar")->setText("Sousa");
    // Queued before the click so the search gets this answer.
    server->answer(200, resposta);
    Controle<QPushButton>(pagina.get(), "btnProcurarPaciente")->click();
    return pagina;
}

void TestPaginaPacientes::searchFillsTheList() {
    auto pagina = procurar(Pacientes);
    QCOMPARE(server->requests.size(), 1);
    // Exactly one GET, with the phonetic search target.
    QCOMPARE(linha(server->request(0)), Busca);
    // chosenHeaders gives only the headers compared here: accept, api key, bearer token and an
    // exact count preference.
    QCOMPARE(server->request(0).chosenHeaders(),
             (QMap<QByteArray, QByteArray>{{"accept", "application/json"},
                                           {"apikey", "anon"},
                                           {"authorization", "Bearer jwt"},
                                           {"prefer", "count=exact"}}));
    auto* m = modelo(pagina.get(), "gridListaPacientes");
    QCOMPARE(m->rowCount(), 2);
    // Column 0 shows the row id, column 1 the name and column 4 the action text.
    QCOMPARE(m->index(0, 0).data().toString(), "71");
    QCOMPARE(m->index(1, 1).data().toString(), "Bia Sousa");
    QCOMPARE(m->index(1, 4).data().toString(), "Ver cadastro");
    auto* abas = Controle<QTabWidget>(pagina.get(), "pageControlPacientes");
    // Tabs 1 and 3 stay hidden until a patient's appointments open.
    QVERIFY(!abas->isTabVisible(1));
    QVERIFY(!abas->isTabVisible(3));
}

void TestPaginaPacientes::emptyOrFailedSearchEmptiesTheList() {
    auto pagina = procurar(Pacientes);
    // "A" is too short: no request is sent, yet the list is emptied.
    Controle<QLineEdit>(pagina.get(), "edtPacientesProcurar")->setText("A");
    Controle<QPushButton>(pagina.get(), "btnProcurarPaciente")->click();
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(modelo(pagina.get(), "gridListaPacientes")->rowCount(), 0);

    Controle<QLineEdit>(pagina.get(), "edtPacientesProcurar")->setText("Sousa");
    server->answer(200, Pacientes);
    Controle<QPushButton>(pagina.get(), "btnProcurarPaciente")->click();
    // A 503 after a good search empties the list and puts the status and the raw body in the error
    // dialog.
    server->answer(503, "{}");
    Controle<QPushButton>(pagina.get(), "btnProcurarPaciente")->click();
    QCOMPARE(modelo(pagina.get(), "gridListaPacientes")->rowCount(), 0);
    QCOMPARE(Dialogs::takeShown().last().text, "Erro inesperado. Informe o administrador.\r\n "
                                               "Código do erro: 503\r\n Descrição do erro: {}");
}

void TestPaginaPacientes::appointmentsOfThePatient() {
    auto pagina = procurar(Pacientes);
    auto* lista = modelo(pagina.get(), "gridListaPacientes");
    server->answer(200, Agendamentos);
    // Column 3's action on Bia's row loads her appointments by paciente_id 72.
    QVERIFY(lista->triggerAction(lista->index(1, 3)));
    QCOMPARE(linha(server->request(1)),
             "GET /rest/v1/agendamentos?select=*,plano_de_saude_tabelas(plano_de_saude(nome))"
             "&paciente_id=eq.72&order=id");
    auto* abas = Controle<QTabWidget>(pagina.get(), "pageControlPacientes");
    // The page switches to the appointments tab.
    QCOMPARE(abas->currentWidget(), Controle<QWidget>(pagina.get(), "tabListaAgendamentos"));
    // The patient's exam files are one tab away.
    QVERIFY(abas->isTabVisible(1));
    QVERIFY(abas->isTabVisible(3));
    auto* agendamentos = modelo(pagina.get(), "gridPacientesListaAgendamentos");
    QCOMPARE(agendamentos->rowCount(), 1);
    // Column 4 shows deleted_at as day/month/year and hours:minutes.
    QCOMPARE(agendamentos->index(0, 4).data().toString(), "01/01/2020 10:20");
    // Old and deleted: no action cell holds a text, so none acts.
    for (int coluna = 5; coluna <= 11; ++coluna)
        QVERIFY(!agendamentos->triggerAction(agendamentos->index(0, coluna)));

    // A failed reload keeps the rows.
    server->answer(500, "{}");
    // A 500 on the same action keeps the one row and shows one dialog.
    QVERIFY(lista->triggerAction(lista->index(1, 3)));
    QCOMPARE(agendamentos->rowCount(), 1);
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

void TestPaginaPacientes::registerClosedSearchesAgain() {
    auto pagina = procurar(Pacientes);
    auto* lista = modelo(pagina.get(), "gridListaPacientes");
    // Answer for reading patient 71 by id when the register opens.
    server->answer(200, R"([{"id":71,"nome":"Ana Souza"}])");
    // The callback leaves the register window untouched.
    OnNextModal<TfrmCadastroPaciente>([](TfrmCadastroPaciente*) {});
    // Changed after the first search, to show which text the re-search uses.
    Controle<QLineEdit>(pagina.get(), "edtPacientesProcurar")->setText("Souza");
    server->answer(200, Pacientes);
    QVERIFY(lista->triggerAction(lista->index(0, 4)));
    // Search, read by id, search again: three requests.
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(linha(server->request(1)), "GET /rest/v1/pacientes?id=eq.71&select=*&order=id");
    // The text now in the box, not the one of the first search.
    QCOMPARE(linha(server->request(2)), Busca);

    // A new patient reloads nothing.
    OnNextModal<TfrmCadastroPaciente>([](TfrmCadastroPaciente*) {});
    // Opening the register for a new patient sends nothing, before or after.
    Controle<QPushButton>(pagina.get(), "btnNovoPAciente")->click();
    QCOMPARE(server->requests.size(), 3);
}

void TestPaginaPacientes::registerNotReadOpensNoWindow() {
    // An empty register on a failed read would store its "Salvar" as a new patient.
    auto pagina = procurar(Pacientes);
    auto* lista = modelo(pagina.get(), "gridListaPacientes");
    // Captured by value as a shared pointer, so the flag stays valid whenever the timer fires.
    const auto abriu = std::make_shared<bool>(false);
    // Runs on the next turn of the event loop; if a register did open modally it is recorded and
    // closed so the test does not block.
    QTimer::singleShot(0, [abriu] {
        if (QWidget* janela = QApplication::activeModalWidget()) {
            *abriu = true;
            janela->close();
        }
    });
    // The first answer refuses the read by id; the second answers the re-search.
    server->answer(500, R"({"message":"falhou"})");
    server->answer(200, Pacientes);
    QVERIFY(lista->triggerAction(lista->index(0, 4)));
    // Lets the timer fire when no modal loop ran it.
    QCoreApplication::processEvents();
    QVERIFY(!*abriu);
    QCOMPARE(Dialogs::takeShown().size(), 1);
    // Search, failed read, search again: the list still reloads.
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(linha(server->request(2)), Busca);
}

void TestPaginaPacientes::renameShowsTheNewNameInBothLists() {
    auto pagina = procurar(Pacientes);
    auto* lista = modelo(pagina.get(), "gridListaPacientes");
    // The appointment is dated today, unlike the old deleted one, so its action cells can act.
    const QByteArray hoje = relogio::Agora().date().toString("yyyy-MM-dd").toUtf8();
    server->answer(200, R"([{"id":900,"paciente_id":72,"agenda_id":3,"paciente_nome":"Bia Sousa",)"
                        R"("date":")" +
                            hoje + R"(","horario":"09:00:00"}])");
    QVERIFY(lista->triggerAction(lista->index(1, 3)));
    auto* agendamentos = modelo(pagina.get(), "gridPacientesListaAgendamentos");
    // Fills in the new name and confirms with Return in the modal rename window.
    OnNextModal<TfrmAlterarNomePaciente>([this](TfrmAlterarNomePaciente* frm) {
        Controle<QLineEdit>(frm, "edtNovoNome")->setText("Bia Souza");
        // Enter in the new name renames, as the button does.
        QTest::keyClick(Controle<QLineEdit>(frm, "edtNovoNome"), Qt::Key_Return);
    });
    // The answers for ids 72 and 900 come before the re-search (request 4) and the appointments
    // reload.
    server->answer(200, R"([{"id":72}])");
    server->answer(200, R"([{"id":900}])");
    server->answer(200, R"([{"id":72,"id_paciente":1072,"nome":"Bia Souza"}])");
    server->answer(200, R"([{"id":900,"paciente_id":72,"agenda_id":3,"paciente_nome":"Bia Souza",)"
                        R"("date":")" +
                            hoje + R"(","horario":"09:00:00"}])");
    // The last column's action opens the rename.
    QVERIFY(agendamentos->triggerAction(agendamentos->index(0, agendamentos->columnCount() - 1)));
    QCOMPARE(Dialogs::takeShown().size(), 1); // "Nome alterado com sucesso."
    QCOMPARE(server->requests.size(), 6);
    QCOMPARE(linha(server->request(4)), Busca);
    // Row 0, because the re-search answer holds only her.
    QCOMPARE(lista->index(0, 1).data().toString(), "Bia Souza");
    QCOMPARE(agendamentos->index(0, 1).data().toString(), "Bia Souza");
    // The page stays on the appointments tab after the rename.
    QCOMPARE(Controle<QTabWidget>(pagina.get(), "pageControlPacientes")->currentWidget(),
             Controle<QWidget>(pagina.get(), "tabListaAgendamentos"));
}

VESMA_TEST_MAIN(TestPaginaPacientes)

} // namespace tst_paginapacientes

#include "tst_paginapacientes.moc"
