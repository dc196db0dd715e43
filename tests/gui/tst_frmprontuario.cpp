// The record window against the stand-in, as the doctor uses it: what was typed is never lost to
// Esc or the close box, "Salvar" stores without moving the appointment on, and "Fazer exames" and
// "Concluir" act on the consultation the window was opened for, whichever one is shown.
#include "componentes/caixadenumero.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/questionwithcancel.h"
#include "platform/report/report.h"
#include "support/onnextmodal.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/segundaestacao.h"
#include "support/showntexts.h"
#include "support/standinfixture.h"
#include "views/prontuario/frmprescricao.h"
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

namespace tst_frmprontuario {

class TestFrmProntuarioGui : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void escEFecharNaoPerdemADigitacao();
    void salvarNaoMudaASituacao();
    void concluirAgeNaConsultaAberta();
    void motivoDoBloqueioNoRodape();
    // Reception moves the visit back a week at its desk: the record's deadline is the back end's,
    // counted from the date the record was opened with, so the doctor still writes it.
    void consultaMovidaPelaRecepcao();
    // "Prescrição" saves the record first: with nothing typed it sends nothing, so the record
    // open at the doctor's other computer saves after it without being told it changed.
    void prescricaoSemNadaDigitadoNaoGrava();
    // Enter in a refraction box goes on to the next box; it prints nothing.
    void enterNaRefracaoVaiAoProximo();
    // A name typed as markup is shown as typed in the header, not as a red bold warning.
    void nomeComMarcacaoComoDigitado();
    // The pre-exam desk records the pressure while the doctor writes: the doctor's save is told
    // what the pre-exam changed. Last: the patient's chart then holds a pressure.
    void preExameGravadoNoMeioDaConsulta();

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
    // Said in the footer, on the clinic's clock, with no box to close.
    QCOMPARE(janela->findChild<QLabel*>("lblGravado")->text(), "Gravado às 10:30");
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

    // A visit whose pre-exam has not been made has no record yet: the footer says what to do.
    const QString semPreExame = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .pacienteNome("Rui Registro " + fixture->tag)
                                    .userId(medico)
                                    .date(relogio::Agora().date().toString("yyyy-MM-dd"))
                                    .horario("11:10")
                                    .situacaoAtendimento("Marcado")
                                    .insert();
    janela = Abrir(semPreExame);
    QCOMPARE(janela->findChild<QLabel*>("lblBloqueio")->text(),
             "Consulta sem pré-exame: o prontuário ainda não foi aberto. Marque a chegada (Na "
             "recepção) e registre o pré-exame para abrir o prontuário.");
    QVERIFY(!janela->findChild<QPushButton*>("btnSalvar")->isVisible());
    janela->close();
}

void TestFrmProntuarioGui::consultaMovidaPelaRecepcao() {
    const QString agendamento = Consulta("11:20", medico);
    const TSegundaEstacao recepcao(QStringList{"Recepção"});
    recepcao.Altera("agendamentos", agendamento.toLongLong(),
                    QString(R"({"date":"%1"})")
                        .arg(relogio::Agora().date().addDays(-7).toString("yyyy-MM-dd")));
    auto janela = Abrir(agendamento);
    QCOMPARE(janela->findChild<QLabel*>("lblBloqueio")->text(), "");
    auto* anamnese = janela->findChild<QPlainTextEdit*>("dbAnamnese");
    QVERIFY(!anamnese->isReadOnly());
    anamnese->setFocus();
    QTest::keyClicks(anamnese, "Dor nos olhos");
    QTest::mouseClick(janela->findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    QCOMPARE(Anamnese(agendamento), "Dor nos olhos");
    janela->close();
    QVERIFY(!janela->isVisible());
}

void TestFrmProntuarioGui::prescricaoSemNadaDigitadoNaoGrava() {
    const QString agendamento = Consulta("11:40", medico);
    const QString versao = "select versao from prontuario where agendamento_id = $1";
    const QString lida = db.scalar(versao, {agendamento});
    auto outra = Abrir(agendamento);
    auto janela = Abrir(agendamento);
    bool prescricao = false;
    OnNextModal<TfrmPrescricao>([&](TfrmPrescricao* p) {
        prescricao = true;
        p->reject();
    });
    QTest::mouseClick(janela->findChild<QPushButton*>("Panel1"), Qt::LeftButton);
    QVERIFY(prescricao);
    QCOMPARE(db.scalar(versao, {agendamento}), lida);

    auto* anamnese = outra->findChild<QPlainTextEdit*>("dbAnamnese");
    anamnese->setPlainText("Escrito na outra sala");
    QTest::mouseClick(outra->findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    QCOMPARE(Anamnese(agendamento), "Escrito na outra sala");
    janela->close();
    outra->close();
}

void TestFrmProntuarioGui::preExameGravadoNoMeioDaConsulta() {
    const QString agendamento = Consulta("11:50", medico);
    auto janela = Abrir(agendamento);
    const TSegundaEstacao preExame(QStringList{"Pré exame"});
    preExame.Altera("prontuario",
                    db.scalar("select id from prontuario where agendamento_id = $1", {agendamento})
                        .toLongLong(),
                    R"({"tonometria_od":"18"})");
    janela->findChild<QPlainTextEdit*>("dbAnamnese")->setPlainText("Dor de cabeça");
    QTest::mouseClick(janela->findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Este prontuário foi alterado em outra estação. Gravado agora: "
                            "Tonometria OD: 18. O que você digitou continua na tela; confira e "
                            "salve de novo."});
    Dialogs::takeShown();
    QCOMPARE(janela->findChild<TCaixaDeNumero*>("edtTonometriaOD")->texto(), "18");
    QCOMPARE(janela->findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(), "Dor de cabeça");
    QTest::mouseClick(janela->findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    QCOMPARE(db.scalar("select anamnese || ' ' || tonometria_od from prontuario where "
                       "agendamento_id = $1",
                       {agendamento}),
             "Dor de cabeça 18");
    janela->close();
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
    // An earlier consultation by an account whose sign-up named it in markup.
    const QString marcado = R"(<font color="red">ALÉRGICA A DIPIRONA</font> Dr )" + fixture->tag;
    const QString autor = db.createUser(marcado, {"Médico"});
    const QString anterior = Rows::Agendamento(db, agenda)
                                 .pacienteId(outra)
                                 .pacienteNome(nome)
                                 .userId(autor)
                                 .date(relogio::Agora().date().addDays(-7).toString("yyyy-MM-dd"))
                                 .horario("09:00")
                                 .situacaoAtendimento("Liberado")
                                 .insert();
    Rows::Prontuario(db, anterior).pacienteId(outra).agendaId(agenda).userId(autor).insert();
    auto janela = std::make_unique<TfrmProntuario>();
    janela->AbrirProntuario(outra.toInt(), agendamento.toInt());
    janela->show();
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    auto* rotulo = janela->findChild<QLabel*>("dbPacienteNome");
    QCOMPARE(rotulo->text(), nome);
    // As wide as the whole text: the tags are drawn, not read.
    QVERIFY(rotulo->sizeHint().width() >= QFontMetrics(rotulo->font()).horizontalAdvance(nome));
    // The consultation's title bar shows its author's name as typed too.
    QLabel* titulo = nullptr;
    for (QLabel* t : janela->findChildren<QLabel*>("pnlData"))
        if (t->text().contains(marcado))
            titulo = t;
    QVERIFY(titulo);
    QVERIFY(titulo->sizeHint().width() >=
            QFontMetrics(titulo->font()).horizontalAdvance(titulo->text()));
}

VESMA_TEST_MAIN(TestFrmProntuarioGui)

} // namespace tst_frmprontuario

#include "tst_frmprontuario.moc"
