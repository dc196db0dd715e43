// The booking dialog's register page: a patient registered from the typed name and phone,
// the save that sends only the patient, the delete, and the postal-code lookup.
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/settingsfolder.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_cadastronoagendamento {

namespace {

// Reply to the booking read for id 41: patient 7, agenda 3, user u-3 and the 09:00 slot, the same
// values abrir opens the dialog with; salvarReserva queues it again as the reply to the booking's
// save.
const QByteArray Reserva =
    R"([{"id":41,"paciente_id":7,"paciente_nome":"Rita Souza","telefone":"(11) 98765-4321",)"
    R"("date":"2026-03-10","horario":"09:00:00","agenda_id":3,"user_id":"u-3",)"
    R"("situacao_atendimento":"Confirmado","deleted_at":null}])";

// Reply to the patient read made by btnEditarPaciente; its versao 2 reappears in the delete's
// filter, and its endereco is what the register page shows before any postal-code lookup.
const QByteArray Rita = R"([{"id":7,"id_paciente":1007,"nome":"Rita Souza",)"
                        R"("telefone_celular":"(11) 98765-4321","endereco":"Rua A, 10",)"
                        R"("versao":2}])";

// Joins method and target with one space, so a request reads as "GET /rest/v1/..." and can be
// compared whole or by its prefix.
QByteArray linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

// Each slot drives one TfrmMarcarConsulta against the recording server and checks both the widgets
// it shows and the requests it sent; init builds a fresh server and settings folder for every
// test, so queued replies and recorded requests never carry over.
class TestCadastroNoAgendamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newPatientFromTheTypedNameSavesOnlyThePatient();
    void newPatientOnARegisteredBookingStartsEmpty();
    void eachReadShowsOnlyItsPatient();
    void voltarReturnsToTheBookingUnchanged();
    void withoutRegisterOnARegisteredBookingClearsTheName();
    void blanksAreNoName();
    void deletingThePatient_data();
    void deletingThePatient();
    void postalCodeLookup_data();
    void postalCodeLookup();

private:
    std::unique_ptr<TfrmMarcarConsulta> abrir(int id);
    // The stored booking's patient on the register page.
    std::unique_ptr<TfrmMarcarConsulta> editarRita();
    // The booking, search and register pages are tabs of pgControl, so the current tab tells which
    // page is showing.
    QWidget* pagina(const TfrmMarcarConsulta* frm) const {
        return Controle<QTabWidget>(frm, "pgControl")->currentWidget();
    }
    // The body of the booking's PATCH when it is saved now.
    QByteArray salvarReserva(TfrmMarcarConsulta* frm);

    std::unique_ptr<WireFixture> server;
    // Settings whose cepUrl points at the same recording server, so the postal-code service's
    // request is recorded alongside the REST ones.
    std::unique_ptr<SettingsFolder> folder;
};

void TestCadastroNoAgendamento::init() {
    server = std::make_unique<WireFixture>();
    // The folder is built after the server because its text needs server->url().
    folder = std::make_unique<SettingsFolder>(("[Geral]\ncepUrl=" + server->url()).toUtf8());
    server->criarDM();
    // The plan list is loaded from a literal empty reply; clearing the requests afterwards means
    // every test counts only what it causes itself.
    dm::DM->Carregar_ListaDePlanosDeSaude_NoDataSet("[]");
    server->requests.clear();
}

void TestCadastroNoAgendamento::cleanup() {
    // Released in the reverse order of creation: the folder, then the server it points at.
    folder.reset();
    server.reset();
}

std::unique_ptr<TfrmMarcarConsulta> TestCadastroNoAgendamento::abrir(int id) {
    // Only a stored booking reads from the server, so two replies are queued in the order the
    // dialog asks: the booking, then its authorised procedures.
    if (id > 0) {
        server->answer(200, Reserva);
        server->answer(200, "[]"); // its authorised procedures
    }
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    // The slot list holds 08:00 and 09:00 with 09:00 selected, matching Reserva's horario.
    frm->InserirHorariosNoComboBox({"08:00:00", "09:00:00"}, {}, QTime(9, 0));
    frm->Abrir_Agendamento(id, 3, "u-3", QDate(2026, 3, 10), QTime(9, 0));
    // Shown so that isVisible in the tests depends only on which widgets the dialog itself hides.
    frm->show();
    // The reads made while opening are dropped, so request(0) in each test is the first request
    // that test triggers.
    server->requests.clear();
    return frm;
}

QByteArray TestCadastroNoAgendamento::salvarReserva(TfrmMarcarConsulta* frm) {
    // The loop scans only requests sent after this point, so an earlier PATCH to the same booking
    // cannot be returned.
    const qsizetype feitos = server->requests.size();
    server->answer(200, Reserva);
    Controle<QPushButton>(frm, "btnSalvarEAgendar")->click();
    // Matches the booking's PATCH by prefix, id 41 followed by more filters; if no such request
    // was sent the empty result makes the callers' startsWith checks fail.
    for (qsizetype k = feitos; k < server->requests.size(); ++k)
        if (linha(server->request(k)).startsWith("PATCH /rest/v1/agendamentos?id=eq.41&"))
            return server->request(k).body;
    return {};
}

std::unique_ptr<TfrmMarcarConsulta> TestCadastroNoAgendamento::editarRita() {
    // Booking 41 holds patient 7; Rita answers the read btnEditarPaciente makes, leaving the
    // register page open with that read as request(0).
    auto frm = abrir(41);
    server->answer(200, Rita);
    Controle<QPushButton>(frm.get(), "btnEditarPaciente")->click();
    return frm;
}

void TestCadastroNoAgendamento::newPatientFromTheTypedNameSavesOnlyThePatient() {
    auto frm = abrir(0);
    // Without a register the name and phone are typed on the booking page; keyClicks types digits
    // one by one so the phone mask applies: 11955556666 shows as "(11) 95555-6666".
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    Controle<QLineEdit>(frm.get(), "edtNome")->setText("Joana Lima");
    QTest::keyClicks(Controle<QLineEdit>(frm.get(), "edtTelefone"), "11955556666");
    Controle<QPushButton>(frm.get(), "btnTrocarPaciente")->click();
    Controle<QPushButton>(frm.get(), "btnNovoPaciente")->click();

    // Switching patient and then choosing New patient carries the typed name and the masked phone
    // onto the register page.
    QCOMPARE(pagina(frm.get()), Controle<QWidget>(frm.get(), "tabCadastroPaciente"));
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroNome")->text(), "Joana Lima");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroTelefoneCelular")->text(),
             "(11) 95555-6666");
    QVERIFY(Controle<QPushButton>(frm.get(), "btnProcurar")->isVisible());
    QVERIFY(Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->isVisible());
    // A patient not yet saved has nothing to delete and no attendance status, so both stay hidden.
    QVERIFY(!Controle<QPushButton>(frm.get(), "btnApagar")->isVisible());
    QVERIFY(!Controle<QWidget>(frm.get(), "pnlSituacaoAtendimento")->isVisible());

    // The 201 reply supplies id 88, which the booking page then shows in edtPacienteId.
    server->answer(201, R"([{"id":88,"nome":"Joana Lima","telefone_celular":"(11) 95555-6666"}])");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // Exactly one request, the patient's POST: the booking itself is not saved by this button
    // here.
    QCOMPARE(server->requests.size(), 1);
    const RecordingServer::Request post = server->request(0);
    QCOMPARE(linha(post), "POST /rest/v1/pacientes");
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    QVERIFY(
        post.body.startsWith(R"({"nome" : "Joana Lima","telefone_celular" : "(11) 95555-6666",)"));
    QVERIFY(frm->isVisible());
    QCOMPARE(pagina(frm.get()), Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtPacienteId")->text(), "88");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Joana Lima");

    // A failed save keeps the register page and the booking's former patient.
    server->answer(200, R"([{"id":88,"nome":"Joana Lima","telefone_celular":"(11) 95555-6666",)"
                        R"("versao":1}])");
    // Reading patient 88 again returns versao 1, which the PATCH uses as its filter.
    Controle<QPushButton>(frm.get(), "btnEditarPaciente")->click();
    server->answer(500, "{}");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // request(0) was the POST and request(1) the read, so the failed PATCH is request(2).
    QCOMPARE(linha(server->request(2)), "PATCH /rest/v1/pacientes?id=eq.88&versao=eq.1");
    QCOMPARE(pagina(frm.get()), Controle<QWidget>(frm.get(), "tabCadastroPaciente"));
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(Dialogs::takeShown().last().text,
             "Não foi possível salvar o paciente.\nO servidor respondeu com o código 500.");
}

void TestCadastroNoAgendamento::newPatientOnARegisteredBookingStartsEmpty() {
    auto frm = editarRita();
    QCOMPARE(linha(server->request(0)), "GET /rest/v1/pacientes?id=eq.7&select=*&order=id");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroNome")->text(), "Rita Souza");
    QVERIFY(Controle<QPushButton>(frm.get(), "btnApagar")->isVisible());
    Controle<QPushButton>(frm.get(), "btnProcurar")->click();
    QCOMPARE(pagina(frm.get()), Controle<QWidget>(frm.get(), "tabPesquisarPaciente"));
    Controle<QPushButton>(frm.get(), "btnNovoPaciente")->click();
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtCadastroNome")->text().isEmpty());
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtCadastroTelefoneCelular")->text().isEmpty());
    // Only Rita's read was sent; opening the search page and choosing New patient cost no request.
    QCOMPARE(server->requests.size(), 1);
}

// Rita has an address, Bia has none (null): Bia's register must not show Rita's, nor save it.
void TestCadastroNoAgendamento::eachReadShowsOnlyItsPatient() {
    auto frm = editarRita();
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroEndereco")->text(), "Rua A, 10");
    Controle<QPushButton>(frm.get(), "btnProcurar")->click();
    Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->setText("Bia");
    server->answer(200, R"([{"id":71,"id_paciente":1071,"nome":"Bia Silva"}])");
    // Return in the search field sends the search, an or=( filter over pacientes.
    QTest::keyClick(Controle<QLineEdit>(frm.get(), "edtProcurarPaciente"), Qt::Key_Return);
    QCOMPARE(linha(server->request(1)).left(27), "GET /rest/v1/pacientes?or=(");
    server->answer(200, R"([{"id":71,"id_paciente":1071,"nome":"Bia Silva",)"
                        R"("telefone_celular":"(11) 93333-4444","endereco":null,"versao":6}])");
    auto* lista = Controle<QTableView>(frm.get(), "gridListaPacientes");
    // Triggering column 4 of the first row picks Bia, which reads her full record as request(2).
    QVERIFY(qobject_cast<TMemoryTableModel*>(lista->model())
                ->triggerAction(lista->model()->index(0, 4)));
    QCOMPARE(linha(server->request(2)), "GET /rest/v1/pacientes?id=eq.71&select=*&order=id");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroNome")->text(), "Bia Silva");
    // Bia's null endereco shows as empty instead of keeping Rita's "Rua A, 10".
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtCadastroEndereco")->text(), QString());
    server->answer(200, R"([{"id":71,"nome":"Bia Silva","telefone_celular":"(11) 93333-4444"}])");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(linha(server->request(3)), "PATCH /rest/v1/pacientes?id=eq.71&versao=eq.6");
    // The save filters on Bia's versao 6 and sends her address as an empty string, not Rita's.
    QVERIFY(server->request(3).body.contains(R"("endereco" : "")"));

    // A patient deleted at another desk: said, and no empty register whose save would create one.
    server->answer(200, "[]");
    Controle<QPushButton>(frm.get(), "btnEditarPaciente")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{"Paciente não encontrado."});
    QCOMPARE(pagina(frm.get()), Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
}

void TestCadastroNoAgendamento::voltarReturnsToTheBookingUnchanged() {
    // Not on a free slot's first page: there is no booking page to go back to yet.
    auto livre = abrir(0);
    QVERIFY(Controle<QPushButton>(livre.get(), "btnVoltar")->isHidden());

    auto frm = editarRita();
    // An edit on the register page that Voltar must throw away.
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setText("Outra Pessoa");
    QVERIFY(Controle<QPushButton>(frm.get(), "btnVoltar")->isVisible());
    Controle<QPushButton>(frm.get(), "btnProcurar")->click();
    QVERIFY(Controle<QPushButton>(frm.get(), "btnVoltar")->isVisible());
    Controle<QPushButton>(frm.get(), "btnVoltar")->click();
    QCOMPARE(pagina(frm.get()), Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Rita Souza");
    QVERIFY(Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->isVisible());
    QVERIFY(Controle<QWidget>(frm.get(), "pnlSituacaoAtendimento")->isVisible());
    // Voltar reloads nothing: Rita's read is still the only request.
    QCOMPARE(server->requests.size(), 1);
    // Saving afterwards still books patient 7 under Rita's stored name, not the discarded edit.
    QVERIFY(
        salvarReserva(frm.get()).startsWith(R"({"paciente_id":7,"paciente_nome":"Rita Souza",)"));
}

void TestCadastroNoAgendamento::withoutRegisterOnARegisteredBookingClearsTheName() {
    auto frm = editarRita();
    Controle<QPushButton>(frm.get(), "btnProcurar")->click();
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    auto* nome = Controle<QLineEdit>(frm.get(), "edtNome");
    QCOMPARE(nome->text(), QString());
    QVERIFY(!nome->isReadOnly());
    // With no registered patient the id field is hidden and the name can be typed.
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtPacienteId")->isHidden());
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtTelefone")->text(), QString());
    // The booking keeps no trace of the registered patient: only what is typed now goes.
    nome->setText("Ana Avulsa");
    Controle<QLineEdit>(frm.get(), "edtTelefone")->setText("(11) 94444-3333");
    // The save sends paciente_id null with the name typed now.
    QVERIFY(salvarReserva(frm.get()).startsWith(
        R"({"paciente_id":null,"paciente_nome":"Ana Avulsa",)"));
}

void TestCadastroNoAgendamento::blanksAreNoName() {
    auto frm = abrir(0);
    Controle<QPushButton>(frm.get(), "btnNovoPaciente")->click();
    Controle<QLineEdit>(frm.get(), "edtCadastroNome")->setText("   ");
    Controle<QLineEdit>(frm.get(), "edtCadastroTelefoneCelular")->setText("(11) 95555-6666");
    // A name of only spaces counts as empty on both pages, each with its own message, and nothing
    // is sent.
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    Controle<QLineEdit>(frm.get(), "edtNome")->setText("  ");
    Controle<QLineEdit>(frm.get(), "edtTelefone")->setText("(11) 95555-6666");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             (QList<QString>{"Favor inserir o nome do paciente.", "Informe o nome do paciente."}));
    QCOMPARE(server->requests.size(), 0);
}

void TestCadastroNoAgendamento::deletingThePatient_data() {
    // status answers the DELETE, fecha says whether the dialog closes, mensagens counts the
    // dialogs shown, including the confirmation.
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fecha");
    QTest::addColumn<int>("mensagens");
    QTest::newRow("taken") << 200 << true << 1;
    // A patient with appointments: the conflict is said, not hidden.
    QTest::newRow("patient with appointments") << 409 << false << 2;
}

void TestCadastroNoAgendamento::deletingThePatient() {
    QFETCH(int, status);
    QFETCH(bool, fecha);
    QFETCH(int, mensagens);
    auto frm = editarRita();
    // Accepts the confirmation, so the DELETE is sent.
    Dialogs::setNextAnswer(true);
    // On 200 the deleted row comes back as the representation; on 409 the body carries a database
    // error code.
    server->answer(status, status == 200 ? Rita : R"({"code":"23503"})");
    Controle<QPushButton>(frm.get(), "btnApagar")->click();
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.first().text, "Deseja apagar o cadastro do paciente Rita Souza?");
    // The confirmation is always first; the 409 row adds the conflict message after it.
    QCOMPARE(shown.size(), mensagens);
    const RecordingServer::Request del = server->request(1);
    // The delete filters on Rita's id 7 and versao 2.
    QCOMPARE(linha(del), "DELETE /rest/v1/pacientes?id=eq.7&versao=eq.2");
    QCOMPARE(del.headers.value("prefer"), "return=representation");
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(frm->isVisible(), !fecha);
}

void TestCadastroNoAgendamento::postalCodeLookup_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<QString>("endereco");
    // caret is the expected cursor position in the address, -1 skipping that check; avisos lists
    // the messages expected.
    QTest::addColumn<int>("caret");
    QTest::addColumn<QStringList>("avisos");
    // The address is built as "street, n. ,district, city - UF"; the cursor is set to 18, the
    // length of "Praça São João, n.", where the house number goes.
    QTest::newRow("found, accented street")
        << 200
        << QByteArray(R"({"logradouro":"Praça São João","bairro":"Sé","localidade":)"
                      R"("São Paulo","uf":"SP"})")
        << "Praça São João, n. ,Sé, São Paulo - SP" << 18 << QStringList();
    // An {"erro":true} reply clears the address, places the cursor at 0 and shows a message.
    QTest::newRow("unknown code") << 200 << QByteArray(R"({"erro":true})") << "" << 0
                                  << QStringList{"CEP não encontrado."};
    // What was typed in the address stays when the service fails.
    QTest::newRow("service down") << 503 << QByteArray("{}") << "Rua A, 10" << -1 << QStringList();
}

void TestCadastroNoAgendamento::postalCodeLookup() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(QString, endereco);
    QFETCH(int, caret);
    QFETCH(QStringList, avisos);
    auto frm = editarRita();
    // The code is typed with its hyphen; the request path carries only the digits 01001000.
    Controle<QLineEdit>(frm.get(), "edtCadastroCEP")->setText("01001-000");
    server->answer(status, resposta);
    Controle<QPushButton>(frm.get(), "btnProcurarCEP")->click();
    QCOMPARE(linha(server->request(1)), "GET /ws/01001000/json/");
    // The REST key header is not sent to the postal-code service.
    QVERIFY(!server->request(1).headers.contains("apikey"));
    auto* edit = Controle<QLineEdit>(frm.get(), "edtCadastroEndereco");
    QCOMPARE(edit->text(), endereco);
    if (caret >= 0)
        QCOMPARE(edit->cursorPosition(), caret);
    QStringList mostrados;
    for (const Dialogs::Shown& s : Dialogs::takeShown())
        mostrados << s.text;
    QCOMPARE(mostrados, avisos);
}

VESMA_TEST_MAIN(TestCadastroNoAgendamento)

} // namespace tst_cadastronoagendamento

#include "tst_cadastronoagendamento.moc"
