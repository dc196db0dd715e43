// A consultation from the pre-exam to its end, against the stand-in: the pre-exam makes the
// record row once and stores the pressures, the doctor writes the record and concludes it, and
// the record stays the doctor's and whole.
#include "componentes/caixadenumero.h"
#include "componentes/combocheckbox.h"
#include "componentes/gradedodia.h"
#include "core/filtros.h"
#include "core/getresterror.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "shell/quadroagendas.h"
#include "support/cliques.h"
#include "support/controle.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/exames/examescontroller.h"
#include "views/exames/paineisdeexames.h"
#include "views/preexames/tabpreexame.h"
#include "views/prontuario/frmprontuario.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tst_atendimentoflow {

// The slots run in the order declared and share one agenda, patient and booking, so each test
// builds on what the one before stored: the first stores pressures 15 and 17, the second concludes
// with an anamnesis starting "Vê", and the fourth leaves the right eye at 21 for the fifth to
// check.
class TestAtendimentoFlow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void preExameCriaALinhaUmaVezEGuardaAsPressoes();
    void medicoConcluiEOProntuarioVoltaInteiro();
    void outroUsuarioAbreBloqueado();
    void mudancaPorBaixoNaoEGravada();
    void outroDiaEscondeOPaciente();

private:
    // The pre-exam page over the day's appointments of the test's agenda.
    void AbrirPreExame();
    // The grid row whose column 6 holds this run's tag, or -1 if no row does; row 0 is skipped as
    // the header.
    int LinhaDoPaciente() const;
    // One column of this booking's record row, as text, with "(null)" for a NULL so that it never
    // reads the same as an empty value.
    QString Valor(const QString& coluna);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TQuadroAgendas> quadro;
    // Declared before exames, which takes it by reference, so it is constructed first and
    // destroyed last.
    TExamesController controller;
    TPaineisDeExames exames{controller};
    // Built by the first test and kept for the later ones, which click its grid again without
    // reopening it.
    std::unique_ptr<TTabPreExame> pagina;
    QString tag, medico, agenda, paciente, agendamento;
};

void TestAtendimentoFlow::initTestCase() {
    fixture = std::make_unique<StandInFixture>("medica", "Dra Fluxo", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    tag = fixture->tag;
    medico = fixture->userId;
    // The agenda belongs to the signed-in doctor, so the record the pre-exam creates carries her
    // id.
    agenda = Rows::Agenda(db).nome("Fluxo " + tag).userId(medico).insert();
    // The quotes in the name check that it comes back unchanged on the pre-exam label.
    paciente =
        Rows::Paciente(db).nome("Rita \"Fluxo\" " + tag).dataNascimento("1980-03-06").insert();
    // Today at 09:00 in "Recepção", one of the situations the pre-exam filter ticks by default.
    agendamento = Rows::Agendamento(db, agenda)
                      .pacienteId(paciente)
                      .pacienteNome("Rita \"Fluxo\" " + tag)
                      .userId(medico)
                      .date(relogio::Agora().date().toString("yyyy-MM-dd"))
                      .horario("09:00")
                      .situacaoAtendimento("Recepção")
                      .insert();
    QVERIFY(fixture->entrar());
    QCOMPARE(signinstate::USER_ID, medico);
    // The clock is fixed at 09:07 today, in the platform's zone, so the time stamped on the
    // tonometry reads "09:07".
    relogio::Fixar(QDateTime(relogio::Agora().date(), QTime(9, 7), fusohorario::Zona()));
}

void TestAtendimentoFlow::cleanupTestCase() {
    pagina.reset();
    quadro.reset();
    // Every test must take the dialogs it caused; any left over fails here.
    QCOMPARE(Dialogs::takeShown().size(), 0);
    // The fixture goes last, after the widgets that were working under its session.
    fixture.reset();
}

QString TestAtendimentoFlow::Valor(const QString& coluna) {
    // The ::text cast returns numbers and times in the database's own form, e.g. a time of 14:30
    // reads "14:30:00".
    return db.scalar("select coalesce(" + coluna +
                         "::text, '(null)') from prontuario where agendamento_id = $1",
                     {agendamento});
}

void TestAtendimentoFlow::AbrirPreExame() {
    // Set before the board is built, so that GetAgendamentos reads with only this agenda in the
    // filter.
    filtros::Filtros.AgendasExibidas = "(" + agenda + ")";
    quadro = std::make_unique<TQuadroAgendas>();
    QVERIFY(quadro->GetAgendamentos(relogio::Agora().date()));
    // The day callback ignores its flag and always returns the fixed clock's date.
    pagina = std::make_unique<TTabPreExame>(
        Controle<TMemoryTable>(quadro, "mAgendamentos"),
        [](bool) { return relogio::Agora().date(); }, QPixmap(), exames);
    pagina->resize(1200, 700);
    pagina->show();
    QVERIFY(QTest::qWaitForWindowExposed(pagina.get()));
    pagina->AbrirPreExames();
}

int TestAtendimentoFlow::LinhaDoPaciente() const {
    const auto* grade = pagina->findChild<TGradeDoDia*>("KGridPreExames");
    for (int row = 1; row < grade->rowCount(); ++row)
        if (grade->Cells(6, row).contains(tag))
            return row;
    return -1;
}

void TestAtendimentoFlow::preExameCriaALinhaUmaVezEGuardaAsPressoes() {
    AbrirPreExame();
    const auto* filtro = pagina->findChild<TComboCheckBox*>("ckPreExamesSituacaoAtendimento");
    QCOMPARE(filtro->CheckedItems(),
             (QStringList{"Recepção", "Pré consulta", "Em consulta", "Exames"}));
    const int linha = LinhaDoPaciente();
    QVERIFY(linha > 0);
    QVERIFY(!pagina->findChild<QPushButton*>("btnPreExameSalvar")->isEnabled());

    // Two clicks on the same patient still leave exactly one record row, as the count below
    // checks.
    for (int vez = 0; vez < 2; ++vez)
        pagina->KGridPreExamesMouseClickCell(6, linha);
    QCOMPARE(db.scalar("select count(*) from prontuario where agendamento_id = $1", {agendamento}),
             "1");
    QCOMPARE(Valor("user_id"), medico);
    QCOMPARE(pagina->findChild<QLabel*>("lblPreExameNome")->text(), "Rita \"Fluxo\" " + tag);

    auto* od = pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd");
    auto* horario = pagina->findChild<QLineEdit*>("edtPreExameTonometriaHorario");
    auto* salvar = pagina->findChild<QPushButton*>("btnPreExameSalvar");
    QVERIFY(salvar->isEnabled());
    // A pressure that is no whole number of mmHg is said when its box is left, and "Salvar"
    // sends nothing.
    DigitarNaCaixa(od, "abc");
    QTest::mouseClick(salvar, Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message), QList<QString>{"Valor inválido: abc"});
    // Clears the message, so the check in cleanupTestCase still finds nothing shown.
    Dialogs::takeShown();
    QCOMPARE(Valor("tonometria_od"), "(null)");
    // The nurse types both eyes; leaving the left eye stamps the time, which she types over.
    DigitarNaCaixa(od, "15");
    // Tab moves from the right eye to the left; the next Tab leaves the left eye and stamps the
    // time.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "17");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(horario->hasFocus());
    // The stamped time comes back selected, so typing "1430" replaces it and the field's format
    // shows "14:30".
    QCOMPARE(horario->text(), "09:07");
    QCOMPARE(horario->selectedText(), "09:07");
    QTest::keyClicks(horario, "1430");
    QCOMPARE(horario->text(), "14:30");
    QTest::mouseClick(salvar, Qt::LeftButton);
    QCOMPARE(Valor("tonometria_od"), "15");
    QCOMPARE(Valor("tonometria_oe"), "17");
    QCOMPARE(Valor("tonometria_horario"), "14:30:00");
}

void TestAtendimentoFlow::medicoConcluiEOProntuarioVoltaInteiro() {
    // Quotes, a backslash and a newline check that the anamnesis is stored and read back
    // unchanged.
    const QString texto = "Vê \"mal\" \\ de perto\nhá um ano";
    {
        TfrmProntuario janela;
        janela.AbrirProntuario(paciente.toInt(), agendamento.toInt());
        QVERIFY(janela.findChild<QPushButton*>("btnConcluir")->isVisibleTo(&janela));
        QCOMPARE(janela.findChild<TCaixaDeNumero*>("edtTonometriaOD")->texto(), "15");
        janela.findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText(texto);
        janela.findChild<QPushButton*>("btnConcluir")->click();
        QCOMPARE(janela.result(), int(QDialog::Accepted));
    }
    // Concluding moves the booking to "Liberado".
    QCOMPARE(
        db.scalar("select situacao_atendimento from agendamentos where id = $1", {agendamento}),
        "Liberado");
    TfrmProntuario janela;
    janela.AbrirProntuario(paciente.toInt(), agendamento.toInt());
    QCOMPARE(janela.findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(), texto);
    QCOMPARE(janela.findChild<TCaixaDeNumero*>("edtTonometriaOE")->texto(), "17");
}

void TestAtendimentoFlow::outroUsuarioAbreBloqueado() {
    const QString eu = signinstate::USER_ID;
    // Another user opens the record; the doctor's id is restored right after, so the later tests
    // run as her again.
    signinstate::USER_ID = db.createUser("Admin " + tag, {"Admin"});
    TfrmProntuario janela;
    janela.AbrirProntuario(paciente.toInt(), agendamento.toInt());
    signinstate::USER_ID = eu;
    QVERIFY(janela.findChild<QPushButton*>("btnFechar")->isVisibleTo(&janela));
    QVERIFY(!janela.findChild<QPushButton*>("btnConcluir")->isVisibleTo(&janela));
    QVERIFY(janela.findChild<QPlainTextEdit*>("dbAnamnese")->isReadOnly());
}

void TestAtendimentoFlow::mudancaPorBaixoNaoEGravada() {
    TfrmProntuario janela;
    janela.AbrirProntuario(paciente.toInt(), agendamento.toInt());
    janela.findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Escrito na consulta.");
    // The pre-exam, having read the row again as it stands now, stores new pressures meanwhile.
    pagina->KGridPreExamesMouseClickCell(6, LinhaDoPaciente());
    auto* od = pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd");
    DigitarNaCaixa(od, "21");
    // The box takes its value when it loses focus, so that event is sent directly rather than
    // moving focus between windows.
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(od, &saida);
    pagina->findChild<QPushButton*>("btnPreExameSalvar")->click();
    QCOMPARE(Dialogs::takeShown().size(), 0);
    // Concluding over the changed row is refused with one message: the window is rejected, its
    // text stays, and the database keeps the pre-exam's 21 with the earlier anamnesis.
    janela.findChild<QPushButton*>("btnConcluir")->click();
    const auto mostradas = Dialogs::takeShown();
    QCOMPARE(mostradas.size(), 1);
    QVERIFY(mostradas[0].text.startsWith("Este prontuário foi alterado em outra estação."));
    QCOMPARE(janela.result(), int(QDialog::Rejected));
    QCOMPARE(janela.findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(),
             "Escrito na consulta.");
    QCOMPARE(Valor("tonometria_od"), "21");
    QVERIFY(Valor("anamnese").startsWith("Vê"));
    // The pre-exam's pressure shows as stored; concluded again, both are kept.
    QCOMPARE(janela.findChild<TCaixaDeNumero*>("edtTonometriaOD")->texto(), "21");
    janela.findChild<QPushButton*>("btnConcluir")->click();
    QCOMPARE(Dialogs::takeShown().size(), 0);
    QCOMPARE(janela.result(), int(QDialog::Accepted));
    QCOMPARE(Valor("tonometria_od"), "21");
    QCOMPARE(Valor("anamnese"), "Escrito na consulta.");
}

// Another day on the calendar: the patient of the day before goes, once the measurements typed
// and not stored are saved or given up; cancelling keeps them on screen.
void TestAtendimentoFlow::outroDiaEscondeOPaciente() {
    pagina->KGridPreExamesMouseClickCell(6, LinhaDoPaciente());
    auto* detalhes = pagina->findChild<QWidget*>("pnlPreExameDetalhes");
    QVERIFY(detalhes->isVisible());
    auto* od = pagina->findChild<TCaixaDeNumero*>("edtPreExameTonometriaOd");
    // An unsaved 9 typed over the stored 21, so changing day has something to ask about.
    DigitarNaCaixa(od, "9");
    QFocusEvent saida(QEvent::FocusOut);
    QCoreApplication::sendEvent(od, &saida);
    const QString digitado = od->text();
    pagina->DiaTrocado(); // cancelled
    QVERIFY(detalhes->isVisible());
    QCOMPARE(od->text(), digitado);
    // Answering no gives up the 9, so the stored right eye stays 21; each of the two questions
    // asked names the patient's measurements.
    Dialogs::setNextAnswer(false);
    pagina->DiaTrocado();
    QVERIFY(!detalhes->isVisible());
    QCOMPARE(Valor("tonometria_od"), "21");
    const auto perguntas = Dialogs::takeShown();
    QCOMPARE(perguntas.size(), 2);
    for (const auto& pergunta : perguntas)
        QVERIFY(pergunta.text.startsWith("Gravar as medidas de "));
    // Nothing typed: the panel goes without a question.
    pagina->KGridPreExamesMouseClickCell(6, LinhaDoPaciente());
    QVERIFY(detalhes->isVisible());
    pagina->DiaTrocado();
    QVERIFY(!detalhes->isVisible());
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

VESMA_TEST_MAIN(TestAtendimentoFlow)

} // namespace tst_atendimentoflow

#include "tst_atendimentoflow.moc"
