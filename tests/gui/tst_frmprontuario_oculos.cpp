// The spectacles prescription of the record window against the stand-in: "Cartão" and "A5" store
// the record and print its refraction; the right eye's addition goes to the left eye on screen,
// and into the record only while the record is being changed.
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/report/report.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"
#include "views/prontuario/frmprontuario.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tst_frmprontuario_oculos {

// Each slot books and opens its own consultation through Abrir, which sets `agendamento` and
// `janela`. cleanup then destroys the window and drains printed outputs and dialogs, so every slot
// starts with none pending.
class TestFrmProntuarioOculos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void imprimeARefracao_data();
    void imprimeARefracao();
    void adicaoEscolhidaVaiParaOOlhoEsquerdo();
    void passarPelaAdicaoSoMostra();
    // Printed later, the prescription keeps its consultation's date.
    void imprimeADataDaConsulta_data();
    void imprimeADataDaConsulta();

private:
    // A consultation `dias` from today with the given record members, opened in the record
    // window.
    void Abrir(const QList<std::pair<const char*, QString>>& membros, int dias = 0);
    // Reads one column of the record of the consultation last opened, as text, with null read as
    // empty.
    QString Membro(const QString& coluna) const;
    // Focus on the control, then on the next one: what leaving it by the keyboard does.
    void Sair(QWidget* campo);

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TfrmProntuario> janela;
    QString tag, medico, agenda, paciente, agendamento;
    // Counts consultations booked so far. Each is booked one minute after the previous one,
    // starting at 08:01, so no two share a time on one day.
    int minutos = 0;
};

void TestFrmProntuarioOculos::initTestCase() {
    fixture = std::make_unique<StandInFixture>("oculos", "Dra Óculos", QStringList{"Médico"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // In test mode, printing is collected for TReport::takeOutputs as outputs, each with its
    // template name, kind and PDF path.
    TReport::setTestMode(true);
    // The program's own templates, where the program looks for them.
    QVERIFY(QDir(fixture->pasta()).mkpath("relatorios"));
    // QFile::copy does not overwrite an existing file, so a folder that already holds these
    // templates fails this check.
    for (const char* arquivo : {"oculos_cartao.lrf", "oculos_a5.lrf"})
        QVERIFY(QFile::copy(QStringLiteral(VESMA_SOURCE_DIR "/relatorios/") + arquivo,
                            fixture->pasta() + "/relatorios/" + arquivo));
    tag = fixture->tag;
    medico = fixture->userId;
    agenda = Rows::Agenda(db).nome("Óculos " + tag).userId(medico).insert();
    paciente = Rows::Paciente(db).nome("Rita Óculos " + tag).insert();
    QVERIFY(fixture->entrar());
    // The clock is fixed at 9:30 today in the clinic's zone. Consultation dates and the expected
    // printed dates are all derived from relogio::Agora, so they agree.
    relogio::Fixar(QDateTime(relogio::Agora().date(), QTime(9, 30), fusohorario::Zona()));
}

void TestFrmProntuarioOculos::cleanup() {
    // The window is destroyed first, so outputs and dialogs it leaves are drained here too. A slot
    // that leaves a dialog unread fails at the comparison below.
    janela.reset();
    TReport::takeOutputs();
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

// Turns test mode off before the fixture goes, reversing what initTestCase set up.
void TestFrmProntuarioOculos::cleanupTestCase() {
    TReport::setTestMode(false);
    fixture.reset();
}

void TestFrmProntuarioOculos::Abrir(const QList<std::pair<const char*, QString>>& membros,
                                    int dias) {
    // The date is `dias` from today, so -10 books ten days ago. The time adds one more minute per
    // call: the first call gives 08:01, the second 08:02.
    agendamento = Rows::Agendamento(db, agenda)
                      .pacienteId(paciente)
                      .pacienteNome("Rita Óculos " + tag)
                      .userId(medico)
                      .date(relogio::Agora().date().addDays(dias).toString("yyyy-MM-dd"))
                      .horario(QTime(8, 0).addSecs(60 * ++minutos).toString("hh:mm"))
                      .situacaoAtendimento("Em consulta")
                      .insert();
    // The record always carries the patient's name, then each (column, value) pair of `membros` in
    // the order given.
    auto linha = Rows::Prontuario(db, agendamento)
                     .pacienteId(paciente)
                     .agendaId(agenda)
                     .userId(medico)
                     .membro("paciente_nome", "Rita Óculos " + tag);
    for (const auto& [coluna, valor] : membros)
        (void)linha.membro(coluna, valor);
    (void)linha.insert();
    janela = std::make_unique<TfrmProntuario>();
    janela->AbrirProntuario(paciente.toInt(), agendamento.toInt());
    janela->show();
    // The window must be active, not just exposed, because the slots check keyboard focus. A
    // failed QVERIFY here returns only from Abrir, and the calling slot's own checks then fail.
    QVERIFY(QTest::qWaitForWindowActive(janela.get()));
}

QString TestFrmProntuarioOculos::Membro(const QString& coluna) const {
    // `coluna` goes into the SQL text as is, and the appointment goes as parameter $1. Only
    // literal column names from this file are passed in. The cast is there because scalar is
    // called from a const method.
    return const_cast<PgSession&>(db).scalar("select coalesce(" + coluna +
                                                 ", '') from prontuario where agendamento_id = $1",
                                             {agendamento});
}

// Tab moves focus along the window's tab order, so whatever the control does when it is left runs
// as it would for the doctor.
void TestFrmProntuarioOculos::Sair(QWidget* campo) {
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Tab);
}

// Button1 is the card and Button2 the A5 sheet. Each row names the template its print must use.
void TestFrmProntuarioOculos::imprimeARefracao_data() {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("modelo");
    QTest::newRow("a card") << "Button1"
                            << "relatorios/oculos_cartao.lrf";
    QTest::newRow("b A5") << "Button2"
                          << "relatorios/oculos_a5.lrf";
}

void TestFrmProntuarioOculos::imprimeARefracao() {
    QFETCH(QString, botao);
    QFETCH(QString, modelo);
    // The stored left sphere is -1,00, which is replaced on screen below.
    Abrir({{"esf_od", "-1,25"},
           {"cil_od", "-0,50"},
           {"eixo_od", "180"},
           {"adicao_od", "+2,00"},
           {"esf_oe", "-1,00"},
           {"cil_oe", "-0,75"},
           {"eixo_oe", "170"},
           {"adicao_oe", "+2,25"},
           {"oculos_obs", "Lentes multifocais."}});
    // Typed just before printing: stored and printed.
    auto* esfera = Controle<QLineEdit>(janela.get(), "edtEsfOE");
    // Selecting everything first makes the typing replace "-1,00" instead of appending to it.
    esfera->selectAll();
    QTest::keyClicks(esfera, "-1,50");
    auto* imprimir = Controle<QPushButton>(janela.get(), qPrintable(botao));
    QVERIFY(imprimir->isEnabled());
    // One click both stores the record and prints it, in that order.
    QTest::mouseClick(imprimir, Qt::LeftButton);

    // The value typed just before the click reached the database.
    QCOMPARE(Membro("esf_oe"), "-1,50");
    const QList<TReportOutput> saidas = TReport::takeOutputs();
    QCOMPARE(saidas.size(), 1);
    QCOMPARE(saidas.at(0).templateName, modelo);
    // The print goes to a preview, not straight to a printer.
    QCOMPARE(saidas.at(0).kind, TReportOutput::Kind::Preview);
    const QString texto = PdfText(saidas.at(0).pdfPath);
    // Every stored value must appear, plus the patient's name and the signed-in doctor's name.
    for (const QString& valor :
         {QString("Rita Óculos " + tag), QString("-1,25"), QString("-0,50"), QString("180"),
          QString("+2,00"), QString("-1,50"), QString("-0,75"), QString("170"), QString("+2,25"),
          QString("Lentes multifocais."), QString("Dra Óculos " + tag)})
        QVERIFY2(texto.contains(valor), qPrintable(valor + " not in:\n" + texto));
    // "-1,00" was only the old left sphere, and none of the expected values contain it. Finding it
    // would mean the print used the stored record, not what was on screen.
    QVERIFY(!texto.contains("-1,00"));
}

void TestFrmProntuarioOculos::adicaoEscolhidaVaiParaOOlhoEsquerdo() {
    // Both additions are stored as +1,50. The near acuity is stored for the right eye only.
    Abrir({{"adicao_od", "+1,50"}, {"adicao_oe", "+1,50"}, {"av_p_od", "J2"}});
    auto* direita = Controle<QComboBox>(janela.get(), "cbAdicaoOD");
    auto* esquerda = Controle<QComboBox>(janela.get(), "cbAdicaoOE");
    direita->setFocus();
    // The new right addition is chosen on screen, then left with Tab.
    direita->setCurrentIndex(direita->findText("+2,00"));
    QTest::keyClick(direita, Qt::Key_Tab);
    QCOMPARE(esquerda->currentText(), "+2,00");
    // The focus went on to the near acuity, and from there to the notes.
    auto* perto = Controle<QComboBox>(janela.get(), "cbAVPertoOD");
    // Tab skips the left addition, since it was filled by the copy, and lands on the right eye's
    // near acuity.
    QCOMPARE(QApplication::focusWidget(), perto);
    QTest::keyClick(perto, Qt::Key_Tab);
    // Leaving the right near acuity copies its J2 to the left eye, just as the addition was
    // copied.
    QCOMPARE(Controle<QComboBox>(janela.get(), "cbAVPertoOE")->currentText(), "J2");
    auto* notas = Controle<QComboBox>(janela.get(), "cbOculosObservacoes");
    // The notes box may hold focus itself or through a child editor inside it, so either one is
    // accepted.
    QVERIFY(QApplication::focusWidget() == notas ||
            notas->isAncestorOf(QApplication::focusWidget()));

    // The record was changed by the choices above, so storing it keeps both copies.
    QTest::mouseClick(Controle<QPushButton>(janela.get(), "Button2"), Qt::LeftButton);
    QCOMPARE(Membro("adicao_od"), "+2,00");
    QCOMPARE(Membro("adicao_oe"), "+2,00");
    QCOMPARE(Membro("av_p_oe"), "J2");
}

void TestFrmProntuarioOculos::passarPelaAdicaoSoMostra() {
    // No left addition is stored, and the anamnesis shows later whether storing kept the other
    // members as they were.
    Abrir({{"adicao_od", "+2,00"}, {"anamnese", "Sem queixas."}});
    auto* esquerda = Controle<QComboBox>(janela.get(), "cbAdicaoOE");
    QVERIFY(esquerda->currentText().isEmpty());
    Sair(Controle<QComboBox>(janela.get(), "cbAdicaoOD"));
    QCOMPARE(esquerda->currentText(), "+2,00");

    // Storing the record (as printing does) leaves the left eye as it was stored.
    QTest::mouseClick(Controle<QPushButton>(janela.get(), "Button1"), Qt::LeftButton);
    QCOMPARE(TReport::takeOutputs().size(), 1);
    // Leaving the right eye without changing the record only showed the copy. Storing left the
    // stored left addition empty.
    QCOMPARE(Membro("adicao_oe"), "");
    QCOMPARE(Membro("anamnese"), "Sem queixas.");

    // Once the record is being changed, leaving the right eye makes the copy the record's.
    auto* anamnese = Controle<QPlainTextEdit>(janela.get(), "dbAnamnese");
    anamnese->setFocus();
    // Typing in the anamnesis is what puts the record into being changed.
    QTest::keyClicks(anamnese, " Ve mal.");
    Sair(Controle<QComboBox>(janela.get(), "cbAdicaoOD"));
    QTest::mouseClick(Controle<QPushButton>(janela.get(), "Button1"), Qt::LeftButton);
    // The same leave, with the record now being changed, makes the copy part of what is stored.
    QCOMPARE(Membro("adicao_oe"), "+2,00");
}

void TestFrmProntuarioOculos::imprimeADataDaConsulta_data() {
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("formato");
    QTest::newRow("card") << "Button1"
                          << "dd/MM/yyyy";
    QTest::newRow("A5") << "Button2"
                        << "dd 'de' MMMM 'de' yyyy";
}

void TestFrmProntuarioOculos::imprimeADataDaConsulta() {
    QFETCH(QString, botao);
    QFETCH(QString, formato);
    // The consultation was ten days ago, while printing happens today.
    Abrir({{"esf_od", "-2,00"}}, -10);
    QTest::mouseClick(Controle<QPushButton>(janela.get(), qPrintable(botao)), Qt::LeftButton);
    const QList<TReportOutput> saidas = TReport::takeOutputs();
    QCOMPARE(saidas.size(), 1);
    // simplified collapses line breaks and runs of spaces, so a long date split across lines still
    // matches.
    const QString texto = PdfText(saidas.at(0).pdfPath).simplified();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString consulta = brasil.toString(relogio::Agora().date().addDays(-10), formato);
    QVERIFY2(texto.contains(consulta), qPrintable(consulta + " not in:\n" + texto));
    // Today's date in the same format must be absent, which shows the print did not use the day it
    // was printed.
    QVERIFY(!texto.contains(brasil.toString(relogio::Agora().date(), formato)));
}

VESMA_TEST_MAIN(TestFrmProntuarioOculos)

} // namespace tst_frmprontuario_oculos

#include "tst_frmprontuario_oculos.moc"
