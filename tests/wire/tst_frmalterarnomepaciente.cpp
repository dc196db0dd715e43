// What the rename sends: the appointment as the list read it, then the patient; the outcome
// shown, the name escaped, and an empty name kept from going out.
#include "core/getresterror.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/recordingserver.h"
#include "support/wirefixture.h"
#include "views/pacientes/frmalterarnomepaciente.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tst_frmalterarnomepaciente {

// Each private slot is a case QtTest runs on its own, with init before it and cleanup after it, so
// every case starts from a new WireFixture and no answers queued by an earlier case remain.
class TestFrmAlterarNomePaciente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opensOnTheAppointmentsPatient();
    void outcomes_data();
    void outcomes();
    void changedElsewhereThenRenamedAgain();
    void quotesAndBackslashesAreEscaped();
    void blankNameSendsNothing_data();
    void blankNameSendsNothing();

private:
    // abrir opens the form on fixed data, and every case that renames goes through it, so the ids
    // and versions it sets are the ones the expected request targets name.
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
    // Patient 72 at version 8 and appointment 900 at version 3 become the filters
    // id=eq.72&versao=eq.8 and id=eq.900&versao=eq.3 in the expected PATCH targets.
    TRenomeacao renomeacao;
    renomeacao.pacienteId = 72;
    renomeacao.pacienteNome = "Bia Sousa";
    renomeacao.agendamentoId = 900;
    renomeacao.agendamentoVersao = 3;
    renomeacao.pacienteVersao = 8;
    auto frm = std::make_unique<TfrmAlterarNomePaciente>(renomeacao);
    // The form is shown before it is returned because outcomes tells a closing save from a failed
    // one by frm->isVisible(), which is false for a form never shown.
    frm->show();
    return frm;
}

void TestFrmAlterarNomePaciente::opensOnTheAppointmentsPatient() {
    auto frm = abrir();
    // Opening sends nothing: the count of requests is still zero. The record-number box holds the
    // patient id, 72, and cannot be edited.
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtProntuario")->text(), "72");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtProntuario")->isReadOnly());
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Bia Sousa");
    QVERIFY(Controle<QLineEdit>(frm.get(), "edtNovoNome")->text().isEmpty());
    QCOMPARE(server->requests.size(), 0);
}

// In each row, status and respostas are replies paired by index and queued in that order, pedidos
// is the exact list of method and target sent, mensagem is the last dialog's text, and fecha says
// whether the form closes.
void TestFrmAlterarNomePaciente::outcomes_data() {
    QTest::addColumn<QList<int>>("status");
    QTest::addColumn<QList<QByteArray>>("respostas");
    QTest::addColumn<QStringList>("pedidos");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<bool>("fecha");
    // Both versioned PATCH targets name the version abrir set. The appointment's target also
    // requires deleted_at to be null.
    const QString agendamento =
        "PATCH /rest/v1/agendamentos?id=eq.900&versao=eq.3&deleted_at=is.null";
    const QString paciente = "PATCH /rest/v1/pacientes?id=eq.72&versao=eq.8";
    const QString leituraDoPaciente = "GET /rest/v1/pacientes?select=*&id=eq.72";
    const QString leitura = "GET /rest/v1/agendamentos?select=*&id=eq.900";
    // A non-empty reply to the appointment PATCH means a row matched the version filter, so the
    // form goes on to the patient PATCH.
    const QByteArray gravado = R"([{"id":900,"paciente_nome":"Beatriz Sousa","versao":4}])";
    const QString erro = "Erro ao alterar o nome do paciente. Tente novamente.";
    QTest::newRow("both written") << QList<int>{200, 200}
                                  << QList<QByteArray>{gravado, R"([{"id":72}])"}
                                  << QStringList{agendamento, paciente}
                                  << "Nome alterado com sucesso." << true;
    // The appointment is written first: a refused or stale one leaves the patient's name too.
    QTest::newRow("appointment refused")
        << QList<int>{500} << QList<QByteArray>{""} << QStringList{agendamento}
        << erro + "\nO servidor respondeu com o código 500." << false;
    // An empty array from the versioned PATCH means no row matched. The form then reads the
    // appointment, finds it at version 5, and reports it changed without touching the patient.
    QTest::newRow("appointment changed at another desk")
        << QList<int>{200, 200}
        << QList<QByteArray>{"[]", R"([{"id":900,"paciente_nome":"Bia S.","versao":5}])"}
        << QStringList{agendamento, leitura}
        << "Este agendamento foi alterado em outra estação. O que você digitou continua na tela; "
           "confira e salve de novo."
        << false;
    // The PATCH matches nothing and the read finds nothing, so the appointment counts as deleted
    // and the patient is not sent.
    QTest::newRow("appointment deleted at another desk")
        << QList<int>{200, 200} << QList<QByteArray>{"[]", "[]"}
        << QStringList{agendamento, leitura}
        << "Este agendamento foi apagado em outra estação; nada foi gravado." << false;
    // The appointment is written, but the patient PATCH gets 500, so the same error text as a
    // refused appointment is shown, with the status code added.
    QTest::newRow("patient refused") << QList<int>{200, 500} << QList<QByteArray>{gravado, ""}
                                     << QStringList{agendamento, paciente}
                                     << erro + "\nO servidor respondeu com o código 500." << false;
    // The patient's row names the version the search read, as the appointment's does.
    QTest::newRow("patient changed at another desk")
        << QList<int>{200, 200, 200}
        << QList<QByteArray>{gravado, "[]", R"([{"id":72,"nome":"Bia Souza","versao":9}])"}
        << QStringList{agendamento, paciente, leituraDoPaciente}
        << "Este paciente foi alterado em outra estação. O que você digitou continua na tela; "
           "confira e salve de novo."
        << false;
    // Both the patient PATCH and the read after it come back empty, so the message says the
    // patient was deleted.
    QTest::newRow("patient deleted meanwhile")
        << QList<int>{200, 200, 200} << QList<QByteArray>{gravado, "[]", "[]"}
        << QStringList{agendamento, paciente, leituraDoPaciente}
        << "Este paciente foi apagado em outra estação; nada foi gravado." << false;
}

void TestFrmAlterarNomePaciente::outcomes() {
    QFETCH(QList<int>, status);
    QFETCH(QList<QByteArray>, respostas);
    QFETCH(QStringList, pedidos);
    QFETCH(QString, mensagem);
    QFETCH(bool, fecha);
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText("Beatriz Sousa");
    // status and respostas must have equal sizes within a row, because index i takes one from
    // each.
    for (qsizetype i = 0; i < status.size(); ++i)
        server->answer(status[i], respostas[i]);
    Controle<QPushButton>(frm.get(), "Button1")->click();

    QStringList feitos;
    for (qsizetype i = 0; i < server->requests.size(); ++i)
        feitos << server->request(i).method + ' ' + server->request(i).target;
    QCOMPARE(feitos, pedidos);
    // Request 0 is the appointment PATCH in every row. Its body is checked with the " : " spacing
    // the form writes.
    QCOMPARE(server->request(0).body, R"({"paciente_nome" : "Beatriz Sousa"})");
    QCOMPARE(server->request(0).headers.value("prefer"), "return=representation");
    // The patient body is checked only in rows that reach the patient PATCH, which is then request
    // 1.
    if (pedidos.contains("PATCH /rest/v1/pacientes?id=eq.72&versao=eq.8"))
        QCOMPARE(server->request(1).body, R"({"nome" : "Beatriz Sousa"})");
    QCOMPARE(Dialogs::takeShown().last().text, mensagem);
    QCOMPARE(frm->isVisible(), !fecha);
    if (!fecha)
        QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNovoNome")->text(), "Beatriz Sousa");
}

void TestFrmAlterarNomePaciente::changedElsewhereThenRenamedAgain() {
    // Told, the user sees the name stored now and renames over the version read with it.
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText("Beatriz Sousa");
    // First save: the PATCH at version 3 matches nothing, and the read returns the appointment as
    // stored now, at version 5.
    server->answer(200, "[]");
    server->answer(200, R"([{"id":900,"paciente_nome":"Bia S.","versao":5}])");
    Controle<QPushButton>(frm.get(), "Button1")->click();
    Dialogs::takeShown();
    // edtNome now shows the stored name, not the one abrir passed in.
    QCOMPARE(Controle<QLineEdit>(frm.get(), "edtNome")->text(), "Bia S.");
    server->answer(200, R"([{"id":900,"versao":6}])");
    server->answer(200, R"([{"id":72}])");
    Controle<QPushButton>(frm.get(), "Button1")->click();
    // The third request, index 2, is the retry. It names version 5, taken from the read, not the 3
    // the form opened with.
    QCOMPARE(server->request(2).target,
             "/rest/v1/agendamentos?id=eq.900&versao=eq.5&deleted_at=is.null");
    QCOMPARE(Dialogs::takeShown().last().text, "Nome alterado com sucesso.");
    QVERIFY(!frm->isVisible());
}

void TestFrmAlterarNomePaciente::quotesAndBackslashesAreEscaped() {
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText(R"(Bia "B" \ Sousa)");
    server->answer(200, R"([{"id":900,"versao":4}])");
    server->answer(200, R"([{"id":72}])");
    Controle<QPushButton>(frm.get(), "Button1")->click();
    // In both bodies a quote becomes \" and a backslash becomes \\.
    QCOMPARE(server->request(0).body, R"({"paciente_nome" : "Bia \"B\" \\ Sousa"})");
    QCOMPARE(server->request(1).body, R"({"nome" : "Bia \"B\" \\ Sousa"})");
    QCOMPARE(Dialogs::takeShown().last().text, "Nome alterado com sucesso.");
}

void TestFrmAlterarNomePaciente::blankNameSendsNothing_data() {
    QTest::addColumn<QString>("nome");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    // This row holds only zero-width and non-breaking characters, and the form must count them as
    // blank just like ASCII spaces.
    QTest::newRow("zero-width and non-breaking spaces") << QString("\u200b\u200b\u00a0\u2060");
}

void TestFrmAlterarNomePaciente::blankNameSendsNothing() {
    QFETCH(QString, nome);
    auto frm = abrir();
    Controle<QLineEdit>(frm.get(), "edtNovoNome")->setText(nome);
    Controle<QPushButton>(frm.get(), "Button1")->click();
    // A blank name sends no request, shows exactly one dialog with the prompt, and leaves the form
    // open.
    QCOMPARE(server->requests.size(), 0);
    const QList<Dialogs::Shown> shown = Dialogs::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().text, "Favor inserir o nome do paciente.");
    QVERIFY(frm->isVisible());
}

VESMA_TEST_MAIN(TestFrmAlterarNomePaciente)

} // namespace tst_frmalterarnomepaciente

#include "tst_frmalterarnomepaciente.moc"
