// The pre-exam's requests: reading, creating and saving the record row of an appointment.
#include "core/getresterror.h"
#include "core/runstate.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "views/preexames/preexameprontuario.h"

#include <QTest>

namespace tst_preexameprontuario {

namespace {

// Members read and returned: the select used by the GET and by the POST's returned representation.
const QByteArray Membros =
    "select=id,agendamento_id,paciente_id,user_id,paciente_nome,tonometria_od,tonometria_oe,"
    "tonometria_horario,tonometria_tipo,ar_esf_od,ar_esf_oe,ar_cil_od,ar_cil_oe,ar_eixo_od,"
    "ar_eixo_oe,versao,pacientes(data_nascimento)";

// One row, id 77 at version 6; tonometria_oe comes as the number 14 and is read as the text "14".
const QByteArray Linha =
    R"([{"id":77,"agendamento_id":40,"paciente_id":5,"user_id":null,"paciente_nome":"x",)"
    R"("tonometria_od":"15,5","tonometria_oe":14,"tonometria_horario":"08:20:00",)"
    R"("tonometria_tipo":"Tono-Pen","ar_esf_od":"-1,25","ar_esf_oe":null,"ar_cil_od":null,)"
    R"("ar_cil_oe":null,"ar_eixo_od":"180","ar_eixo_oe":null,"versao":6,)"
    R"("pacientes":{"data_nascimento":"1962-07-30"}}])";

// Method, blank and target.
QByteArray Linha1(const RecordingServer::Request& r) {
    return r.method + ' ' + r.target;
}

// The records the pre-exam page holds.
TPreExamePaciente PreExamePaciente;
// Both records are reset in init.
TPreExameProntuario PreExameProntuario;

// Patient 5, agenda 3, appointment 40; the name holds a double quote, so the POST body shows its
// JSON escaping.
bool Abrir(const QString& userId = {}) {
    return AbrirOuCriarProntuario(5, 3, 40, userId, "Joana D\"Arc", "Dra Ana", PreExamePaciente,
                                  PreExameProntuario);
}

} // namespace

class TestPreExameProntuario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void semLinhaCriaComUsuarioNulo();
    void comLinhaSoLe();
    void outraEstacaoCriouPrimeiro();
    void leituraRecusadaNaoCria_data();
    void leituraRecusadaNaoCria();
    void salvarSemHorario();
    void salvarNaVersaoLida();
    void outraEstacaoAlterouRecarrega();

private:
    // Created in init and deleted in cleanup.
    RecordingServer* server = nullptr;
    int relogins = 0;
};

void TestPreExameProntuario::init() {
    // Run state is cleared so nothing from an earlier test carries over.
    ResetRunState();
    PreExamePaciente = {};
    PreExameProntuario = {};
    server = new RecordingServer;
    Dialogs::setTestMode(true);
    signinstate::CONFIG_URL = server->url();
    signinstate::API_KEY = "anon";
    signinstate::TOKEN = "tok";
    relogins = 0;
    // Counts relogins instead of showing a login.
    SetReloginHandler([this] { ++relogins; });
}

void TestPreExameProntuario::cleanup() {
    delete server;
    SetReloginHandler({});
    // Every test must take the dialogs it causes; any left over fail here.
    QVERIFY(Dialogs::takeShown().isEmpty());
    Dialogs::setTestMode(false);
}

void TestPreExameProntuario::semLinhaCriaComUsuarioNulo() {
    server->answer(200, "[]");
    // A 201 with the created row; the record is filled from that representation, with no second
    // read.
    server->answer(201, Linha);
    QVERIFY(Abrir());
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(Linha1(server->request(0)),
             "GET /rest/v1/prontuario?agendamento_id=eq.40&" + Membros + "&order=id");
    const auto post = server->request(1);
    // The POST asks back the same members the GET reads.
    QCOMPARE(Linha1(post), "POST /rest/v1/prontuario?" + Membros);
    QCOMPARE(post.headers.value("prefer"), "return=representation");
    // A booking without a professional: null, never "" (which no uuid column takes).
    QCOMPARE(post.body, R"({"agendamento_id":40,"paciente_id":5,"paciente_nome":"Joana D\"Arc",)"
                        R"("agenda_id":3,"user_id":null})");
    // Values come from the POST's answer, the birth date from the embedded pacientes object.
    QCOMPARE(PreExameProntuario.Id, 77);
    QCOMPARE(PreExameProntuario.TonometriaOd, "15,5");
    QCOMPARE(PreExameProntuario.TonometriaOe, "14");
    QCOMPARE(PreExameProntuario.TonometriaTipo, "Tono-Pen");
    QCOMPARE(PreExameProntuario.AR_Eixo_OD, "180");
    QCOMPARE(PreExamePaciente.DataNascimento, QDate(1962, 7, 30));
    QCOMPARE(PreExamePaciente.Nome, "Joana D\"Arc");
}

void TestPreExameProntuario::comLinhaSoLe() {
    server->answer(200, Linha);
    // An existing row is only read: one request, no POST.
    QVERIFY(Abrir("0b7c7a4e-1111-4222-8333-944455556666"));
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(PreExameProntuario.Id, 77);
    // UserID is the one passed in, though the row's user_id is null.
    QCOMPARE(PreExameProntuario.UserID, "0b7c7a4e-1111-4222-8333-944455556666");
}

void TestPreExameProntuario::outraEstacaoCriouPrimeiro() {
    server->answer(200, "[]");
    // A 409 with a duplicate key means another station created the row first, so the row is read
    // again.
    server->answer(409, R"({"code":"23505","message":"duplicate key"})");
    server->answer(200, Linha);
    QVERIFY(Abrir("0b7c7a4e-1111-4222-8333-944455556666"));
    QCOMPARE(server->requests.size(), 3);
    QCOMPARE(Linha1(server->request(2)),
             "GET /rest/v1/prontuario?agendamento_id=eq.40&" + Membros + "&order=id");
    QCOMPARE(PreExameProntuario.Id, 77);
    // No message: the row is there, which is all the user asked for.
}

void TestPreExameProntuario::leituraRecusadaNaoCria_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<int>("loginRuns");
    QTest::newRow("403") << 403 << QByteArray(R"({"message":"x"})") << 1 << 0;
    // A 401 runs one relogin and shows no dialog; the 403 shows one dialog.
    QTest::newRow("401, login") << 401 << QByteArray(R"({"message":"JWT expired"})") << 0 << 1;
}

void TestPreExameProntuario::leituraRecusadaNaoCria() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, warnings);
    QFETCH(int, loginRuns);
    server->answer(status, body);
    // A refused read returns false after one request, sends no POST and leaves Id at 0.
    QVERIFY(!Abrir());
    QCOMPARE(server->requests.size(), 1);
    QCOMPARE(PreExameProntuario.Id, 0);
    QCOMPARE(Dialogs::takeShown().size(), warnings);
    QCOMPARE(relogins, loginRuns);
}

void TestPreExameProntuario::salvarSemHorario() {
    // Id and version set as if read; carregado is the loaded copy the save compares against.
    PreExameProntuario.Id = 77;
    PreExameProntuario.Versao = 6;
    TPreExameProntuario carregado = PreExameProntuario;
    PreExameProntuario.TonometriaOd = "15,5";
    // The embedded quote checks escaping in the PATCH body.
    PreExameProntuario.TonometriaOe = "1\"4";
    PreExameProntuario.TonometriaTipo = "Aplanação";
    PreExameProntuario.AR_Esf_OD = "-1,25";
    server->answer(200, Linha);
    QVERIFY(PreExames_Salvar(PreExameProntuario, carregado));
    const auto patch = server->request(0);
    // The version in the filter makes the update match only the row as it was read.
    QCOMPARE(Linha1(patch), "PATCH /rest/v1/prontuario?id=eq.77&versao=eq.6");
    QCOMPARE(patch.headers.value("prefer"), "return=representation");
    // No time: the member is left out, so the stored time stays.
    QCOMPARE(QString::fromUtf8(patch.body),
             R"({"tonometria_od":"15,5","tonometria_oe":"1\"4","tonometria_tipo":"Aplanação",)"
             R"("ar_esf_od":"-1,25","ar_esf_oe":"","ar_cil_od":"","ar_cil_oe":"","ar_eixo_od":"",)"
             R"("ar_eixo_oe":""})");

    // With a time set, tonometria_horario is sent right after tonometria_oe.
    PreExameProntuario.TonometriaHorario = "09:10";
    server->answer(200, Linha);
    QVERIFY(PreExames_Salvar(PreExameProntuario, carregado));
    QVERIFY(server->request(1).body.startsWith(
        R"({"tonometria_od":"15,5","tonometria_oe":"1\"4","tonometria_horario":"09:10",)"));
}

void TestPreExameProntuario::salvarNaVersaoLida() {
    server->answer(200, Linha);
    QVERIFY(Abrir());
    QCOMPARE(PreExameProntuario.Versao, 6);
    // The save's answer carries version 7.
    server->answer(200, QByteArray(Linha).replace(R"("versao":6)", R"("versao":7)"));
    TPreExameProntuario carregado = PreExameProntuario;
    QVERIFY(PreExames_Salvar(PreExameProntuario, carregado));
    // The filter still names the version read, 6.
    QCOMPARE(Linha1(server->request(1)), "PATCH /rest/v1/prontuario?id=eq.77&versao=eq.6");
    // The next save names the version this one made.
    QCOMPARE(PreExameProntuario.Versao, 7);
}

void TestPreExameProntuario::outraEstacaoAlterouRecarrega() {
    PreExameProntuario.Id = 77;
    PreExameProntuario.AgendamentoId = 40;
    PreExameProntuario.Versao = 5;
    PreExameProntuario.TonometriaOd = "12";
    PreExameProntuario.AR_Esf_OE = "+1,00";
    PreExameProntuario.AR_Eixo_OD = "90";
    TPreExameProntuario carregado = PreExameProntuario;
    // Typed here: the right eye's pressure.
    PreExameProntuario.TonometriaOd = "30";
    // An empty array means no row had id 77 at version 5; the second answer is the row read again.
    server->answer(200, "[]");
    server->answer(200, Linha);
    // The save reports failure.
    QVERIFY(!PreExames_Salvar(PreExameProntuario, carregado));
    QCOMPARE(Linha1(server->request(0)), "PATCH /rest/v1/prontuario?id=eq.77&versao=eq.5");
    QCOMPARE(Linha1(server->request(1)), "GET /rest/v1/prontuario?select=*&id=eq.77");
    const auto shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    // The text names exactly the members whose stored value differs from carregado: esf OE was
    // +1,00 and is stored null, hence (vazio); eixo OD went from 90 to 180; the stored 08:20:00
    // shows as 08:20.
    QCOMPARE(shown[0].text, "Este prontuário foi alterado em outra estação. Gravado agora: "
                            "Tonometria OD: 15,5; Tonometria OE: 14; Tonometria às: 08:20; "
                            "Tipo de tonometria: Tono-Pen; Auto Refração esférico OD: -1,25; "
                            "Auto Refração eixo OD: 180; Auto Refração esférico OE: (vazio). O "
                            "que você digitou continua na tela; confira e salve de novo.");
    // The row as it holds now, a value stored empty as empty, but for what was typed here.
    QCOMPARE(PreExameProntuario.TonometriaOd, "30");
    // +1,00 was loaded here, but the stored value is null, so it becomes empty.
    QCOMPARE(PreExameProntuario.AR_Esf_OE, QString());
    QCOMPARE(PreExameProntuario.AR_Eixo_OD, "180");
    // Version 6 from the row read again, for the next save.
    QCOMPARE(PreExameProntuario.Versao, 6);
    QCOMPARE(PreExameProntuario.AgendamentoId, 40);
    // What counts as saved is the row read now: only the typed pressure is left to save.
    QCOMPARE(carregado.TonometriaOd, "15,5");
    QCOMPARE(carregado.Versao, 6);
    // MesmasMedidas compares the measurements, which now differ only in the typed pressure.
    QVERIFY(!MesmasMedidas(PreExameProntuario, carregado));
    PreExameProntuario.TonometriaOd = "15,5";
    QVERIFY(MesmasMedidas(PreExameProntuario, carregado));
}

VESMA_TEST_MAIN(TestPreExameProntuario)

} // namespace tst_preexameprontuario

#include "tst_preexameprontuario.moc"
