// The pre-exam page against a recording back end: what a choice puts on screen.
#include "componentes/caixadenumero.h"
#include "componentes/gradedodia.h"
#include "core/getresterror.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/questionwithcancel.h"
#include "support/cliques.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/tabeladodia.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/preexames/preexameprontuario.h"
#include "views/preexames/tabpreexame.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace tst_tabpreexame {

namespace {

// Two appointments, both in agenda 1 with status "Recepção"; grid rows 1 and 2 stand for patients
// 5 and 6.
std::unique_ptr<TMemoryTable> Dia() {
    auto dia = TabelaDoDia();
    const std::tuple<int, int, const char*, const char*> linhas[] = {
        {40, 5, "08:00:00", "Rita Souza"}, {41, 6, "08:15:00", "Caio Lemos"}};
    for (const auto& [id, paciente, horario, nome] : linhas) {
        dia->append();
        dia->field("id").setValue(id);
        dia->field("agenda_id").setValue(1);
        dia->field("paciente_id").setValue(paciente);
        dia->field("horario").setValue(horario);
        dia->field("paciente_nome").setValue(nome);
        dia->field("situacao_atendimento").setValue("Recepção");
        dia->post();
    }
    return dia;
}

} // namespace

class TestTabPreExame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void pacienteSemNascimentoNaoHerdaOAnterior();
    void leituraRecusadaDeixaSalvarInativo();
    // Typed measurements not stored are not dropped by choosing another patient unasked.
    void trocarDePacienteComMedidasDigitadasPergunta();
    // "Salvar" says it stored in the page's line, on the clinic's clock, with no message box.
    void salvarDizGravadoAs();

private:
    RecordingServer* server = nullptr;
    std::unique_ptr<TMemoryTable> dia;
    // Declared before exames, which is built from it; members are initialised in declaration
    // order.
    TExamesController controller;
    TPaineisDeExames exames{controller};
    // Rebuilt for each test in init and destroyed in cleanup before the server.
    std::unique_ptr<TTabPreExame> pagina;
};

void TestTabPreExame::init() {
    ResetRunState();
    server = new RecordingServer;
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::TOKEN = "tok";
    // A handler that does nothing, so a 401 during a test never opens a login dialog.
    SetReloginHandler([] {});
    dia = Dia();
    pagina = std::make_unique<TTabPreExame>(
        dia.get(), [](bool) { return relogio::Agora().date(); }, QPixmap(), exames);
    pagina->AbrirPreExames();
}

void TestTabPreExame::cleanup() {
    pagina.reset();
    delete server;
    SetReloginHandler({});
    Dialogs::setTestMode(false);
}

void TestTabPreExame::pacienteSemNascimentoNaoHerdaOAnterior() {
    // Each click reads the record and then the authorised procedures; the second reply serves that
    // second read.
    server->answer(200, R"([{"id":77,"tonometria_od":"18","ar_esf_od":"-1,25",)"
                        R"("pacientes":{"data_nascimento":"1980-03-06"}}])");
    server->answer(200, "[]");
    pagina->KGridPreExamesMouseClickCell(6, 1);
    QVERIFY(pagina->findChild<QLabel*>("lblPreExameDataNascimento")
                ->text()
                .startsWith("06/03/1980 - "));
    QCOMPARE(pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd")->text(), "18");

    // A record with no patient data: every field must be cleared rather than keep the first
    // patient's values.
    server->answer(200, R"([{"id":78,"pacientes":null}])");
    server->answer(200, "[]");
    pagina->KGridPreExamesMouseClickCell(6, 2);
    QCOMPARE(pagina->findChild<QLabel*>("lblPreExameNome")->text(), "Caio Lemos");
    QCOMPARE(pagina->findChild<QLabel*>("lblPreExameId")->text(), "6");
    QCOMPARE(pagina->findChild<QLabel*>("lblPreExameDataNascimento")->text(), "");
    QCOMPARE(pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd")->text(), "");
    QCOMPARE(pagina->findChild<QLineEdit*>("PreExameAR_Esf_OD")->text(), "");
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestTabPreExame::leituraRecusadaDeixaSalvarInativo() {
    server->answer(500, R"({"message":"x"})");
    server->answer(200, "[]");
    pagina->KGridPreExamesMouseClickCell(6, 1);
    // Nothing is created after a refused read; the authorised procedures are still asked for.
    QCOMPARE(server->requests.size(), 2);
    QVERIFY(server->request(1).target.startsWith("/rest/v1/agendamentos_autorizacoes?"));
    QVERIFY(!pagina->findChild<QPushButton*>("btnPreExameSalvar")->isEnabled());
    // The refused read shows exactly one dialog.
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

void TestTabPreExame::trocarDePacienteComMedidasDigitadasPergunta() {
    auto* abas = pagina->findChild<QTabWidget*>("PageControlPreExame");
    QVERIFY(abas->isTabVisible(0));
    QCOMPARE(abas->tabText(0), "Pré exames");
    server->answer(200, R"([{"id":77,"versao":3,"tonometria_od":"18",)"
                        R"("pacientes":{"data_nascimento":"1980-03-06"}}])");
    server->answer(200, "[]");
    pagina->KGridPreExamesMouseClickCell(6, 1);
    auto* od = pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd");
    DigitarNaCaixa(od, "22"); // typed, then the field was left
    QFocusEvent saida(QEvent::FocusOut);
    // The focus-out makes the page treat the typed value as a finished edit.
    QCoreApplication::sendEvent(od, &saida);

    // No answer given: "Cancelar", the patient stays with what was typed.
    pagina->KGridPreExamesMouseClickCell(6, 2);
    // Declining the question sends no request.
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(Dialogs::takeShown().value(0).text,
             "Gravar as medidas de Rita Souza antes de trocar de paciente?");
    QCOMPARE(pagina->findChild<QLabel*>("lblPreExameNome")->text(), "Rita Souza");
    QCOMPARE(od->text(), "22");

    // "Sim": stored as of the version read, then the other patient.
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    // Queued for the save, then the new patient's record, then its authorisations.
    server->answer(200, R"([{"id":77,"versao":4,"tonometria_od":"22"}])");
    server->answer(200, R"([{"id":78,"versao":0,"pacientes":null}])");
    server->answer(200, "[]");
    pagina->KGridPreExamesMouseClickCell(6, 2);
    const auto patch = server->request(2);
    // The update only matches while the stored version is still the 3 that was read.
    QCOMPARE(patch.method + ' ' + patch.target, "PATCH /rest/v1/prontuario?id=eq.77&versao=eq.3");
    QVERIFY(patch.body.startsWith(R"({"tonometria_od":"22",)"));
    QCOMPARE(pagina->findChild<QLabel*>("lblPreExameNome")->text(), "Caio Lemos");
    // Only the question itself was shown.
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

void TestTabPreExame::salvarDizGravadoAs() {
    // The clock is fixed at 06:07 in the clinic's zone, which the label shows as "06:07".
    relogio::Fixar(QDateTime(QDate(2026, 3, 2), QTime(6, 7), fusohorario::Zona()));
    server->answer(200, R"([{"id":77,"versao":3,"tonometria_od":"18"}])");
    server->answer(200, "[]");
    pagina->KGridPreExamesMouseClickCell(6, 1);
    auto* od = pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd");
    DigitarNaCaixa(od, "21");
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(od, &saida);
    auto* gravado = pagina->findChild<QLabel*>("lblPreExameGravado");
    QCOMPARE(gravado->text(), "");
    server->answer(200, R"([{"id":77,"versao":4,"tonometria_od":"21"}])");
    pagina->findChild<QPushButton*>("btnPreExameSalvar")->click();
    // Request 2 comes after the two reads made by the click.
    QCOMPARE(server->request(2).method, "PATCH");
    QCOMPARE(gravado->text(), "Gravado às 06:07");
    QVERIFY(Dialogs::takeShown().isEmpty());

    // A refused save keeps its box and says nothing stored.
    DigitarNaCaixa(od, "23");
    QCoreApplication::sendEvent(od, &saida);
    // Fails the second save.
    server->answer(500, R"({"message":"fora do ar"})");
    pagina->findChild<QPushButton*>("btnPreExameSalvar")->click();
    // The label is cleared so it does not claim the failed save was stored.
    QCOMPARE(gravado->text(), "");
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

VESMA_TEST_MAIN(TestTabPreExame)

} // namespace tst_tabpreexame

#include "tst_tabpreexame.moc"
