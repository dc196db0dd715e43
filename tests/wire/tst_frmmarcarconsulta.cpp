// What the booking dialog sends: the booking read, the save body, the checks that keep a save
// from going out, the delete mark and the replies that keep the dialog open.
#include "componentes/fecharcadastro.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace tst_frmmarcarconsulta {

namespace {

// Two booking types, ids 5 and 6, used to build the data module. Their descriptions are what
// cbAgendamentosTipos lists after its empty first item, so "Retorno" is the type of a booking
// stored with agendamento_tipo 6.
const QByteArray Tipos = R"([{"id":5,"descricao":"Consulta","tipo_procedimento":"a"},)"
                         R"({"id":6,"descricao":"Retorno","tipo_procedimento":"b"}])";
// Two price tables, ids 12 and 13, each nested under its health plan. The dialog shows each one as
// the plan name, a hyphen and the table description: table 12 reads "Vida-Tabela 2026" and table
// 13 reads "Clínica-Particular".
const QByteArray Planos =
    R"([{"id":12,"descricao":"Tabela 2026","plano_de_saude":{"id":1,"nome":"Vida"}},)"
    R"({"id":13,"descricao":"Particular","plano_de_saude":{"id":2,"nome":"Clínica"}}])";

// A stored booking with every member the dialog reads, the guide data included.
const QByteArray Reserva =
    R"([{"id":41,"paciente_id":7,"paciente_nome":"Rita Souza","telefone":"(11) 98765-4321",)"
    R"("date":"2026-03-10","horario":"09:00:00","agenda_id":3,)"
    R"("agendas":{"id":3,"profissional_nome":"Dra. Clara"},"user_id":"u-3",)"
    R"("agendamento_tipo":6,"situacao_atendimento":"Confirmado","plano_saude_tabela_id":12,)"
    R"("hpp":"Glaucoma","profissao":"Professora","mais_informacoes":"Linha 1\r\nLinha\t2",)"
    R"("tiss_senha":"S3","tiss_validade_da_senha":"2026-04-30","tiss_numero_da_carteira":"0088",)"
    R"("tiss_validade_da_carteira":"2027-01-31","tiss_atendimento_rn":true,"tiss_cns":"999",)"
    R"("tiss_numero_da_guia_principal":"G1","tiss_tipo_de_atendimento":"Retorno",)"
    R"("tiss_indicacao_de_acidente":"Não acidente","tiss_tipo_de_consulta":"Consulta",)"
    R"("tiss_motivo_de_encerramento":"Alta curado","deleted_at":null,"versao":7}])";

// The exact body expected when the Reserva booking is saved without edits. The members id, versao,
// deleted_at and agendas of the stored row are not sent: the version goes in the PATCH filter
// instead. The boolean tiss_atendimento_rn goes as a quoted text.
const QByteArray CorpoDaReserva =
    R"({"paciente_id":7,"paciente_nome":"Rita Souza","telefone":"(11) 98765-4321",)"
    R"("date":"2026-03-10","horario":"09:00:00","agenda_id":3,"user_id":"u-3",)"
    R"("agendamento_tipo":6,"situacao_atendimento":"Confirmado","plano_saude_tabela_id":12,)"
    R"("hpp":"Glaucoma","profissao":"Professora","mais_informacoes":"Linha 1[CR][LF]Linha[HT]2",)"
    R"("tiss_senha":"S3","tiss_validade_da_senha":"2026-04-30","tiss_numero_da_carteira":"0088",)"
    R"("tiss_validade_da_carteira":"2027-01-31","tiss_atendimento_rn":"true","tiss_cns":"",)"
    R"("tiss_numero_da_guia_principal":"G1","tiss_tipo_de_atendimento":"Retorno",)"
    R"("tiss_indicacao_de_acidente":"Não acidente","tiss_tipo_de_consulta":"Consulta",)"
    R"("tiss_motivo_de_encerramento":"Alta curado"})";

// A closed slot of an agenda without a professional: no type, no patient, no plan.
const QByteArray Fechado = R"([{"id":42,"paciente_id":null,"paciente_nome":"Fechado",)"
                           R"("telefone":"","date":"2026-03-10","horario":"10:00:00",)"
                           R"("agenda_id":3,"user_id":null,"agendamento_tipo":null,)"
                           R"("situacao_atendimento":"Fechado","tiss_atendimento_rn":false}])";

// One procedure of price table 12. abrir queues it only the first time in a run that a booking on
// table 12 is shown, because the data module keeps the ids of tables whose procedures it already
// holds.
const QByteArray Procedimentos =
    R"([{"id":501,"plano_de_saude_tabela_id":12,"descricao":"Tonometria","fator":1.5,)"
    R"("quantidade":1,"valor":80.0,"tipo_procedimento":"Exame","codigo_tuss":"41301420",)"
    R"("faturar_guia":true}])";

// Two patients whose id (70, 71) differs from id_paciente (1070, 1071). The grid shows
// id_paciente, while the booking and the patient read use id, so the tests can tell the two apart.
const QByteArray Pacientes =
    R"([{"id":70,"id_paciente":1070,"nome":"Ana Silva","telefone_celular":"(11) 91111-2222"},)"
    R"({"id":71,"id_paciente":1071,"nome":"Bia Silva","telefone_celular":"(11) 93333-4444"}])";

// Method and target joined by one space, so a whole request line, query string included, is
// compared as one value.
QByteArray linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

// Each slot drives one TfrmMarcarConsulta against the recording server. Replies are queued in the
// order the dialog will send its requests. Requests are then checked by index through pedido, and
// Dialogs answers are set before any click that asks a question.
class TestFrmMarcarConsulta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void storedBookingSavesEveryMemberAndTheGuideData();
    void bookingWithoutTypeOrProfessional();
    void emptyItemsTakeTypeAndPlanOff();
    void situationShownAndSaved_data();
    void situationShownAndSaved();
    void closingTheSlotOfARegisteredPatient();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void newBookingIsPostedThenReadOnce();
    void newIdTakenFromThePostReply();
    void bookingChangedElsewhereIsNotOverwritten_data();
    void bookingChangedElsewhereIsNotOverwritten();
    void slotTakenMeanwhileAsksForAnExtraBooking_data();
    void slotTakenMeanwhileAsksForAnExtraBooking();
    void bookingThatCannotBeReadOpensNothing_data();
    void bookingThatCannotBeReadOpensNothing();
    void conflictIsReportedAndTheDialogStays();
    void deletingMarksTheBooking();
    void closingWritesNothing();
    void searchSelectAndSave();
    void priceTablesLoadedOncePerRun();

private:
    // The dialog on a stored booking (the GET answered with `reply`) or on a free slot (id 0).
    std::unique_ptr<TfrmMarcarConsulta> abrir(int id, const QByteArray& reply = {},
                                              const QString& usuario = "u-3");
    // The booking's own requests after DM's: the reads of the guide's lists are left out.
    QList<RecordingServer::Request> proprios() const;
    // An index past the end gives a default Request, whose empty method and target make a
    // comparison fail rather than crash.
    RecordingServer::Request pedido(qsizetype k) const { return proprios().value(k); }
    // The count is cumulative since init. A second dialog opened in the same test continues the
    // numbering: after one read and one save, its read is request 2.
    qsizetype pedidos() const { return proprios().size(); }

    // Recreated for each test function, so queued replies and recorded requests never leak between
    // tests or data rows.
    std::unique_ptr<WireFixture> server;
    // The number of requests already recorded when init ends. proprios skips them, so request 0 is
    // the first one a test's dialog sends.
    qsizetype base = 0;
};

// Runs before each test and each data row.
void TestFrmMarcarConsulta::init() {
    server = std::make_unique<WireFixture>();
    // Creates the data module with its type list answered by Tipos.
    server->criarDM(Tipos);
    // Loads the price tables from local data instead of a request. Because of this, constructing
    // the dialog sends nothing here: a free slot that fails its checks ends with zero requests.
    dm::DM->Carregar_ListaDePlanosDeSaude_NoDataSet(Planos);
    // Taken after the data module's own requests, so their number does not shift the indices the
    // tests use.
    base = server->requests.size();
}

void TestFrmMarcarConsulta::cleanup() {
    // Destroying the fixture discards replies left unconsumed by a test, such as the POST answer
    // queued in a checksBeforeSaving row whose save is blocked.
    server.reset();
}

std::unique_ptr<TfrmMarcarConsulta> TestFrmMarcarConsulta::abrir(int id, const QByteArray& reply,
                                                                 const QString& usuario) {
    // A free slot (id 0) sends nothing when opened, so nothing is queued for it.
    if (id > 0) {
        // The replies are consumed in this order: the booking read, then the procedures of table
        // 12 if needed, then the authorised list. Queuing them out of order would hand the
        // booking's JSON to the wrong request.
        server->answer(200, reply);
        // Showing a booking also reads its price table's procedures, once per run, and its
        // authorised list.
        if (reply.contains(R"("plano_saude_tabela_id":12,)") &&
            !dm::IdDasTabelasDoProcedimentosNoDataSet.contains(12))
            server->answer(200, Procedimentos);
        // The authorised list comes back empty.
        server->answer(200, "[]");
    }
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    // Lists three times, with 09:00 occupied and selected. That leaves 10:00 as a free time a new
    // booking can move to.
    frm->InserirHorariosNoComboBox({"08:00:00", "09:00:00", "10:00:00"}, {"09:00:00"}, QTime(9, 0));
    // Agenda 3 with the given user. A false return, as for a booking that cannot be read, gives
    // nullptr, so the QVERIFY(frm) checks fail instead of dereferencing a dialog that never
    // opened.
    const bool aberto = frm->Abrir_Agendamento(id, 3, usuario, QDate(2026, 3, 10), QTime(9, 0));
    return aberto ? std::move(frm) : nullptr;
}

// The filter goes by target text. Reads of authorisations and of a table's procedures are dropped
// wherever they fall, so the booking's reads and writes keep consecutive indices.
QList<RecordingServer::Request> TestFrmMarcarConsulta::proprios() const {
    QList<RecordingServer::Request> lista;
    for (qsizetype k = base; k < server->requests.size(); ++k) {
        const RecordingServer::Request r = server->request(k);
        if (!r.target.contains("agendamentos_autorizacoes") &&
            !r.target.contains("plano_de_saude_procedimentos"))
            lista << r;
    }
    return lista;
}

void TestFrmMarcarConsulta::storedBookingSavesEveryMemberAndTheGuideData() {
    auto frm = abrir(41, Reserva);
    QVERIFY(frm);
    // The read by id also fetches the agenda's professional through the embedded select.
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/agendamentos?id=eq.41&select=*,agendas(id,"
                               "profissional_nome)&order=id");
    // A stored booking opens straight on the booking tab. A free slot opens on the patient search
    // instead.
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pgControl")->currentWidget(),
             Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Rita Souza");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtNome")->isReadOnly());
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtPacienteId")->text(), "7");
    QVERIFY(Controle<QToolButton>(frm.get(), "btnConfirmado")->isChecked());
    // Table 12 of the stored booking selects the item built from its plan and table names.
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")->currentText(), "Vida-Tabela 2026");
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->currentText(), "Retorno");
    // The stored CR LF pair in the notes shows as a single newline in the editor.
    QCOMPARE(Controle<QPlainTextEdit>(frm.get(), "mmMaisInformacoes")->toPlainText(),
             "Linha 1\nLinha[HT]2");
    // Shown twice, the notes are there once.
    frm->Exibir_Agendamento();
    QCOMPARE(Controle<QPlainTextEdit>(frm.get(), "mmMaisInformacoes")->toPlainText(),
             "Linha 1\nLinha[HT]2");

    // The PATCH reply holds the stored row. Any non-empty reply is taken as a write that matched.
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // Two requests: the read and the PATCH. A stored booking is not checked against its slot
    // before saving, unlike a new one.
    QCOMPARE(pedidos(), 2);
    // Only the booking as it was loaded is changed.
    QCOMPARE(linha(pedido(1)),
             "PATCH /rest/v1/agendamentos?id=eq.41&versao=eq.7&deleted_at=is.null");
    QCOMPARE(pedido(1).headers.value("prefer"), "return=representation");
    QCOMPARE(pedido(1).body, CorpoDaReserva);
    QCOMPARE(frm->result(), int(QDialog::Accepted));

    // A third line typed in the notes goes as one text.
    frm = abrir(41, Reserva);
    Controle<QPlainTextEdit>(frm.get(), "mmMaisInformacoes")
        ->setPlainText("Linha 1\nLinha 2\nLinha 3");
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QVERIFY(
        pedido(3).body.contains(R"("mais_informacoes":"Linha 1[CR][LF]Linha 2[CR][LF]Linha 3")"));
}

void TestFrmMarcarConsulta::bookingWithoutTypeOrProfessional() {
    // An empty user and a closed slot with null patient, type and user. This shows the dialog
    // accepts a row where those members are null.
    auto frm = abrir(42, Fechado, QString());
    QVERIFY(frm);
    // The empty first type is the one of a booking without a type.
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->currentIndex(), 0);
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->currentText(), QString());
    // Index -1, not the empty item 0, because the booking has no plan_saude_tabela_id to look up.
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")->currentIndex(), -1);
    QVERIFY(Controle<QToolButton>(frm.get(), "btnFechado")->isChecked());
    server->answer(200, Fechado);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // The null user_id is left out of the body, while null type and plan are sent. The empty
    // validity dates go as null, not as empty text.
    QCOMPARE(pedido(1).body,
             R"({"paciente_id":null,"paciente_nome":"Fechado","telefone":"",)"
             R"("date":"2026-03-10","horario":"10:00:00","agenda_id":3,)"
             R"("agendamento_tipo":null,"situacao_atendimento":"Fechado",)"
             R"("plano_saude_tabela_id":null,"hpp":"","profissao":"","mais_informacoes":"",)"
             R"("tiss_senha":"","tiss_validade_da_senha":null,"tiss_numero_da_carteira":"",)"
             R"("tiss_validade_da_carteira":null,"tiss_atendimento_rn":"false","tiss_cns":"",)"
             R"("tiss_numero_da_guia_principal":"","tiss_tipo_de_atendimento":"",)"
             R"("tiss_indicacao_de_acidente":"","tiss_tipo_de_consulta":"",)"
             R"("tiss_motivo_de_encerramento":""})");
}

// The empty item of either list writes null: never the type the list happens to stand on,
// never the former price table.
void TestFrmMarcarConsulta::emptyItemsTakeTypeAndPlanOff() {
    auto frm = abrir(41, Reserva);
    // Moves the types table's current row to id 5. If the save read the type from that row rather
    // than from the combo, it would write 5 instead of null.
    dm::DM->mAgendamentosTipos->first(); // "Consulta", id 5
    for (QComboBox* lista : {Controle<QComboBox>(frm.get(), "cbAgendamentosTipos"),
                             Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")}) {
        lista->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt reserves for user choices, so the
        // handler that records the choice is triggered by hand.
        Q_EMIT lista->activated(0);
    }
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QVERIFY(pedido(1).body.contains(R"("agendamento_tipo":null,)"));
    QVERIFY(pedido(1).body.contains(R"("plano_saude_tabela_id":null,)"));

    // Choosing an item writes its id.
    frm = abrir(41, Reserva);
    // "Clínica-Particular" is table 13, so the saved plan must change from 12 to 13.
    Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")->setCurrentText("Clínica-Particular");
    // Choosing a table reads its procedures. The request is filtered out of proprios but still
    // needs a reply, or the next reply in the queue would be spent on it.
    server->answer(200, "[]"); // the table's procedures
    Q_EMIT Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")
        ->activated(Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")->currentIndex());
    Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->setCurrentText("Consulta");
    Q_EMIT Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")
        ->activated(Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->currentIndex());
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // Request 3: the second dialog's read is 2, and the procedures read does not count.
    QVERIFY(pedido(3).body.contains(R"("agendamento_tipo":5,)"));
    QVERIFY(pedido(3).body.contains(R"("plano_saude_tabela_id":13,)"));
}

void TestFrmMarcarConsulta::situationShownAndSaved_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("saved");
    // Each row stores a situation text, expects the button it checks, and expects the text a save
    // sends back.
    QTest::newRow("pre-consultation")
        << QByteArray("Pré consulta") << "btnPreConsulta" << QByteArray("Pré consulta");
    QTest::newRow("reception") << QByteArray("Recepção") << "btnRecepcao" << QByteArray("Recepção");
    QTest::newRow("extra slot") << QByteArray("Horario extra") << "btnHorarioExtra"
                                << QByteArray("Horario extra");
    // A text no button knows, and an empty one, both fall back to btnMarcado, and the save then
    // writes "Marcado" over the stored value.
    QTest::newRow("unknown text") << QByteArray("Atrasado") << "btnMarcado"
                                  << QByteArray("Marcado");
    QTest::newRow("none") << QByteArray("") << "btnMarcado" << QByteArray("Marcado");
}

void TestFrmMarcarConsulta::situationShownAndSaved() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, button);
    QFETCH(QByteArray, saved);
    QByteArray reply = Reserva;
    // Replaces the stored situation; the quotes keep other members from matching.
    reply.replace("\"Confirmado\"", '"' + stored + '"');
    auto frm = abrir(41, reply);
    QVERIFY(frm->findChild<QToolButton*>(button)->isChecked());
    server->answer(200, reply);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QVERIFY(pedido(1).body.contains("\"situacao_atendimento\":\"" + saved + "\","));
}

void TestFrmMarcarConsulta::closingTheSlotOfARegisteredPatient() {
    // No keeps the patient on the closed slot.
    auto frm = abrir(41, Reserva);
    // Answering No to the cancel question still checks btnFechado. The save sends the closed
    // situation with the patient's id, name and phone unchanged.
    Dialogs::setNextAnswer(false);
    Controle<QToolButton>(frm.get(), "btnFechado")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja cancelar o agendamento de Rita Souza?"});
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QVERIFY(pedido(1).body.startsWith(
        R"({"paciente_id":7,"paciente_nome":"Rita Souza","telefone":"(11) 98765-4321",)"));
    QVERIFY(pedido(1).body.contains(R"("situacao_atendimento":"Fechado",)"));

    // Yes takes the patient off.
    frm = abrir(41, Reserva);
    Dialogs::setNextAnswer(true);
    // Answering Yes replaces the patient with the name "Fechado", clears id and phone, and locks
    // both fields.
    Controle<QToolButton>(frm.get(), "btnFechado")->click();
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Fechado");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtNome")->isReadOnly() &&
            Controle<QLineEdit>(frm.get(), "edtTelefone")->isReadOnly());
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QVERIFY(pedido(3).body.startsWith(
        R"({"paciente_id":null,"paciente_nome":"Fechado","telefone":"",)"));
}

void TestFrmMarcarConsulta::checksBeforeSaving_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    // Each row picks a situation button and types a name and phone.
    QTest::addColumn<QString>("message"); // empty: the booking is posted
    QTest::newRow("no name") << "btnMarcado"
                             << ""
                             << "(11) 98765-4321"
                             << "Informe o nome do paciente.";
    // Zero-width characters and a space are treated as no name at all.
    QTest::newRow("a name of invisible characters")
        << "btnMarcado" << QString("\u200b\ufeff ") << "(11) 98765-4321"
        << "Informe o nome do paciente.";
    // Nine digits fall short. The landline row shows that ten digits, as in "(11) 3333-4444", are
    // enough.
    QTest::newRow("short phone") << "btnConfirmado"
                                 << "Ana"
                                 << "(11) 9876-543"
                                 << "Informe o telefone de contato do paciente.";
    QTest::newRow("landline") << "btnMarcado"
                              << "Ana"
                              << "(11) 3333-4444"
                              << "";
    QTest::newRow("cancelled needs a phone") << "btnCancelado"
                                             << "Ana"
                                             << ""
                                             << "Informe o telefone de contato do paciente.";
    // An extra booking saves with neither a name nor a phone. A closed slot saves without a phone
    // but, in this row, with a name.
    QTest::newRow("extra slot needs neither") << "btnHorarioExtra"
                                              << ""
                                              << ""
                                              << "";
    QTest::newRow("closed slot needs no phone") << "btnFechado"
                                                << "Ana"
                                                << ""
                                                << "";
}

void TestFrmMarcarConsulta::checksBeforeSaving() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(QString, message);
    auto frm = abrir(0);
    // Leaves the search tab for the booking tab without picking a registered patient, so name and
    // phone can be typed.
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pgControl")->currentWidget(),
             Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
    Controle<QLineEdit>(frm.get(), "edtNome")->setText(name);
    Controle<QLineEdit>(frm.get(), "edtTelefone")->setText(phone);
    frm->findChild<QToolButton*>(button)->click();
    // The slot is read again before the booking goes, except for an extra booking, which
    // takes no slot.
    const bool extra = button == "btnHorarioExtra";
    // The slot read gets an empty list, meaning the time is still free.
    if (!extra)
        server->answer(200, "[]");
    // Queued in every row; the rows whose checks fail never consume it.
    server->answer(201, "[]");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    if (message.isEmpty()) {
        // A free slot needs the slot read and the POST. An extra booking needs only the POST. The
        // POST reply here holds no row, so no read-back follows.
        QCOMPARE(pedidos(), extra ? 1 : 2);
        QCOMPARE(linha(pedido(pedidos() - 1)), "POST /rest/v1/agendamentos");
        QCOMPARE(frm->result(), int(QDialog::Accepted));
        QVERIFY(Dialogs::takeShown().isEmpty());
        return;
    }
    // Zero: a failed check stops the save before the slot read as well as before the write.
    QCOMPARE(pedidos(), 0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{message});
    // Nothing typed is lost.
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), name);
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtTelefone")->text(), phone);
    // The dialog stays open and unaccepted, so the user can correct the fields.
    QCOMPARE(frm->result(), int(QDialog::Rejected));
}

void TestFrmMarcarConsulta::newBookingIsPostedThenReadOnce() {
    auto frm = abrir(0);
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pgControl")->currentWidget(),
             Controle<QWidget>(frm.get(), "tabPesquisarPaciente"));
    // On a free slot the save button and the situation panel stay hidden until a patient is picked
    // or typed in.
    QVERIFY(Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->isHidden());
    QVERIFY(Controle<QWidget>(frm.get(), "pnlSituacaoAtendimento")->isHidden());
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    QVERIFY(!Controle<QLineEdit>(frm.get(), "edtNome")->isReadOnly());
    // With no registered patient, the patient id field is hidden and the name can be typed.
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtPacienteId")->isHidden());
    QTest::keyClicks(Controle<QLineEdit>(frm.get(), "edtNome"), "Caio Lima");
    // Eleven digits are typed bare and the field formats them as they arrive.
    QTest::keyClicks(Controle<QLineEdit>(frm.get(), "edtTelefone"), "11955554444");
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtTelefone")->text(), "(11) 95555-4444");
    // The combo shows hours and minutes. The slot read and the POST body both use the full
    // 10:00:00.
    Controle<QComboBox>(frm.get(), "cbHorario")->setCurrentText("10:00");
    Q_EMIT Controle<QComboBox>(frm.get(), "cbHorario")
        ->activated(Controle<QComboBox>(frm.get(), "cbHorario")->currentIndex());
    // First the slot is free, then the POST returns the new id 501, then the read-back returns the
    // row by that id.
    server->answer(200, "[]");
    server->answer(201, R"([{"id":501}])");
    server->answer(200, R"([{"id":501,"paciente_nome":"Caio Lima"}])");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(pedidos(), 3);
    // Only rows not deleted at this agenda, date and time count. The selected fields are what the
    // occupied-slot question needs.
    QCOMPARE(linha(pedido(0)),
             "GET /rest/v1/agendamentos?agenda_id=eq.3&date=eq.2026-03-10&horario=eq.10:00:00"
             "&deleted_at=is.null&select=paciente_nome,situacao_atendimento,id&order=id");
    QCOMPARE(linha(pedido(1)), "POST /rest/v1/agendamentos");
    QCOMPARE(pedido(1).headers.value("prefer"), "return=representation");
    // paciente_id is null because the name was typed rather than picked from the register.
    QVERIFY(pedido(1).body.startsWith(
        R"({"paciente_id":null,"paciente_nome":"Caio Lima","telefone":"(11) 95555-4444",)"
        R"("date":"2026-03-10","horario":"10:00:00","agenda_id":3,"user_id":"u-3",)"));
    // The booking is read back once by the id taken from the POST reply.
    QCOMPARE(linha(pedido(2)),
             "GET /rest/v1/agendamentos?id=eq.501&select=*,agendas(id,profissional_nome)&order=id");
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

// The id and version come from the POST's reply: a read-back that fails must not make the next
// save post the booking a second time.
void TestFrmMarcarConsulta::newIdTakenFromThePostReply() {
    auto frm = abrir(0);
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    Controle<QLineEdit>(frm.get(), "edtNome")->setText("Caio Lima");
    Controle<QLineEdit>(frm.get(), "edtTelefone")->setText("(11) 95555-4444");
    // Slot free, then the POST creates 502 at version 0, then the read-back fails with 500. That
    // failure shows exactly one warning and leaves the dialog open.
    server->answer(200, "[]");
    server->answer(201, R"([{"id":502,"versao":0,"paciente_nome":"Caio Lima"}])");
    server->answer(500, R"({"message":"falhou"})");
    frm->Salvar_Agendamento(false);
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), 1);
    // This answers the second save directly: the id is already known, so no slot read comes first.
    server->answer(200, R"([{"id":502,"versao":1}])");
    frm->Salvar_Agendamento(false);
    // Requests 0 to 2 are the slot read, the POST and the failed read. Request 3 is the update,
    // matching version 0 from the POST reply.
    QCOMPARE(linha(pedido(3)),
             "PATCH /rest/v1/agendamentos?id=eq.502&versao=eq.0&deleted_at=is.null");
    // The PATCH's reply holds the version the next save must match.
    const int feitos = pedidos();
    server->answer(200, R"([{"id":502,"versao":2}])");
    frm->Salvar_Agendamento(false);
    QCOMPARE(linha(pedido(feitos)),
             "PATCH /rest/v1/agendamentos?id=eq.502&versao=eq.1&deleted_at=is.null");
}

// Another desk saved or deleted the booking after it was opened here: nothing is written over,
// the user is told. Changed: the stored booking shows, with the note typed here kept, and a
// second save is the user's choice over the version read now. Deleted: nothing is left to save.
void TestFrmMarcarConsulta::bookingChangedElsewhereIsNotOverwritten_data() {
    // apagar picks the delete button over the save button.
    QTest::addColumn<bool>("apagar");
    QTest::addColumn<QByteArray>("agora"); // the booking as stored now
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QByteArray>("segunda"); // the request of the second click, if any
    const QByteArray cancelada =
        R"([{"id":41,"versao":9,"situacao_atendimento":"Cancelado","paciente_nome":"Rita Souza"}])";
    const QString alterado = "Este agendamento foi alterado em outra estação. Gravado agora: "
                             "Situação: Cancelado. O que você digitou continua na tela; confira e "
                             "salve de novo.";
    // In both changed rows, the second click is a PATCH matching version 9, the one just read,
    // rather than 7.
    QTest::newRow("save, changed elsewhere")
        << false << cancelada << alterado
        << QByteArray("PATCH /rest/v1/agendamentos?id=eq.41&versao=eq.9&deleted_at=is.null");
    QTest::newRow("save, deleted elsewhere")
        << false << QByteArray("[]")
        << "Este agendamento foi apagado em outra estação; nada foi gravado." << QByteArray();
    QTest::newRow("delete, changed elsewhere")
        << true << cancelada << alterado
        << QByteArray("PATCH /rest/v1/agendamentos?id=eq.41&versao=eq.9&deleted_at=is.null");
}

void TestFrmMarcarConsulta::bookingChangedElsewhereIsNotOverwritten() {
    QFETCH(bool, apagar);
    QFETCH(QByteArray, agora);
    QFETCH(QString, mensagem);
    QFETCH(QByteArray, segunda);
    auto frm = abrir(41, Reserva);
    Controle<QPlainTextEdit>(frm.get(), "mmMaisInformacoes")->setPlainText("digitado aqui");
    // The PATCH matching version 7 returns no row, so nothing was updated. The dialog then reads
    // the row by id and gets the stored state from agora.
    server->answer(200, "[]");
    server->answer(200, agora);
    // Answers the delete question in the delete row. The save row asks nothing.
    Dialogs::setNextAnswer(true);
    const char* botao = apagar ? "btnApagar" : "btnSalvarEAgendar";
    Controle<QPushButton>(frm.get(), botao)->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{mensagem});
    QCOMPARE(linha(pedido(1)),
             "PATCH /rest/v1/agendamentos?id=eq.41&versao=eq.7&deleted_at=is.null");
    // This read has no deleted_at filter, so a row deleted elsewhere comes back empty.
    QCOMPARE(linha(pedido(2)), "GET /rest/v1/agendamentos?select=*&id=eq.41");
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    QCOMPARE(Controle<QPlainTextEdit>(frm.get(), "mmMaisInformacoes")->toPlainText(),
             "digitado aqui");
    Dialogs::takeShown();
    // An empty second request marks the deleted row: both write buttons are disabled, since
    // nothing is left to save or delete.
    if (segunda.isEmpty()) {
        QVERIFY(!Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->isEnabled());
        QVERIFY(!Controle<QPushButton>(frm.get(), "btnApagar")->isEnabled());
        return;
    }
    // The stored situation read now is shown, while the typed note stays in the editor.
    QVERIFY(Controle<QToolButton>(frm.get(), "btnCancelado")->isChecked());
    Dialogs::setNextAnswer(true);
    server->answer(200, R"([{"id":41,"versao":10}])");
    Controle<QPushButton>(frm.get(), botao)->click();
    QCOMPARE(linha(pedido(3)), segunda);
    QVERIFY(pedido(3).body.contains(R"("situacao_atendimento":"Cancelado")") ||
            pedido(3).body.contains("deleted_at"));
    Dialogs::takeShown();
}

// A free slot booked at another desk after this one opened it: the user chooses.
void TestFrmMarcarConsulta::slotTakenMeanwhileAsksForAnExtraBooking_data() {
    QTest::addColumn<bool>("encaixe");
    QTest::newRow("booked as an extra") << true;
    QTest::newRow("not booked") << false;
}

void TestFrmMarcarConsulta::slotTakenMeanwhileAsksForAnExtraBooking() {
    QFETCH(bool, encaixe);
    auto frm = abrir(0);
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    Controle<QLineEdit>(frm.get(), "edtNome")->setText("Caio Lima");
    Controle<QLineEdit>(frm.get(), "edtTelefone")->setText("(11) 95555-4444");
    // An extra booking of the time leaves it free; a booked one takes it.
    server->answer(200, R"([{"paciente_nome":"Eva","situacao_atendimento":"Horario extra"},)"
                        R"({"paciente_nome":"Rui Souza","situacao_atendimento":"Marcado"}])");
    server->answer(201, R"([{"id":503}])");
    server->answer(200, R"([{"id":503}])");
    // Yes queues the booking as extra and posts it, then reads it back. No sends nothing after the
    // slot read.
    Dialogs::setNextAnswer(encaixe);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Este horário foi ocupado por Rui Souza. Marcar como encaixe?"});
    // Three requests, slot read, POST and read-back, after Yes. Only the slot read after No.
    QCOMPARE(pedidos(), encaixe ? 3 : 1);
    QCOMPARE(frm->result(), int(encaixe ? QDialog::Accepted : QDialog::Rejected));
}

void TestFrmMarcarConsulta::bookingThatCannotBeReadOpensNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("warnings");
    // An empty reply means the booking is gone and shows no warning. A 500 reply shows one
    // warning.
    QTest::newRow("gone") << 200 << QByteArray("[]") << 0;
    QTest::newRow("server error") << 500 << QByteArray(R"({"message":"x"})") << 1;
}

void TestFrmMarcarConsulta::bookingThatCannotBeReadOpensNothing() {
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(int, warnings);
    server->answer(status, reply);
    // A dialog that did open is closed at once and fails the test.
    bool aberto = false;
    // Every 20 ms, any modal widget is recorded and closed. A dialog opened by mistake then ends
    // its event loop instead of hanging the test.
    QTimer guarda;
    connect(&guarda, &QTimer::timeout, this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            aberto = true;
            modal->close();
        }
    });
    guarda.start(20);
    TAberturaAgendamento abertura;
    // The one time is both listed and occupied, as for a slot holding a booking.
    abertura.horariosTodos = {"09:00:00"};
    abertura.horariosOcupados = {"09:00:00"};
    abertura.horario = QTime(9, 0);
    abertura.agendamentoId = 41;
    abertura.agendaId = 3;
    abertura.data = QDate(2026, 3, 10);
    // Nothing opens, but the board reloads: the booking may be gone.
    QVERIFY(TfrmMarcarConsulta::Abrir(nullptr, abertura));
    QVERIFY(!aberto);
    // Only the booking read goes out, with no authorisations or procedures after it.
    QCOMPARE(pedidos(), 1);
    QCOMPARE(pedido(0).method, "GET");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), warnings);
}

void TestFrmMarcarConsulta::conflictIsReportedAndTheDialogStays() {
    auto frm = abrir(41, Reserva);
    // A 409 carrying code 23503 gets its own text about the linked record. The dialog stays open
    // and unaccepted.
    server->answer(409, R"({"code":"23503","message":"violates foreign key"})");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não foi possível salvar o agendamento.\nO registro a que ele se "
                            "liga não existe mais."});
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    // The booking stays as it was for a second save.
    server->answer(200, Reserva);
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // Request 2: after the read at 0 and the refused PATCH at 1. The same body shows the refused
    // save changed nothing in the form.
    QCOMPARE(pedido(2).body, CorpoDaReserva);
}

void TestFrmMarcarConsulta::deletingMarksTheBooking() {
    // A closed slot is opened again.
    auto frm = abrir(42, Fechado);
    Dialogs::setNextAnswer(true);
    // The Fechado reply is non-empty, so the deleting PATCH counts as matched.
    server->answer(200, Fechado);
    Controle<QPushButton>(frm.get(), "btnApagar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Horário FECHADO. Deseja abrí-lo?"});
    // The Fechado row has no versao, and the update matches version 0.
    QCOMPARE(linha(pedido(1)),
             "PATCH /rest/v1/agendamentos?id=eq.42&versao=eq.0&deleted_at=is.null");
    QCOMPARE(pedido(1).headers.value("prefer"), "return=representation");
    // Local date and time, then the whole hours of the offset: three hours behind UTC.
    static const QRegularExpression marca(
        R"(^\{"deleted_at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d-3"\}$)");
    // The body holds only the deleted_at mark. No other member of the booking is sent.
    QVERIFY2(marca.match(QString::fromUtf8(pedido(1).body)).hasMatch(), pedido(1).body);
    QCOMPARE(frm->result(), int(QDialog::Accepted));
    Dialogs::takeShown();

    // A booking: the question names the patient; No sends nothing.
    frm = abrir(41, Reserva);
    Dialogs::setNextAnswer(false);
    Controle<QPushButton>(frm.get(), "btnApagar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja apagar a consulta de Rita Souza?"});
    // Three: the closed slot's read and its delete, then this booking's read. No, on the delete
    // question, sends nothing.
    QCOMPARE(pedidos(), 3);
    // A refused delete leaves the dialog open.
    Dialogs::setNextAnswer(true);
    // A 403 refusal shows the credentials text, and the dialog stays open.
    server->answer(403, "{}");
    Controle<QPushButton>(frm.get(), "btnApagar")->click();
    QCOMPARE(pedidos(), 4);
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    QCOMPARE(Dialogs::takeShown().last().text,
             "Não foi possível apagar.\nDesculpe, você não possui as credenciais de acesso "
             "necessárias para esta ação.");
}

void TestFrmMarcarConsulta::closingWritesNothing() {
    auto frm = abrir(41, Reserva);
    // Shown so that isVisible can tell whether closing really hid it.
    frm->show();
    // Both the situation and the notes are changed, so the close question comes up.
    Controle<QToolButton>(frm.get(), "btnCancelado")->click();
    Controle<QPlainTextEdit>(frm.get(), "mmMaisInformacoes")->setPlainText("outra coisa");
    // The note typed is not saved: closing asks, and "Sim" closes writing nothing.
    Dialogs::setNextAnswer(true);
    Controle<QPushButton>(frm.get(), "btnFechar")->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question), QList<QString>{PerguntaNaoSalvos});
    QVERIFY(!frm->isVisible());
    // Only the read; the question's Yes discards the changes.
    QCOMPARE(pedidos(), 1);
}

// Free slot: search by the sound of the name, pick a patient, save.
void TestFrmMarcarConsulta::searchSelectAndSave() {
    auto frm = abrir(0);
    // The search goes by name parts computed from the typed text, not by the text itself.
    Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->setText("Silva");
    server->answer(200, Pacientes);
    Controle<QPushButton>(frm.get(), "BitBtn6")->click();
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/pacientes?or=(nome_parte1.eq.S410,nome_parte2.eq.S410,"
                               "nome_parte3.eq.S410)&select=*&order=id");
    auto* modelo = qobject_cast<TMemoryTableModel*>(
        Controle<QTableView>(frm.get(), "gridListaPacientes")->model());
    QCOMPARE(modelo->rowCount(), 2);
    // Column 0 shows id_paciente and column 3 holds the action that picks the row.
    QCOMPARE(modelo->index(1, 0).data().toString(), "1071");
    QCOMPARE(modelo->index(1, 3).data().toString(), "Selecionar");
    // Picking row 1 fills the booking tab with that patient and locks the name. It also checks
    // btnMarcado and hides the change-patient button.
    QVERIFY(modelo->triggerAction(modelo->index(1, 3)));
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pgControl")->currentWidget(),
             Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Bia Silva");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtNome")->isReadOnly());
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtTelefone")->text(), "(11) 93333-4444");
    QVERIFY(Controle<QToolButton>(frm.get(), "btnMarcado")->isChecked());
    QVERIFY(Controle<QPushButton>(frm.get(), "btnTrocarPaciente")->isHidden());
    QVERIFY(Controle<QPushButton>(frm.get(), "btnEditarPaciente")->isEnabled());

    // A register that cannot be read is not shown: its "Salvar" would store a new patient.
    server->answer(500, R"({"message":"falhou"})");
    Controle<QPushButton>(frm.get(), "btnEditarPaciente")->click();
    QCOMPARE(linha(pedido(1)), "GET /rest/v1/pacientes?id=eq.71&select=*&order=id");
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pgControl")->currentWidget(),
             Controle<QWidget>(frm.get(), "tabExibirAgendamento"));
    QCOMPARE(Dialogs::takeShown().size(), 1);

    // Slot free, then the POST. Its empty reply leaves nothing to read back.
    server->answer(200, "[]");
    server->answer(201, "[]");
    Controle<QPushButton>(frm.get(), "btnSalvarEAgendar")->click();
    // Request 3 follows the search, the failed patient read and the slot read. It carries the
    // picked patient's id.
    QVERIFY(pedido(3).body.startsWith(
        R"({"paciente_id":71,"paciente_nome":"Bia Silva","telefone":"(11) 93333-4444",)"));
    QVERIFY(pedido(3).body.contains(R"("situacao_atendimento":"Marcado",)"));

    // "Procurar" beside a typed name takes it to the search box without searching.
    frm = abrir(0);
    Controle<QPushButton>(frm.get(), "btnMarcarSemCadastrar")->click();
    Controle<QLineEdit>(frm.get(), "edtNome")->setText("Joana D'Arc");
    Controle<QPushButton>(frm.get(), "btnTrocarPaciente")->click();
    QCOMPARE(Controle<QTabWidget>(frm.get(), "pgControl")->currentWidget(),
             Controle<QWidget>(frm.get(), "tabPesquisarPaciente"));
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtProcurarPaciente")->text(), "Joana D'Arc");
    // Still four, counted across both dialogs: moving the typed name to the search box sends no
    // request.
    QCOMPARE(pedidos(), 4);
}

void TestFrmMarcarConsulta::priceTablesLoadedOncePerRun() {
    // Clears the cached price tables so that constructing the dialog has to fetch them.
    dm::listaPlanosDeSaude.reset();
    server->answer(200, Planos);
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/plano_de_saude_tabelas?select=*,"
                               "plano_de_saude(id,nome,ativo)&order=id");
    // Two tables plus the empty first item that a booking without a plan uses. The types list
    // starts with an empty item the same way.
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")->count(), 3);
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbPlanosDeSaude")->itemText(0), QString());
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->itemText(0), QString());
    QCOMPARE(Controle<QComboBox>(frm.get(), "cbAgendamentosTipos")->itemText(1), "Consulta");
    // The second dialog finds the tables already cached and sends no request.
    frm = std::make_unique<TfrmMarcarConsulta>();
    QCOMPARE(pedidos(), 1);
}

VESMA_TEST_MAIN(TestFrmMarcarConsulta)

} // namespace tst_frmmarcarconsulta

#include "tst_frmmarcarconsulta.moc"
