// A patient's earlier visits against the demo clinic, as the doctor meets them: the details
// button of the attendance list and the consultation list of the record window.
#include "componentes/gradedodia.h"
#include "core/filtros.h"
#include "core/getresterror.h"
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "shell/quadroagendas.h"
#include "support/controle.h"
#include "support/demobackend.h"
#include "support/programadetestes.h"
#include "support/standinfixture.h"
#include "views/atendimentos/atendimentos.h"
#include "views/atendimentos/tabatendimentos.h"
#include "views/exames/examescontroller.h"
#include "views/maindm.h"
#include "views/prontuario/frmprontuario.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace tst_consultasanteriores {

namespace {

// Tests what the doctor sees of a patient's earlier visits on the demo back end, in two places.
// The first is the attendance page's details button, which fills the shared data module's list of
// text boxes and stacks them in a scroll box, newest first. The second is the record window, which
// lays out one panel per visit, each with a title, a summary and selection colours. initTestCase
// must run first: it starts the demo back end, signs in, and builds the data module and the global
// TMain_DM that both tests read. It also finds José's id and today's booking on the agenda with
// ordem 1.
const QColor Fundo(0xfd, 0xfd, 0xfd);
// The dark fill of the selected title and its panel. Fundo is the fill of unselected panels, the
// base of every summary and the text colour of the selected title.
const QColor SelecaoEscura(0x3e, 0x3e, 0x3e);

// Today's date shifted by `dias` days, printed in `formato`; for example, Dia(-200, "dd/MM/yyyy")
// is the date of the visit 200 days back as the details titles print it.
QString Dia(int dias, const char* formato) {
    return relogio::Agora().date().addDays(dias).toString(formato);
}

} // namespace

class TestConsultasAnteriores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void detalhesMostramAsVisitasDaMaisNovaAMaisAntiga();
    void paineisDoProntuarioEOTerceiroSelecionado();

private:
    // One value the demo back end returns for `sql`, as text; initTestCase treats an empty result
    // as not found.
    QString banco(const QString& sql) const { return demo->scalar(sql); }

    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandInFixture> fixture;
    QString jose;
    QString consultaDeHoje;
};

void TestConsultasAnteriores::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    fixture = std::make_unique<StandInFixture>(*demo, "medico");
    QVERIFY(fixture->entrar());
    fixture->criarDM();
    // The details button fills this module's RichMemoProntuarios, so the module must exist before
    // either test; cleanupTestCase deletes it by hand.
    maindm::Main_DM = new TMain_DM(qApp);
    jose = banco("select id from pacientes where nome = 'José Carlos Souza'");
    // Today's booking of José on the agenda with ordem 1; the record window is opened on it.
    consultaDeHoje = banco("select g.id from agendamentos g join agendas a on a.id = g.agenda_id "
                           "where g.paciente_id = " +
                           jose + " and g.date = current_date and a.ordem = 1");
    QVERIFY(!jose.isEmpty() && !consultaDeHoje.isEmpty());
}

void TestConsultasAnteriores::cleanupTestCase() {
    // Undone in the reverse order of initTestCase.
    delete maindm::Main_DM;
    fixture.reset();
    demo.reset();
}

void TestConsultasAnteriores::detalhesMostramAsVisitasDaMaisNovaAMaisAntiga() {
    // The board reads only the agendas this filter names, so the filter is set before the board is
    // built and read.
    filtros::Filtros.AgendasExibidas = "(1)";
    TQuadroAgendas quadro;
    QVERIFY(quadro.GetAgendamentos(relogio::Agora().date()));
    QVERIFY(quadro.GetAgendas(relogio::Agora().date()));
    const TExamesController exames;
    // The page takes the board's two tables as its bookings and agendas, so both are loaded first;
    // its date source answers today whatever flag it gets.
    TTabAtendimentos pagina(
        Controle<TMemoryTable>(quadro, "mAgendamentos"), Controle<TMemoryTable>(quadro, "mAgendas"),
        [](bool) { return relogio::Agora().date(); }, QPixmap(), exames);
    pagina.resize(1200, 700);
    pagina.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pagina));
    pagina.AbrirAtendimentos();
    const auto* grade = pagina.findChild<TGradeDoDia*>("KGridAtendimentos");
    // Row 0 is the header, so the search starts at 1; stopping at rowCount means José is not on
    // the board.
    int linha = 1;
    while (linha < grade->rowCount() && grade->Cells(ColNome1, linha) != "José Carlos Souza")
        ++linha;
    QVERIFY(linha < grade->rowCount());

    // Clicking the second button column of José's row opens his details: his name, the records
    // panel and one text box per earlier visit.
    pagina.KGridAtendimentosMouseClickCell(colBtn2, linha);
    QCOMPARE(pagina.findChild<QLabel*>("lblAtendimentoNome")->text(), "José Carlos Souza");
    QVERIFY(pagina.findChild<QWidget*>("pnlAtendimentoProntuarios")->isVisible());
    // A copy of the module's list; its order is the order the titles are compared in, newest
    // first.
    const auto caixas = maindm::Main_DM->RichMemoProntuarios;
    QStringList titulos;
    for (const QTextEdit* caixa : caixas)
        titulos << caixa->document()->firstBlock().text();
    // Each box's first line is its title: date, clinic and doctor, separated by five spaces, for
    // today, 200 days back and 400 days back.
    QCOMPARE(titulos,
             (QStringList{Dia(0, "dd/MM/yyyy") + "     Vida Plena Saúde     Dra Ana Souza",
                          Dia(-200, "dd/MM/yyyy") + "     Vida Plena Saúde     Dra Ana Souza",
                          Dia(-400, "dd/MM/yyyy") + "     Vida Plena Saúde     Dra Ana Souza"}));
    QVERIFY(caixas[2]->toPlainText().contains("Pio: 24/45 mmHg às 09:05"));
    // Stacked down the scroll box, newest at the top, each as high as its lines ask.
    const auto* caixaDeRolagem = pagina.findChild<QScrollArea*>("ScrollBoxAtendimentosProntuarios");
    // QTRY_VERIFY waits, because the boxes may only take their places once the event loop has run
    // the layout.
    QTRY_VERIFY(caixas[0]->y() < caixas[1]->y() && caixas[1]->y() < caixas[2]->y());
    for (const QTextEdit* caixa : caixas) {
        QVERIFY(caixaDeRolagem->widget()->isAncestorOf(caixa));
        QCOMPARE(caixa->width(), caixaDeRolagem->viewport()->width());
        // Height rule: 26 for the title line plus 20 for each further line, so a box of 4 blocks
        // is 26 + 20 × 3 = 86.
        QCOMPARE(caixa->height(), 26 + 20 * (caixa->document()->blockCount() - 1));
    }

    // The token is refused on the next click: the name changes and no earlier box stays.
    const QString token = signinstate::TOKEN;
    // The back end refuses this token; the real one is put back right after the click.
    signinstate::TOKEN = "recusado";
    int relogins = 0;
    // Counts the relogin that the refused request asks for; the handler is cleared afterwards with
    // an empty one.
    SetReloginHandler([&relogins] { ++relogins; });
    pagina.KGridAtendimentosMouseClickCell(colBtn2, linha);
    signinstate::TOKEN = token;
    SetReloginHandler({});
    // Exactly one relogin, and the first click's boxes are gone from both the module's list and
    // the scroll box, with no dialog shown.
    QCOMPARE(relogins, 1);
    QVERIFY(maindm::Main_DM->RichMemoProntuarios.isEmpty());
    QVERIFY(caixaDeRolagem->widget()->findChildren<QTextEdit*>().isEmpty());
    QVERIFY(Dialogs::takeShown().isEmpty());
}

void TestConsultasAnteriores::paineisDoProntuarioEOTerceiroSelecionado() {
    TfrmProntuario janela;
    janela.AbrirProntuario(jose.toInt(), consultaDeHoje.toInt());
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // The test pairs these by index, taking panel i, title i and summary i as one visit.
    const auto paineis = janela.findChildren<QFrame*>("pnlConsultas");
    const auto titulos = janela.findChildren<QLabel*>("pnlData");
    const auto resumos = janela.findChildren<QTextEdit*>("RichMemoDados");
    QCOMPARE(paineis.size(), 4);
    QCOMPARE(titulos.size(), 4);
    // Today's two (the exam agenda's keeps no record), then the older visits.
    QStringList textos;
    for (const QLabel* t : titulos)
        textos << t->text();
    // Two of one day: each title tells its time.
    const QString hoje =
        " " + QRegularExpression::escape(Dia(0, "dd.MM.yyyy")) + " \\d\\d:\\d\\d - ";
    QCOMPARE(QStringList(textos.mid(0, 2)).filter(QRegularExpression("^" + hoje)).size(), 2);
    QCOMPARE(textos.filter(QRegularExpression("^" + hoje + "Dra Ana Souza$")).size(), 1);
    QCOMPARE(textos.filter(QRegularExpression("^" + hoje + "$")).size(), 1);
    QCOMPARE(textos.mid(2), (QStringList{" " + Dia(-200, "dd.MM.yyyy") + " - Dra Ana Souza",
                                         " " + Dia(-400, "dd.MM.yyyy") + " - Dra Ana Souza"}));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(paineis[i]->y(), paineis[i - 1]->y() + paineis[i - 1]->height());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(paineis[i]->height(), 26 + resumos[i]->height() + 1);
    // The title with no doctor marks the visit that has no record; its summary is empty and only
    // 26 high.
    const int semProntuario = int(textos.indexOf(QRegularExpression("^" + hoje + "$")));
    QCOMPARE(resumos[semProntuario]->toPlainText(), "");
    QCOMPARE(resumos[semProntuario]->height(), 26);
    const QString resumo = resumos[2]->toPlainText();
    QVERIFY2(resumo.contains("AV: 20/25  -1,25-0,50x180\n       20/20  -1,00-0,75x170\nBio: "),
             qPrintable(resumo));
    QVERIFY(resumo.contains("Pio: 15,5/16 mmHg às 10:35"));

    const auto corDoTitulo = [&](int i) { return titulos[i]->palette().color(QPalette::Window); };
    // The visit the window was opened on, the one of today's two that has a record, starts
    // selected.
    const int aberta = semProntuario == 0 ? 1 : 0;
    QCOMPARE(corDoTitulo(aberta), SelecaoEscura);
    QCOMPARE(paineis[aberta]->palette().color(QPalette::Window), SelecaoEscura);

    // Clicking the third title, the visit 200 days back, loads its anamnesis and moves the
    // selection colours to that visit alone.
    QTest::mouseClick(titulos[2], Qt::LeftButton);
    QCOMPARE(janela.findChild<QPlainTextEdit*>("dbAnamnese")->toPlainText(),
             banco("select r.anamnese from prontuario r join agendamentos g on g.id = "
                   "r.agendamento_id where g.paciente_id = " +
                   jose + " and g.date = current_date - 200"));
    // Unselected titles keep the window's palette, every panel but the selected one is Fundo, and
    // every summary's base stays Fundo.
    for (int i = 0; i < 4; ++i) {
        const bool selecionado = i == 2;
        QCOMPARE(corDoTitulo(i),
                 selecionado ? SelecaoEscura : janela.palette().color(QPalette::Window));
        QCOMPARE(titulos[i]->palette().color(QPalette::WindowText),
                 selecionado ? Fundo : janela.palette().color(QPalette::WindowText));
        QCOMPARE(paineis[i]->palette().color(QPalette::Window),
                 selecionado ? SelecaoEscura : Fundo);
        QCOMPARE(resumos[i]->palette().color(QPalette::Base), Fundo);
    }
    QVERIFY(Dialogs::takeShown().isEmpty());
}

VESMA_TEST_MAIN(TestConsultasAnteriores)

} // namespace tst_consultasanteriores

#include "tst_consultasanteriores.moc"
