// What the rename sends: both rows always written, the outcome shown, the name escaped, and an
// empty name kept from going out.
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/recordingserver.h"
#include "support/wirefixture.h"
#include "views/pacientes/frmalterarnomepaciente.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestFrmAlterarNomePaciente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheAppointmentsPatient();
    void outcomes_data();
    void outcomes();
    void quotesAndBackslashesAreEscaped();
    void blankNameSendsNothing_data();
    void blankNameSendsNothing();

private:
    std::unique_ptr<TfrmAlterarNomePaciente> abrir();

    std::unique_ptr<WireFixture> server;
};

void TestFrmAlterarNomePaciente::init() {
    server = std::make_unique<WireFixture>();
}

void TestFrmAlterarNomePaciente::cleanup() {
    server.reset();
}

std::unique_ptr<TfrmAlterarNomePaciente> TestFrmAlterarNomePaciente::abrir() {
    TRenomeacao renomeacao;
    renomeacao.pacienteId = 72;
    renomeacao.pacienteNome = "Bia Sousa";
    renomeacao.agendamentoId = 900;
    auto frm = std::make_unique<TfrmAlterarNomePaciente>(renomeacao);
    frm->show();
    return frm;
}

void TestFrmAlterarNomePaciente::opensOnTheAppointmentsPatient() {
    auto frm = abrir();
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtProntuario")->text(), "72");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtProntuario")->isReadOnly());
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Bia Sousa");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtNovoNome")->text().isEmpty());
    QCOMPARE(server->requests.size(), 0);
}

void TestFrmAlterarNomePaciente::outcomes_data() {
    QTest::addColumn<int>("paciente");
    QTest::addColumn<int>("agendamento");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("fecha");
    QTest::newRow("both written") << 204 << 204 << "Nome alterado com sucesso." << true;
    QTest::newRow("patient refused")
        << 500 << 204 << "Erro ao alterar o nome do paciente. Tente novamente." << false;
    QTest::newRow("appointment refused")
        << 204 << 500 << "Erro ao alterar o nome do paciente. Tente novamente." << false;
}

void TestFrmAlterarNomePaciente::outcomes() {
    QFETCH(int, paciente);
    QFETCH(int, agendamento);
    QFETCH(QString, mensagem);
    QFETCH(bool, fecha);
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText("Beatriz Sousa");
    server->answer(paciente, "");
    server->answer(agendamento, "");
    Controle<QPushButton>(frm.get(), "Button1")->click();

    QCOMPARE(server->requests.size(), 2);
    const RecordingServer::Request p = server->request(0);
    QCOMPARE(p.method + ' ' + p.target, "PATCH /rest/v1/pacientes?id=eq.72");
    QCOMPARE(p.body, R"({"nome" : "Beatriz Sousa"})");
    QVERIFY(!p.headers.contains("prefer"));
    const RecordingServer::Request a = server->request(1);
    QCOMPARE(a.method + ' ' + a.target, "PATCH /rest/v1/agendamentos?id=eq.900");
    QCOMPARE(a.body, R"({"paciente_nome" : "Beatriz Sousa"})");
    QVERIFY(!a.headers.contains("prefer"));
    QCOMPARE(Dialogs::takeShown().last().text, mensagem);
    QCOMPARE(frm->isVisible(), !fecha);
    if (!fecha)
        QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNovoNome")->text(), "Beatriz Sousa");
}

void TestFrmAlterarNomePaciente::quotesAndBackslashesAreEscaped() {
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText(R"(Bia "B" \ Sousa)");
    server->answer(204, "");
    server->answer(204, "");
    Controle<QPushButton>(frm.get(), "Button1")->click();
    QCOMPARE(server->request(0).body, R"({"nome" : "Bia \"B\" \\ Sousa"})");
    QCOMPARE(server->request(1).body, R"({"paciente_nome" : "Bia \"B\" \\ Sousa"})");
    QCOMPARE(Dialogs::takeShown().last().text, "Nome alterado com sucesso.");
}

void TestFrmAlterarNomePaciente::blankNameSendsNothing_data() {
    QTest::addColumn<QString>("nome");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("zero-width and non-breaking spaces") << QString("\u200b\u200b\u00a0\u2060");
}

void TestFrmAlterarNomePaciente::blankNameSendsNothing() {
    QFETCH(QString, nome);
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText(nome);
    Controle<QPushButton>(frm.get(), "Button1")->click();
    QCOMPARE(server->requests.size(), 0);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, "Favor inserir o nome do paciente.");
    QVERIFY(frm->isVisible());
}

QTEST_MAIN(TestFrmAlterarNomePaciente)
#include "tst_frmalterarnomepaciente.moc"
