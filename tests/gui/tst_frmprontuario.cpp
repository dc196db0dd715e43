// The record window against the stand-in, as the doctor uses it: what was typed is never lost to
// Esc or the close box, "Salvar" stores without moving the appointment on, and "Fazer exames" and
// "Concluir" act on the consultation the window was opened for, whichever one is shown.
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/questionwithcancel.h"
#include "platform/report/report.h"
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/prontuario/frmprontuario.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

#include <memory>

class TestFrmProntuarioGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void escEFecharNaoPerdemADigitacao();
    void salvarNaoMudaASituacao();
    void concluirAgeNaConsultaAberta();
    void motivoDoBloqueioNoRodape();
    // Enter in a refraction box goes on to the next box; it prints nothing.
    void enterNaRefracaoVaiAoProximo();
    // A name typed as markup is shown as typed in the header, not as a red bold warning.
    void nomeComMarcacaoComoDigitado();

private:
    // An appointment of the patient today at `horario`, with a record of `dono`'s.
    QString Consulta(const QString& horario, const QString& dono);
    std::unique_ptr<TfrmProntuario> Abrir(const QString& agendamento);
    QString Anamnese(const QString& agendamento);
    QString Situacao(const QString& agendamento);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString medico, agenda, paciente;
};

void TestFrmProntuarioGui::initTestCase() {
    fixture = std::make_unique<StandInFixture>("prontuario", "Dra Registro", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    medico = fixture->userId;
    agenda = Rows::Agenda(db).nome("Registro " + fixture->tag).userId(medico).insert();
    paciente = Rows::Paciente(db).nome("Rui Registro " + fixture->tag).insert();
    QVERIFY(fixture->entrar());
    relogio::Fixar(QDateTime(relogio::Agora().date(), QTime(10, 30), fusohorario::Zona()));
}

void TestFrmProntuarioGui::cleanup() {
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

QString TestFrmProntuarioGui::Consulta(const QString& horario, const QString& dono) {
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .pacienteNome("Rui Registro " + fixture->tag)
                                    .userId(medico)
                                    .date(relogio::Agora().date().toString("yyyy-MM-dd"))
                                    .horario(horario)
                                    .situacaoAtendimento("Em consulta")
                                    .insert();
    Rows::Prontuario(db, agendamento).pacienteId(paciente).agendaId(agenda).userId(dono).insert();
    return agendamento;
}

std::unique_ptr<TfrmProntuario> TestFrmProntuarioGui::Abrir(const QString& agendamento) {
    auto janela = std::make_unique<TfrmProntuario>();
    janela->AbrirProntuario(paciente.toInt(), agendamento.toInt());
    janela->show();
    if (!QTest::qWaitForWindowExposed(janela.get()))
        qFatal("the record window did not show");
    return janela;
}

QString TestFrmProntuarioGui::Anamnese(const QString& agendamento) {
    return db.scalar("select coalesce(anamnese, '') from prontuario where agendamento_id = $1",
                     {agendamento});
}

QString TestFrmProntuarioGui::Situacao(const QString& agendamento) {
    return db.scalar("select situacao_atendimento from agendamentos where id = $1", {agendamento});
}

void TestFrmProntuarioGui::escEFecharNaoPerdemADigitacao() {
    const QString agendamento = Consulta("08:00", medico);
    auto janela = Abrir(agendamento);
    auto* anamnese = janela->findChild<QPlainTextEdit*>("dbAnamnese");
    anamnese->setFocus();
    QTest::keyClicks(anamnese, "Dor ocular");
    QTest::keyClick(anamnese, Qt::Key_Escape);
    QVERIFY(janela->isVisible());
    QCOMPARE(Dialogs::takeShown().size(), 0);

    // The close box asks; "Cancelar" stays with what was typed.
    Dialogs::setNextAnswer(Dialogs::Answer::Cancel);
    janela->close();
    QCOMPARE(Dialogs::takeShown().value(0).text, "Gravar as alterações antes de sair?");
    QVERIFY(janela->isVisible());
    QCOMPARE(anamnese->toPlainText(), "Dor ocular");
    // "Sim" with the back end out of reach (nothing listens where it was): said, and the window
    // stays with what was typed.
    const QString noAr = signinstate::CONFIG_URL;
    {
        QTcpServer fechado;
        QVERIFY(fechado.listen(QHostAddress::LocalHost));
        signinstate::CONFIG_URL = QString("http://127.0.0.1:%1").arg(fechado.serverPort());
    }
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    janela->close();
    signinstate::CONFIG_URL = noAr;
    const QList<QString> avisos = ShownTexts(Dialogs::Kind::Warning);
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].startsWith("Não foi possível gravar o prontuário.\n"),
             qPrintable(avisos[0]));
    Dialogs::takeShown();
    QVERIFY(janela->isVisible());
    QCOMPARE(anamnese->toPlainText(), "Dor ocular");
    QCOMPARE(Anamnese(agendamento), "");
    // "Sim" stores it, then closes.
    Dialogs::setNextAnswer(Dialogs::Answer::Yes);
    janela->close();
    Dialogs::takeShown();
    QVERIFY(!janela->isVisible());
    QCOMPARE(Anamnese(agendamento), "Dor ocular");

    // "Não" drops it.
    janela = Abrir(agendamento);
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Descartado");
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    janela->close();
    QCOMPARE(Dialogs::takeShown().size(), 1);
    QVERIFY(!janela->isVisible());
    QCOMPARE(Anamnese(agendamento), "Dor ocular");
}

void TestFrmProntuarioGui::salvarNaoMudaASituacao() {
    const QString agendamento = Consulta("08:15", medico);
    auto janela = Abrir(agendamento);
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Guardado sem concluir");
    QTest::mouseClick(janela->findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    QCOMPARE(Anamnese(agendamento), "Guardado sem concluir");
    QCOMPARE(Situacao(agendamento), "Em consulta");
    // Stored: closing has nothing to ask.
    janela->close();
    QVERIFY(!janela->isVisible());
}

void TestFrmProntuarioGui::concluirAgeNaConsultaAberta() {
    const QString cedo = Consulta("09:00", medico);
    const QString aberta = Consulta("09:40", medico);
    auto janela = Abrir(aberta);
    // Two consultations of one day: their panels tell them apart by the time.
    QStringList titulos;
    for (const QLabel* titulo : janela->findChildren<QLabel*>("pnlData"))
        titulos << titulo->text();
    QVERIFY2(titulos.filter(relogio::Agora().date().toString("dd.MM.yyyy") + " 09:40").size() == 1,
             qPrintable(titulos.join('|')));
    QLabel* painelCedo = nullptr;
    for (QLabel* titulo : janela->findChildren<QLabel*>("pnlData"))
        if (titulo->text().contains(" 09:00 "))
            painelCedo = titulo;
    QVERIFY(painelCedo);
    janela->SelecionarConsultaClick(painelCedo);
    auto* concluir = janela->findChild<QPushButton*>("btnConcluir");
    QVERIFY(concluir->isVisible());
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Na consulta das nove");
    QTest::mouseClick(concluir, Qt::LeftButton);
    QVERIFY(!janela->isVisible());
    QCOMPARE(Situacao(aberta), "Liberado");
    QCOMPARE(Situacao(cedo), "Em consulta");
    // What was typed into the other consultation was stored with it, not lost.
    QCOMPARE(Anamnese(cedo), "Na consulta das nove");
}

void TestFrmProntuarioGui::motivoDoBloqueioNoRodape() {
    const QString outro = db.createUser("Dr Vizinho " + fixture->tag, {"Médico"});
    auto janela = Abrir(Consulta("11:00", outro));
    QCOMPARE(janela->findChild<QLabel*>("lblBloqueio")->text(),
             "Prontuário de Dr Vizinho " + fixture->tag + ".");
    QVERIFY(!janela->findChild<QPushButton*>("btnSalvar")->isVisible());
    QVERIFY(janela->findChild<QPushButton*>("btnFechar")->isVisible());
    janela->close();
    QVERIFY(!janela->isVisible());
}

void TestFrmProntuarioGui::enterNaRefracaoVaiAoProximo() {
    TReport::setTestMode(true);
    auto janela = Abrir(Consulta("11:30", medico));
    janela->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
    auto* esfera = janela->findChild<QLineEdit*>("edtEsfOD");
    esfera->setFocus();
    QTest::keyClicks(esfera, "-1,00");
    QTest::keyClick(esfera, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), janela->findChild<QLineEdit*>("edtCilOD"));
    QVERIFY(TReport::takeOutputs().isEmpty());
    // No pressure stored yet: the chart shows no dates.
    auto* grafico = janela->findChild<QChartView*>("chartTonometria");
    QVERIFY(!grafico->chart()->axes(Qt::Horizontal).value(0)->labelsVisible());
    Dialogs::setNextAnswer(Dialogs::Answer::No);
    janela->close();
    Dialogs::takeShown();
    TReport::setTestMode(false);
}

void TestFrmProntuarioGui::nomeComMarcacaoComoDigitado() {
    const QString nome =
        R"(<b><font color="red">ALÉRGICA A DIPIRONA</font></b> Maria )" + fixture->tag;
    const QString outra = Rows::Paciente(db).nome(nome).insert();
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(outra)
                                    .pacienteNome(nome)
                                    .userId(medico)
                                    .date(relogio::Agora().date().toString("yyyy-MM-dd"))
                                    .horario("11:00")
                                    .situacaoAtendimento("Em consulta")
                                    .insert();
    Rows::Prontuario(db, agendamento).pacienteId(outra).agendaId(agenda).userId(medico).insert();
    auto janela = std::make_unique<TfrmProntuario>();
    janela->AbrirProntuario(outra.toInt(), agendamento.toInt());
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    auto* rotulo = janela->findChild<QLabel*>("dbPacienteNome");
    QCOMPARE(rotulo->text(), nome);
    // As wide as the whole text: the tags are drawn, not read.
    QVERIFY(rotulo->sizeHint().width() >= QFontMetrics(rotulo->font()).horizontalAdvance(nome));
}

QTEST_MAIN(TestFrmProntuarioGui)
#include "tst_frmprontuario.moc"
