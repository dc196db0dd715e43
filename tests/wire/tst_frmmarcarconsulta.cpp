// What the booking dialog sends: the booking read, the save body, the checks that keep a save
// from going out, the delete mark and the replies that keep the dialog open.
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/recordingserver.h"
#include "support/showntexts.h"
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

namespace {

const QByteArray Tipos = R"([{"id":5,"descricao":"Consulta","tipo_procedimento":"a"},)"
                         R"({"id":6,"descricao":"Retorno","tipo_procedimento":"b"}])";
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
    R"("tiss_motivo_de_encerramento":"Alta curado","deleted_at":null}])";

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

const QByteArray Pacientes =
    R"([{"id":70,"id_paciente":1070,"nome":"Ana Silva","telefone_celular":"(11) 91111-2222"},)"
    R"({"id":71,"id_paciente":1071,"nome":"Bia Silva","telefone_celular":"(11) 93333-4444"}])";

QByteArray linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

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
    void bookingThatCannotBeReadOpensNothing_data();
    void bookingThatCannotBeReadOpensNothing();
    void conflictIsReportedAndTheDialogStays();
    void deletingMarksTheBooking();
    void closingWritesNothing();
    void searchSelectAndSave();
    void priceTablesLoadedOncePerRun();

private:
    // The dialog on a stored booking (the GET answered with `reply`) or on a free slot (id 0).
    std::unique_ptr<TfrmMarcarConsulta> abrir(int id, const QByteArray& reply = {});
    // Requests after DM's.
    RecordingServer::Request pedido(qsizetype k) const { return server->request(base + k); }
    qsizetype pedidos() const { return server->requests.size() - base; }

    std::unique_ptr<RecordingServer> server;
    qsizetype base = 0;
};

void TestFrmMarcarConsulta::init() {
    ResetRunState();
    server = std::make_unique<RecordingServer>();
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::TOKEN = "jwt";
    SetReloginHandler([] {});
    server->answer(200, Tipos);
    dm::DM = new TDM;
    dm::DM->Carregar_ListaDePlanosDeSaude_NoDataSet(Planos);
    base = server->requests.size();
}

void TestFrmMarcarConsulta::cleanup() {
    delete dm::DM;
    dm::DM = nullptr;
    server.reset();
    SetReloginHandler({});
    Dialogs::takeShown();
    Dialogs::setTestMode(false);
}

std::unique_ptr<TfrmMarcarConsulta> TestFrmMarcarConsulta::abrir(int id, const QByteArray& reply) {
    if (id > 0)
        server->answer(200, reply);
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    frm->InserirHorariosNoComboBox({"08:00:00", "09:00:00", "10:00:00"}, {"09:00:00"}, QTime(9, 0));
    const bool aberto = frm->Abrir_Agendamento(id, 3, "u-3", QDate(2026, 3, 10), QTime(9, 0));
    return aberto ? std::move(frm) : nullptr;
}

void TestFrmMarcarConsulta::storedBookingSavesEveryMemberAndTheGuideData() {
    auto frm = abrir(41, Reserva);
    QVERIFY(frm);
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/agendamentos?id=eq.41&select=*,agendas(id,"
                               "profissional_nome)");
    QCOMPARE(frm->pgControl->currentWidget(), frm->tabExibirAgendamento);
    QCOMPARE(frm->edtNome->text(), "Rita Souza");
    QVERIFY(frm->edtNome->isReadOnly());
    QCOMPARE(frm->edtPacienteId->text(), "7");
    QVERIFY(frm->btnConfirmado->isChecked());
    QCOMPARE(frm->cbPlanosDeSaude->currentText(), "Vida-Tabela 2026");
    QCOMPARE(frm->cbAgendamentosTipos->currentText(), "Retorno");
    QCOMPARE(frm->mmMaisInformacoes->toPlainText(), "Linha 1\nLinha[HT]2");
    // Shown twice, the notes are there once.
    frm->Exibir_Agendamento();
    QCOMPARE(frm->mmMaisInformacoes->toPlainText(), "Linha 1\nLinha[HT]2");

    server->answer(200, Reserva);
    frm->btnSalvarEAgendar->click();
    QCOMPARE(pedidos(), 2);
    QCOMPARE(linha(pedido(1)), "PATCH /rest/v1/agendamentos?id=eq.41");
    QCOMPARE(pedido(1).headers.value("prefer"), "return=representation");
    QCOMPARE(pedido(1).body, CorpoDaReserva);
    QCOMPARE(frm->result(), int(QDialog::Accepted));

    // A third line typed in the notes goes as one text.
    frm = abrir(41, Reserva);
    frm->mmMaisInformacoes->setPlainText("Linha 1\nLinha 2\nLinha 3");
    server->answer(200, Reserva);
    frm->btnSalvarEAgendar->click();
    QVERIFY(
        pedido(3).body.contains(R"("mais_informacoes":"Linha 1[CR][LF]Linha 2[CR][LF]Linha 3")"));
}

void TestFrmMarcarConsulta::bookingWithoutTypeOrProfessional() {
    auto frm = abrir(42, Fechado);
    QVERIFY(frm);
    // The empty first type is the one of a booking without a type.
    QCOMPARE(frm->cbAgendamentosTipos->currentIndex(), 0);
    QCOMPARE(frm->cbAgendamentosTipos->currentText(), QString());
    QCOMPARE(frm->cbPlanosDeSaude->currentIndex(), -1);
    QVERIFY(frm->btnFechado->isChecked());
    frm->agendamento.user_id.clear();
    server->answer(200, Fechado);
    frm->btnSalvarEAgendar->click();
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
    dm::DM->mAgendamentosTipos->first(); // "Consulta", id 5
    for (QComboBox* lista : {frm->cbAgendamentosTipos, frm->cbPlanosDeSaude}) {
        lista->setCurrentIndex(0);
        Q_EMIT lista->activated(0);
    }
    server->answer(200, Reserva);
    frm->btnSalvarEAgendar->click();
    QVERIFY(pedido(1).body.contains(R"("agendamento_tipo":null,)"));
    QVERIFY(pedido(1).body.contains(R"("plano_saude_tabela_id":null,)"));

    // Choosing an item writes its id.
    frm = abrir(41, Reserva);
    frm->cbPlanosDeSaude->setCurrentText("Clínica-Particular");
    Q_EMIT frm->cbPlanosDeSaude->activated(frm->cbPlanosDeSaude->currentIndex());
    frm->cbAgendamentosTipos->setCurrentText("Consulta");
    Q_EMIT frm->cbAgendamentosTipos->activated(frm->cbAgendamentosTipos->currentIndex());
    server->answer(200, Reserva);
    frm->btnSalvarEAgendar->click();
    QVERIFY(pedido(3).body.contains(R"("agendamento_tipo":5,)"));
    QVERIFY(pedido(3).body.contains(R"("plano_saude_tabela_id":13,)"));
}

void TestFrmMarcarConsulta::situationShownAndSaved_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("pre-consultation")
        << QByteArray("Pré consulta") << "btnPreConsulta" << QByteArray("Pré consulta");
    QTest::newRow("reception") << QByteArray("Recepção") << "btnRecepcao" << QByteArray("Recepção");
    QTest::newRow("extra slot") << QByteArray("Horario extra") << "btnHorarioExtra"
                                << QByteArray("Horario extra");
    QTest::newRow("unknown text") << QByteArray("Atrasado") << "btnMarcado"
                                  << QByteArray("Marcado");
    QTest::newRow("none") << QByteArray("") << "btnMarcado" << QByteArray("Marcado");
}

void TestFrmMarcarConsulta::situationShownAndSaved() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, button);
    QFETCH(QByteArray, saved);
    QByteArray reply = Reserva;
    reply.replace("\"Confirmado\"", '"' + stored + '"');
    auto frm = abrir(41, reply);
    QVERIFY(frm->findChild<QToolButton*>(button)->isChecked());
    server->answer(200, reply);
    frm->btnSalvarEAgendar->click();
    QVERIFY(pedido(1).body.contains("\"situacao_atendimento\":\"" + saved + "\","));
}

void TestFrmMarcarConsulta::closingTheSlotOfARegisteredPatient() {
    // No keeps the patient on the closed slot.
    auto frm = abrir(41, Reserva);
    Dialogs::setNextAnswer(false);
    frm->btnFechado->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja cancelar o agendamento de Rita Souza?"});
    server->answer(200, Reserva);
    frm->btnSalvarEAgendar->click();
    QVERIFY(pedido(1).body.startsWith(
        R"({"paciente_id":7,"paciente_nome":"Rita Souza","telefone":"(11) 98765-4321",)"));
    QVERIFY(pedido(1).body.contains(R"("situacao_atendimento":"Fechado",)"));

    // Yes takes the patient off.
    frm = abrir(41, Reserva);
    Dialogs::setNextAnswer(true);
    frm->btnFechado->click();
    QCOMPARE(frm->edtNome->text(), "Fechado");
    QVERIFY(frm->edtNome->isReadOnly() && frm->edtTelefone->isReadOnly());
    server->answer(200, Reserva);
    frm->btnSalvarEAgendar->click();
    QVERIFY(pedido(3).body.startsWith(
        R"({"paciente_id":null,"paciente_nome":"Fechado","telefone":"",)"));
}

void TestFrmMarcarConsulta::checksBeforeSaving_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("message"); // empty: the booking is posted
    QTest::newRow("no name") << "btnMarcado"
                             << ""
                             << "(11) 98765-4321"
                             << "Informe o nome do paciente.";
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
    frm->btnMarcarSemCadastrar->click();
    QCOMPARE(frm->pgControl->currentWidget(), frm->tabExibirAgendamento);
    frm->edtNome->setText(name);
    frm->edtTelefone->setText(phone);
    frm->findChild<QToolButton*>(button)->click();
    server->answer(201, "[]");
    frm->btnSalvarEAgendar->click();
    if (message.isEmpty()) {
        QCOMPARE(pedidos(), 1);
        QCOMPARE(linha(pedido(0)), "POST /rest/v1/agendamentos");
        QCOMPARE(frm->result(), int(QDialog::Accepted));
        QVERIFY(Dialogs::takeShown().isEmpty());
        return;
    }
    QCOMPARE(pedidos(), 0);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{message});
    // Nothing typed is lost.
    QCOMPARE(frm->edtNome->text(), name);
    QCOMPARE(frm->edtTelefone->text(), phone);
    QCOMPARE(frm->result(), int(QDialog::Rejected));
}

void TestFrmMarcarConsulta::newBookingIsPostedThenReadOnce() {
    auto frm = abrir(0);
    QCOMPARE(frm->pgControl->currentWidget(), frm->tabPesquisarPaciente);
    QVERIFY(frm->btnSalvarEAgendar->isHidden());
    QVERIFY(frm->pnlSituacaoAtendimento->isHidden());
    frm->btnMarcarSemCadastrar->click();
    QVERIFY(!frm->edtNome->isReadOnly());
    QVERIFY(frm->edtPacienteId->isHidden());
    QTest::keyClicks(frm->edtNome, "Caio Lima");
    QTest::keyClicks(frm->edtTelefone, "11955554444");
    QCOMPARE(frm->edtTelefone->text(), "(11) 95555-4444");
    frm->cbHorario->setCurrentText("10:00");
    Q_EMIT frm->cbHorario->activated(frm->cbHorario->currentIndex());
    server->answer(201, R"([{"id":501}])");
    server->answer(200, R"([{"id":501,"paciente_nome":"Caio Lima"}])");
    frm->btnSalvarEAgendar->click();
    QCOMPARE(pedidos(), 2);
    QCOMPARE(linha(pedido(0)), "POST /rest/v1/agendamentos");
    QCOMPARE(pedido(0).headers.value("prefer"), "return=representation");
    QVERIFY(pedido(0).body.startsWith(
        R"({"paciente_id":null,"paciente_nome":"Caio Lima","telefone":"(11) 95555-4444",)"
        R"("date":"2026-03-10","horario":"10:00:00","agenda_id":3,"user_id":"u-3",)"));
    QCOMPARE(linha(pedido(1)),
             "GET /rest/v1/agendamentos?id=eq.501&select=*,agendas(id,profissional_nome)");
    QCOMPARE(frm->agendamento.id, 501);
    QCOMPARE(frm->result(), int(QDialog::Accepted));
}

void TestFrmMarcarConsulta::bookingThatCannotBeReadOpensNothing_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("warnings");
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
    QTimer guarda;
    connect(&guarda, &QTimer::timeout, this, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            aberto = true;
            modal->close();
        }
    });
    guarda.start(20);
    TAberturaAgendamento abertura;
    abertura.horariosTodos = {"09:00:00"};
    abertura.horariosOcupados = {"09:00:00"};
    abertura.horario = QTime(9, 0);
    abertura.agendamentoId = 41;
    abertura.agendaId = 3;
    abertura.data = QDate(2026, 3, 10);
    TfrmMarcarConsulta::Abrir(nullptr, abertura);
    QVERIFY(!aberto);
    QCOMPARE(pedidos(), 1);
    QCOMPARE(pedido(0).method, "GET");
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning).size(), warnings);
}

void TestFrmMarcarConsulta::conflictIsReportedAndTheDialogStays() {
    auto frm = abrir(41, Reserva);
    server->answer(409, R"({"code":"23503","message":"violates foreign key"})");
    frm->btnSalvarEAgendar->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Warning),
             QList<QString>{"Não é possível inserir o dado porque ele já existe no sistema. "
                            "\r\nAgendamento"});
    QCOMPARE(frm->result(), int(QDialog::Rejected));
    QCOMPARE(frm->agendamento.paciente_nome, "Rita Souza");
}

void TestFrmMarcarConsulta::deletingMarksTheBooking() {
    // A closed slot is opened again.
    auto frm = abrir(42, Fechado);
    Dialogs::setNextAnswer(true);
    server->answer(200, Fechado);
    frm->btnApagar->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Horário FECHADO. Deseja abrí-lo?"});
    QCOMPARE(linha(pedido(1)), "PATCH /rest/v1/agendamentos?id=eq.42");
    QCOMPARE(pedido(1).headers.value("prefer"), "return=representation");
    // Local date and time, then the whole hours of the offset: three hours behind UTC.
    static const QRegularExpression marca(
        R"(^\{"deleted_at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d-3"\}$)");
    QVERIFY2(marca.match(QString::fromUtf8(pedido(1).body)).hasMatch(), pedido(1).body);
    QCOMPARE(frm->result(), int(QDialog::Accepted));
    Dialogs::takeShown();

    // A booking: the question names the patient; No sends nothing.
    frm = abrir(41, Reserva);
    Dialogs::setNextAnswer(false);
    frm->btnApagar->click();
    QCOMPARE(ShownTexts(Dialogs::Kind::Question),
             QList<QString>{"Deseja apagar a consulta de Rita Souza?"});
    QCOMPARE(pedidos(), 3);
    // A refused delete leaves the dialog open.
    Dialogs::setNextAnswer(true);
    server->answer(403, "{}");
    frm->btnApagar->click();
    QCOMPARE(pedidos(), 4);
    QCOMPARE(frm->result(), int(QDialog::Rejected));
}

void TestFrmMarcarConsulta::closingWritesNothing() {
    auto frm = abrir(41, Reserva);
    frm->show();
    frm->btnCancelado->click();
    frm->mmMaisInformacoes->setPlainText("outra coisa");
    frm->btnFechar->click();
    QVERIFY(!frm->isVisible());
    QCOMPARE(pedidos(), 1);
}

// Free slot: search by the sound of the name, pick a patient, save.
void TestFrmMarcarConsulta::searchSelectAndSave() {
    auto frm = abrir(0);
    frm->edtProcurarPaciente->setText("Silva");
    server->answer(200, Pacientes);
    frm->BitBtn6->click();
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/pacientes?or=(nome_parte1.eq.S410,nome_parte2.eq.S410,"
                               "nome_parte3.eq.S410)&select=*");
    auto* modelo = qobject_cast<TMemoryTableModel*>(frm->gridListaPacientes->model());
    QCOMPARE(modelo->rowCount(), 2);
    QCOMPARE(modelo->index(1, 0).data().toString(), "1071");
    QCOMPARE(modelo->index(1, 3).data().toString(), "Selecionar");
    QVERIFY(modelo->triggerAction(modelo->index(1, 3)));
    QCOMPARE(frm->pgControl->currentWidget(), frm->tabExibirAgendamento);
    QCOMPARE(frm->edtNome->text(), "Bia Silva");
    QVERIFY(frm->edtNome->isReadOnly());
    QCOMPARE(frm->edtTelefone->text(), "(11) 93333-4444");
    QVERIFY(frm->btnMarcado->isChecked());
    QVERIFY(frm->btnTrocarPaciente->isHidden());
    QVERIFY(!frm->btnEditarPaciente->isEnabled());

    server->answer(201, "[]");
    frm->btnSalvarEAgendar->click();
    QVERIFY(pedido(1).body.startsWith(
        R"({"paciente_id":71,"paciente_nome":"Bia Silva","telefone":"(11) 93333-4444",)"));
    QVERIFY(pedido(1).body.contains(R"("situacao_atendimento":"Marcado",)"));

    // "Procurar" beside a typed name takes it to the search box without searching.
    frm = abrir(0);
    frm->btnMarcarSemCadastrar->click();
    frm->edtNome->setText("Joana D'Arc");
    frm->btnTrocarPaciente->click();
    QCOMPARE(frm->pgControl->currentWidget(), frm->tabPesquisarPaciente);
    QCOMPARE(frm->edtProcurarPaciente->text(), "Joana D'Arc");
    QCOMPARE(pedidos(), 2);
}

void TestFrmMarcarConsulta::priceTablesLoadedOncePerRun() {
    dm::listaPlanosDeSaude.reset();
    server->answer(200, Planos);
    auto frm = std::make_unique<TfrmMarcarConsulta>();
    QCOMPARE(linha(pedido(0)), "GET /rest/v1/plano_de_saude_tabelas?select=*,"
                               "plano_de_saude(id,nome)");
    QCOMPARE(frm->cbPlanosDeSaude->count(), 3);
    QCOMPARE(frm->cbPlanosDeSaude->itemText(0), QString());
    QCOMPARE(frm->cbAgendamentosTipos->itemText(0), QString());
    QCOMPARE(frm->cbAgendamentosTipos->itemText(1), "Consulta");
    frm = std::make_unique<TfrmMarcarConsulta>();
    QCOMPARE(pedidos(), 1);
}

QTEST_MAIN(TestFrmMarcarConsulta)
#include "tst_frmmarcarconsulta.moc"
