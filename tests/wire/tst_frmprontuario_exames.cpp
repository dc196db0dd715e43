// The record window's exam files and authorised procedures against a recording back end.
#include "core/getresterror.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/exames/examescontroller.h"
#include "views/prontuario/frmprontuario.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

namespace tst_frmprontuario_exames {

namespace {

// Returns the named grid's model as a TMemoryTableModel; qobject_cast gives null if the grid holds
// some other model.
TMemoryTableModel* Modelo(const QWidget* janela, const char* grade) {
    return qobject_cast<TMemoryTableModel*>(janela->findChild<QTableView*>(grade)->model());
}

} // namespace

// Each slot gets a new recording fixture and a new window. The exams controller is a member, so it
// lives across all the slots of one run.
class TestFrmProntuarioExames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void examesMaisNovosPrimeiro();
    void leituraRecusadaAvisa();
    void abrirExamesSegueDepoisDeUmaFalha();
    void totalDasAutorizacoes();
    void aberturaLeJunto();
    void sessaoPerdidaAbreOLoginUmaVez();

private:
    WireFixture* server = nullptr;
    TExamesController controller;
    std::unique_ptr<TfrmProntuario> janela;
};

// Puts QStandardPaths in Qt's test mode for the whole run, so standard locations point at test
// directories rather than the user's own.
void TestFrmProntuarioExames::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
}

void TestFrmProntuarioExames::init() {
    server = new WireFixture;
    janela = std::make_unique<TfrmProntuario>();
}

// The window is destroyed before the fixture it reads from.
void TestFrmProntuarioExames::cleanup() {
    janela.reset();
    delete server;
}

// The back end answers in id order, oldest exam first; the grid shows the newest date first as
// dd/MM/yyyy, with an "Abrir" action in column 2, a row count in the footer and a read-only
// description.
void TestFrmProntuarioExames::examesMaisNovosPrimeiro() {
    server->answer(200, R"([{"id":1,"paciente_id":5,"descricao":"UBM","data":"2024-01-10",)"
                        R"("storage_key":"exames/5/a.pdf"},)"
                        R"({"id":2,"paciente_id":5,"descricao":"Pentacam","data":"2024-03-05",)"
                        R"("storage_key":"exames/5/b.pdf"}])");
    janela->AbrirExames(controller, 5);
    QCOMPARE(server->request(0).target, "/rest/v1/exames?select=*&paciente_id=eq.5&order=id");
    auto* modelo = Modelo(janela.get(), "gridExames");
    QCOMPARE(modelo->index(0, 0).data().toString(), "05/03/2024");
    QCOMPARE(modelo->index(0, 1).data().toString(), "Pentacam");
    QCOMPARE(modelo->index(1, 0).data().toString(), "10/01/2024");
    QCOMPARE(modelo->index(0, 2).data().toString(), "Abrir");
    QCOMPARE(janela->findChild<QLabel*>("lblRodapeExames")->text(), "2");
    QCOMPARE(modelo->flags(modelo->index(0, 1)) & Qt::ItemIsEditable, Qt::ItemFlags());

    // "a" is the downloaded file's content. Triggering row 1, the older exam a.pdf, fetches it
    // from the authenticated storage path and hands its local path to the default application.
    server->answer(200, "a");
    QVERIFY(modelo->triggerAction(modelo->index(1, 2)));
    QCOMPARE(server->request(1).target, "/storage/v1/object/authenticated/exames/5/a.pdf");
    QCOMPARE(ShownTexts(Dialogs::Kind::OpenWithDefaultApp),
             QList<QString>{TExamesController::CaminhoLocal("exames/5/a.pdf")});
}

void TestFrmProntuarioExames::leituraRecusadaAvisa() {
    // An empty grid with no word would read as "no exams".
    server->answer(500, R"({"message":"boom"})");
    // With a 500 the grid and its footer show zero and one dialog explains why.
    janela->AbrirExames(controller, 5);
    QCOMPARE(Modelo(janela.get(), "gridExames")->rowCount(), 0);
    QCOMPARE(janela->findChild<QLabel*>("lblRodapeExames")->text(), "0");
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

// Three exams, newest first. Opening the latest exams downloads each in turn; the second download
// gets a 404.
void TestFrmProntuarioExames::abrirExamesSegueDepoisDeUmaFalha() {
    server->answer(200, R"([{"id":1,"data":"2024-03-01","storage_key":"exames/5/um.pdf"},)"
                        R"({"id":2,"data":"2024-02-01","storage_key":"exames/5/dois.pdf"},)"
                        R"({"id":3,"data":"2024-01-01","storage_key":"exames/5/tres.pdf"}])");
    janela->AbrirExames(controller, 5);
    server->answer(200, "1");
    server->answer(404, R"({"statusCode":"404","error":"not_found"})");
    server->answer(200, "3");
    janela->findChild<QPushButton*>("btnAbrirUltimosExames")->click();
    // One list read plus three downloads: the failure of the second does not stop the third.
    QCOMPARE(server->requests.size(), 4);
    QCOMPARE(ShownTexts(Dialogs::Kind::OpenWithDefaultApp),
             (QList<QString>{TExamesController::CaminhoLocal("exames/5/um.pdf"),
                             TExamesController::CaminhoLocal("exames/5/tres.pdf")}));
    // Only the failed download shows a message; the busy panel is hidden again at the end.
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Erro ao baixar o arquivo. Tente novamente."});
    QVERIFY(!janela->findChild<QLabel*>("pnlExamesAbrindo")->isVisible());
}

// Column 2 is quantidade times valor in comma decimals: 2 × 150 gives 300,00 and 1 × 0.1 gives
// 0,10.
void TestFrmProntuarioExames::totalDasAutorizacoes() {
    server->answer(200, R"([{"descricao":"Consulta","plano_de_saude_nome":"Unimed",)"
                        R"("quantidade":2,"valor":150},)"
                        R"({"descricao":"OCT","plano_de_saude_nome":null,"quantidade":1,)"
                        R"("valor":0.1}])");
    janela->AbrirAgendamentosAutorizacoes(40);
    QCOMPARE(server->request(0).target,
             "/rest/v1/agendamentos_autorizacoes?agendamento_id=eq.40"
             "&select=descricao,plano_de_saude_nome,quantidade,valor,id&order=id");
    auto* modelo = Modelo(janela.get(), "gridAutorizacoes");
    QCOMPARE(modelo->rowCount(), 2);
    QCOMPARE(modelo->index(0, 0).data().toString(), "Unimed");
    QCOMPARE(modelo->index(0, 1).data().toString(), "Consulta");
    QCOMPARE(modelo->index(0, 2).data().toString(), "300,00");
    QCOMPARE(modelo->index(1, 2).data().toString(), "0,10");

    // A refused load says so and keeps the rows shown.
    server->answer(500, R"({"message":"x"})");
    // The second load is for another appointment (41) and fails with a 500.
    janela->AbrirAgendamentosAutorizacoes(41);
    QCOMPARE(modelo->rowCount(), 2);
    QCOMPARE(Dialogs::takeShown().size(), 1);
}

// The consultations and the exam files are asked before either is answered; the authorised
// procedures of the consultation the load selects come after, as they need it.
void TestFrmProntuarioExames::aberturaLeJunto() {
    // Answers are matched by path rather than by arrival order, since the two first reads race.
    server->answerPath("agendamentos", 200,
                       R"([{"id":40,"paciente_id":5,"date":"2025-03-05","horario":"09:00:00"}])");
    server->answerPath("exames", 200,
                       R"([{"id":1,"data":"2024-03-01","storage_key":"exames/5/um.pdf"}])");
    server->answerPath("agendamentos_autorizacoes", 200,
                       R"([{"descricao":"Consulta","quantidade":2,"valor":50}])");
    // holdUntil(2) keeps answers back until two requests have arrived. holdExpired staying false
    // shows both reads were sent before either was answered.
    server->holdUntil(2);
    janela->AbrirProntuarioEExames(controller, 5, 40);
    QVERIFY(!server->holdExpired());
    // The consultations, the exams and then the procedures of appointment 40.
    QCOMPARE(server->requests.size(), 3);
    QVERIFY(server->request(2).target.startsWith("/rest/v1/agendamentos_autorizacoes?"));
    QCOMPARE(Modelo(janela.get(), "gridExames")->rowCount(), 1);
    QCOMPARE(Modelo(janela.get(), "gridAutorizacoes")->rowCount(), 1);
}

// A token refused for both reads opens the login dialog once, and neither list is loaded.
void TestFrmProntuarioExames::sessaoPerdidaAbreOLoginUmaVez() {
    int relogins = 0;
    SetReloginHandler([&relogins] { ++relogins; });
    server->answerPath("agendamentos", 401, R"({"code":"PGRST301"})");
    server->answerPath("exames", 401, R"({"code":"PGRST301"})");
    janela->AbrirProntuarioEExames(controller, 5, 40);
    // The handler captures a local by reference, so it is removed before the function can return
    // through a failed comparison.
    SetReloginHandler({});
    QCOMPARE(relogins, 1);
    // No procedures request follows, as no consultation was loaded.
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(Modelo(janela.get(), "gridExames")->rowCount(), 0);
}

VESMA_TEST_MAIN(TestFrmProntuarioExames)

} // namespace tst_frmprontuario_exames

#include "tst_frmprontuario_exames.moc"
