// The record window against a recording back end: its load, lock and the requests of its
// finishing buttons.
#include "core/getresterror.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "views/prontuario/frmprontuario.h"

#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QValueAxis>

namespace tst_frmprontuario {

namespace {

// Id of the signed-in user set in init, and the author of both records in Consultas; the second
// row of bloqueio_data differs from it only in the last digit, which makes the user someone else.
const QString Ana = "0b7c7a4e-1111-4222-8333-944455556666";
// Date of the current consultation; init fixes the clock to 10:00 on it in the clinic's zone, so
// the record starts out editable.
const QDate Dia(2025, 3, 5);

// One appointment of the day with Ana's record, and an older one with a pressure of 45.
QByteArray Consultas(const QString& avTipo = "Óculos") {
    // Two appointments, newest first as the request asks. %1 is Ana and %2 is the right eye's
    // acuity type, so a test can pass a value the combo does not list. The appointment's version 6
    // and the record's version 3 show up in the PATCH filters. The birth date 1980-03-06 against
    // the consultation of 2025-03-05 is one day short of 45 years, giving 44a11m.
    return QStringLiteral(
               R"([{"id":40,"date":"2025-03-05","paciente_id":5,"paciente_nome":"Rita Souza",)"
               R"("hpp":"Diabetes","profissao":"Professora","agenda_id":1,"versao":6,)"
               R"("situacao_atendimento":"Em atendimento",)"
               R"("pacientes":{"data_nascimento":"1980-03-06"},)"
               R"("prontuario":{"id":77,"agendamento_id":40,"paciente_id":5,"versao":3,)"
               R"("data_consulta":"2025-03-05",)"
               R"("users":{"id":"%1","username":"Ana"},"anamnese":"Dor.","av_tipo_od":"%2",)"
               R"("tonometria_od":"15,5","tonometria_oe":"14","tonometria_horario":"08:20:00",)"
               R"("tonometria_tipo":"Sopro"}},)"
               R"({"id":30,"date":"2024-01-10","paciente_id":5,"paciente_nome":"Rita Souza",)"
               R"("pacientes":{"data_nascimento":"1980-03-06"},)"
               R"("prontuario":{"id":70,"agendamento_id":30,"versao":0,"data_consulta":"2024-01-10",)"
               R"("users":{"id":"%1","username":"Ana"},"tonometria_od":"24","tonometria_oe":"45"}}])")
        .arg(Ana, avTipo)
        .toUtf8();
}

// Joins method and target with a space so a whole request line can be checked in one comparison.
QByteArray Linha(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

} // namespace

// Each slot runs between init and cleanup against a fresh server, whose queued answers are handed
// out in the order the requests arrive.
class TestFrmProntuario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void carregaAConsultaEOGrafico();
    void concluir_data();
    void concluir();
    void bloqueio_data();
    void bloqueio();
    void prazoPassaComAJanelaAberta();
    void leituraRecusadaAvisa();
    void valorForaDaListaVoltaIgual();

private:
    // Queues answers for the two reads of an opening and checks both, so after it the requests a
    // test causes start at index 2.
    void Abrir(const QByteArray& consultas = Consultas());

    // Created in init and deleted in cleanup only after the window is gone.
    RecordingServer* server = nullptr;
    std::unique_ptr<TfrmProntuario> janela;
    // Counts calls of the relogin handler installed in init; the token row of concluir expects
    // exactly one.
    int relogins = 0;
};

// Dialogs in test mode are recorded for takeShown rather than waited on. The sign-in state points
// every request at the recording server with a fixed token and user.
void TestFrmProntuario::init() {
    ResetRunState();
    server = new RecordingServer;
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::TOKEN = "tok";
    signinstate::USER_ID = Ana;
    relogio::Fixar(QDateTime(Dia, QTime(10, 0), fusohorario::Zona()));
    relogins = 0;
    SetReloginHandler([this] { ++relogins; });
}

// The window is destroyed before the server it talks to. The final check fails any test that
// leaves a dialog it caused untaken.
void TestFrmProntuario::cleanup() {
    janela.reset();
    delete server;
    SetReloginHandler({});
    QVERIFY(Dialogs::takeShown().isEmpty());
    Dialogs::setTestMode(false);
}

void TestFrmProntuario::Abrir(const QByteArray& consultas) {
    // The first answer is for the consultations and the second, "[]", for the authorised
    // procedures of appointment 40.
    server->answer(200, consultas);
    server->answer(200, "[]");
    janela = std::make_unique<TfrmProntuario>();
    janela->AbrirProntuario(5, 40);
    QCOMPARE(Linha(server->request(0)),
             "GET /rest/v1/agendamentos?select=*,prontuario(*,users(id,username)),"
             "pacientes(data_nascimento)&order=date.desc,id&paciente_id=eq.5");
    // The consultation made current brings its authorised procedures.
    QCOMPARE(Linha(server->request(1)),
             "GET /rest/v1/agendamentos_autorizacoes?agendamento_id=eq.40"
             "&select=descricao,plano_de_saude_nome,quantidade,valor,id&order=id");
}

// With the clock on the consultation's day and Ana signed in, the record opens editable, so
// Concluir is offered and Fechar is not.
void TestFrmProntuario::carregaAConsultaEOGrafico() {
    Abrir();
    QCOMPARE(janela->findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(), "Dor.");
    QCOMPARE(janela->findChild<QLabel*>("dbPacienteNome")->text(), "Rita Souza");
    // The age on the consultation's day, not today's.
    QCOMPARE(janela->findChild<QLabel*>("lblIdade")->text(), "44a11m");
    const auto* chart = janela->findChild<QChartView*>("chartTonometria")->chart();
    const auto* eixo = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    // Both records' pressures are loaded (the highest, 45, from the older one), and the vertical
    // axis reaches 80.
    QCOMPARE(eixo->max(), 80.0);
    QVERIFY(!janela->findChild<QPushButton*>("btnFechar")->isVisibleTo(janela.get()));
    QVERIFY(janela->findChild<QPushButton*>("btnConcluir")->isVisibleTo(janela.get()));
}

// Columns: status and resposta answer the record's PATCH. pedidos counts the requests after
// Abrir's two. mensagem is empty for no dialog, or "*" for one dialog of any text. logins is the
// expected number of relogins. fechou says whether the dialog was accepted. agendamento answers
// the request after the PATCH.
void TestFrmProntuario::concluir_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<int>("pedidos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("logins");
    QTest::addColumn<bool>("fechou");
    QTest::addColumn<QByteArray>("agendamento"); // the reply to the situation's PATCH
    // The record returned at version 4 means the PATCH matched a row, and the appointment at
    // version 7 means the situation was moved on.
    const QByteArray linha = R"([{"id":77,"versao":4}])";
    const QByteArray liberado = R"([{"id":40,"versao":7,"situacao_atendimento":"Liberado"}])";
    QTest::newRow("saved") << 200 << linha << 2 << QString() << 0 << true << liberado;
    // A 403 stops after the record's PATCH and shows one dialog whose text is not checked.
    QTest::newRow("refused") << 403 << QByteArray(R"({"code":"42501","message":"x"})") << 1 << "*"
                             << 0 << false << liberado;
    // The desk cancelled the appointment while the record was open: the record is stored, the
    // appointment is not moved on.
    QTest::newRow("appointment cancelled at the desk")
        << 200 << linha << 3
        << "Este agendamento foi alterado em outra estação. Gravado agora: Situação: Cancelado. O "
           "que você digitou continua na tela; confira e salve de novo."
        << 0 << false << QByteArray("[]");
    // Another computer saved the record meanwhile: its conduct shows, the history typed here
    // stays.
    QTest::newRow("changed elsewhere")
        << 200 << QByteArray("[]") << 2
        << "Este prontuário foi alterado em outra estação. Gravado agora: Conduta: Colírio. O "
           "que você digitou continua na tela; confira e salve de novo."
        << 0 << false
        << QByteArray(R"([{"id":77,"versao":5,"anamnese":"Dor.","conduta":"Colírio"}])");
    // A 401 calls the relogin handler once instead of showing a dialog, and nothing further is
    // sent.
    QTest::newRow("token refused") << 401 << QByteArray(R"({"message":"JWT expired"})") << 1
                                   << QString() << 1 << false << liberado;
}

// Types a history, clicks Concluir, then checks the record PATCH, the follow-up request that the
// row picks, the dialogs, the relogins and whether the window closed.
void TestFrmProntuario::concluir() {
    QFETCH(int, status);
    QFETCH(QByteArray, resposta);
    QFETCH(int, pedidos);
    QFETCH(QString, mensagem);
    QFETCH(int, logins);
    QFETCH(bool, fechou);
    QFETCH(QByteArray, agendamento);
    Abrir();
    // Quotes, a backslash, a newline and accented letters, so the body check below proves the JSON
    // escaping.
    const QString texto = "Vê \"mal\" \\ de perto\nhá um ano";
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText(texto);
    // Answers are consumed in order: the record PATCH, then the next request, then a third one,
    // which only the cancelled row reaches.
    server->answer(status, resposta);
    server->answer(200, agendamento);
    server->answer(200, R"([{"id":40,"versao":7,"situacao_atendimento":"Cancelado"}])");
    janela->findChild<QPushButton*>("btnConcluir")->click();

    QCOMPARE(server->requests.size(), 2 + pedidos);
    const auto patch = server->request(2);
    // Filtered by the version loaded (3), so a record saved elsewhere in the meantime matches no
    // row and the reply is "[]".
    QCOMPARE(Linha(patch), "PATCH /rest/v1/prontuario?id=eq.77&versao=eq.3");
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    const QByteArray anamnese =
        QString(R"({"anamnese":"Vê \"mal\" \\ de perto\nhá um ano",)").toUtf8();
    QVERIFY(patch.body.startsWith(anamnese));
    // The loaded time 08:20:00 goes out as 08:20, and tonometria_tipo closes the object.
    QVERIFY(patch.body.contains(R"("tonometria_horario":"08:20","tonometria_tipo":"Sopro"})"));
    // A GET here means the record was re-read after a version mismatch; otherwise request 3 is the
    // situation PATCH. Rows with a single request take neither branch.
    if (pedidos >= 2 && server->request(3).method == "GET") {
        QCOMPARE(Linha(server->request(3)), "GET /rest/v1/prontuario?select=*&id=eq.77");
        QCOMPARE(janela->findChild<QPlainTextEdit*>("dbConduta")->toPlainText(), "Colírio");
    } else if (pedidos >= 2) {
        const auto situacao = server->request(3);
        // The appointment is moved on only if it still has the version loaded (6) and is not
        // deleted. In the cancelled row the "[]" reply leads to the third request, answered
        // "Cancelado".
        QCOMPARE(Linha(situacao),
                 "PATCH /rest/v1/agendamentos?id=eq.40&versao=eq.6&deleted_at=is.null");
        QCOMPARE(situacao.body, R"({"situacao_atendimento":"Liberado"})");
    }
    const auto mostradas = Dialogs::takeShown();
    QCOMPARE(mostradas.size(), mensagem.isEmpty() ? 0 : 1);
    if (!mensagem.isEmpty() && mensagem != "*")
        QCOMPARE(mostradas[0].text, mensagem);
    QCOMPARE(relogins, logins);
    QCOMPARE(janela->result() == QDialog::Accepted, fechou);
    // A window that stays open keeps what was typed.
    QCOMPARE(janela->findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(), texto);
}

// Two ways a record opens read-only: one second past 12:00 on the day after the consultation, or a
// signed-in user who is not the record's author.
void TestFrmProntuario::bloqueio_data() {
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("usuario");
    QTest::newRow("next day past noon")
        << QDateTime(Dia.addDays(1), QTime(12, 0, 1), fusohorario::Zona()) << Ana;
    QTest::newRow("another doctor") << QDateTime(Dia, QTime(10, 0), fusohorario::Zona())
                                    << "0b7c7a4e-1111-4222-8333-944455556667";
}

// The clock and the user are set before Abrir, so the window opens already locked. It hides the
// finishing buttons and makes every memo and the glasses combo uneditable.
void TestFrmProntuario::bloqueio() {
    QFETCH(QDateTime, agora);
    QFETCH(QString, usuario);
    relogio::Fixar(agora);
    signinstate::USER_ID = usuario;
    Abrir();
    QVERIFY(janela->findChild<QPushButton*>("btnFechar")->isVisibleTo(janela.get()));
    QVERIFY(!janela->findChild<QPushButton*>("btnConcluir")->isVisibleTo(janela.get()));
    QVERIFY(!janela->findChild<QPushButton*>("btnExames")->isVisibleTo(janela.get()));
    for (const char* memo : {"dbAnamnese", "mmObservacoes", "mmCID", "dbConduta"})
        QVERIFY2(janela->findChild<QPlainTextEdit*>(memo)->isReadOnly(), memo);
    QVERIFY(!janela->findChild<QComboBox*>("cbOculosObservacoes")->isEnabled());
}

// The deadline passes after the record was loaded. Concluir then sends nothing (requests stay at
// Abrir's two), explains with one message, keeps the typed text and offers Fechar.
void TestFrmProntuario::prazoPassaComAJanelaAberta() {
    Abrir();
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Digitado tarde.");
    relogio::Fixar(QDateTime(Dia.addDays(1), QTime(12, 0, 1), fusohorario::Zona()));
    janela->findChild<QPushButton*>("btnConcluir")->click();
    QCOMPARE(server->requests.size(), 2);
    const auto mostradas = Dialogs::takeShown();
    QCOMPARE(mostradas.size(), 1);
    QCOMPARE(mostradas[0].text, "Esta consulta ficou bloqueada para edição; o que foi digitado "
                                "não foi gravado.");
    QCOMPARE(janela->findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(), "Digitado tarde.");
    QVERIFY(janela->findChild<QPushButton*>("btnFechar")->isVisibleTo(janela.get()));
}

// Only the consultations' read is answered, with a 403. One dialog says so, and the window stays
// empty with only Fechar offered.
void TestFrmProntuario::leituraRecusadaAvisa() {
    server->answer(403, R"({"code":"42501","message":"permission denied"})");
    janela = std::make_unique<TfrmProntuario>();
    janela->AbrirProntuario(5, 40);
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QVERIFY(janela->findChild<QPushButton*>("btnFechar")->isVisibleTo(janela.get()));
    QVERIFY(janela->findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText().isEmpty());
}

void TestFrmProntuario::valorForaDaListaVoltaIgual() {
    // "cc" is loaded into the acuity type combo, and the record is expected to send it back
    // unchanged.
    Abrir(Consultas("cc"));
    QCOMPARE(janela->findChild<QComboBox*>("cbAVTipoOD")->currentText(), "cc");
    // Something else typed, so the record is sent (an unchanged one sends nothing).
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Dor. Melhorou.");
    // Answers for the record PATCH and for the appointment's situation PATCH that follows it.
    server->answer(200, R"([{"id":77,"versao":4}])");
    server->answer(200, R"([{"id":40,"versao":7}])");
    janela->findChild<QPushButton*>("btnConcluir")->click();
    QVERIFY(server->request(2).body.contains(R"("av_tipo_od":"cc")"));
}

VESMA_TEST_MAIN(TestFrmProntuario)

} // namespace tst_frmprontuario

#include "tst_frmprontuario.moc"
