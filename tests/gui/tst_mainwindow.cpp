// The main window as the receptionist meets it after signing in against the stand-in.
#include "core/relogio.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/standinfixture.h"
#include "views/cirurgia/paginacirurgias.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace tst_mainwindow {

namespace {

// Month names as the clinic reads them, independent of the window's own formatting.
const char* const meses[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                             "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

// Builds the day heading without the window's own formatting: the day padded to two digits with
// '0', then the month name from meses at month minus one (QDate months run 1 to 12), then the
// year. For example, 5 March 2025 gives "05", "março" and "2025", so "05 março 2025".
QString cabecalho(const QDate& date) {
    return QString("%1 %2 %3")
        .arg(date.day(), 2, 10, QChar('0'))
        .arg(QString::fromUtf8(meses[date.month() - 1]))
        .arg(date.year());
}

// A control of the window, by its name.
template <typename T = QWidget> T* named(const QWidget& window, const char* name) {
    // findChild searches the whole tree under the window and returns nullptr when no child of type
    // T has that object name. Callers that dereference the result at once rely on the name being
    // there.
    return window.findChild<T*>(name);
}

QString headerOf(TfrmMain& window, const char* name) {
    // The result of findChild is dereferenced without a check, so a label of this name must exist
    // under the window.
    return window.findChild<QLabel*>(name)->text();
}

void clickTab(TfrmMain& window, const QString& caption) {
    // The click lands at the centre of the matching tab's rectangle. The page change therefore
    // goes through the tab bar's mouse handling, as a user's click would, and not through
    // setCurrentIndex.
    QTabBar* bar = named<QTabWidget>(window, "pgControl")->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        // Captions must match exactly, accents included, and the first tab with that caption wins.
        if (bar->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    }
    // QFAIL records the failure and returns from this helper only. The calling test still goes on
    // to its next line.
    QFAIL(qPrintable("no tab " + caption));
}

} // namespace

// Qt Test runs initTestCase once before the test slots and cleanupTestCase once after them. It
// runs init and cleanup around every slot, so each test gets a freshly built, shown window while
// sharing one signed-in fixture.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensSignedInOnTheAgendaPage();
    void pagesInOrder();
    void menuEntries();
    // alterarFonte runs once for each row added here, fetching the row's value with QFETCH.
    void alterarFonte_data();
    void alterarFonte();
    void calendarChangeRewritesHeaders_data();
    void calendarChangeRewritesHeaders();
    void agendaAndAttendanceTabsStayReachable();

private:
    // The fixture lives for the whole run. The window is replaced in every init and destroyed in
    // every cleanup.
    std::unique_ptr<StandInFixture> fixture;
    std::unique_ptr<TfrmMain> window;
    // Copied from the fixture once, in initTestCase, and compared later with the text of
    // pnlUsername.
    QString username;
};

void TestMainWindow::initTestCase() {
    fixture =
        std::make_unique<StandInFixture>("recepcao", "Recepção", QStringList{"Recepção", "Admin"});
    // A failed verify in initTestCase makes Qt Test skip every test slot. The fixture's error text
    // becomes the failure message.
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    username = fixture->username;
    QVERIFY(fixture->entrar());
}

void TestMainWindow::cleanupTestCase() {
    fixture.reset();
}

// The global frmmain::frmMain is pointed at the new window before it is shown. cleanup clears the
// global before resetting the window, so the global never outlives the object it points to.
void TestMainWindow::init() {
    window = std::make_unique<TfrmMain>();
    frmmain::frmMain = window.get();
    window->show();
    // The wait for exposure makes geometry and tab rectangles valid before any test measures them
    // or clicks on them.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMainWindow::cleanup() {
    frmmain::frmMain = nullptr;
    window.reset();
    // Whatever Dialogs::takeShown returns here must be empty. A test that raises a dialog without
    // taking it itself fails in cleanup.
    QCOMPARE(Dialogs::takeShown().size(), 0);
}

void TestMainWindow::opensSignedInOnTheAgendaPage() {
    QVERIFY(window->windowState() & Qt::WindowMaximized);
    // The title must be exactly that word, a space, and four dot-separated runs of digits. The
    // actual title is passed as the failure message.
    QVERIFY2(QRegularExpression(R"(^Vesmarundalo \d+\.\d+\.\d+\.\d+$)")
                 .match(window->windowTitle())
                 .hasMatch(),
             qPrintable(window->windowTitle()));
    // The starting point size is 11. alterarFonte expects 10 after the font switch.
    QCOMPARE(window->font().pointSize(), 11);
    QCOMPARE(named<QLabel>(*window, "pnlUsername")->text(), username);
    // The roles text is split on commas, dropping empty parts, and must give two entries: the two
    // roles given to the fixture in initTestCase.
    QCOMPARE(named<QLabel>(*window, "pnlRole")->text().split(',', Qt::SkipEmptyParts).size(), 2);
    // Name and roles stand apart, each in a framed panel of its own.
    const auto* nome = named<QLabel>(*window, "pnlUsername");
    const auto* papeis = named<QLabel>(*window, "pnlRole");
    QVERIFY(nome->frameShape() != QFrame::NoFrame && papeis->frameShape() != QFrame::NoFrame);
    // The horizontal gap between the right edge of the name panel and the left edge of the roles
    // panel must exceed 8 pixels.
    QVERIFY(papeis->geometry().left() - nome->geometry().right() > 8);
    // The top band's running bar stays out of sight until a step needs it.
    auto* progress = window->findChild<QWidget*>("Progress");
    // The null check comes first, so a missing bar fails this verify instead of crashing in
    // isAncestorOf or isHidden.
    QVERIFY(progress && named(*window, "pnlTop")->isAncestorOf(progress));
    QVERIFY(progress->isHidden());

    // The agenda page is the one showing when the window opens.
    QCOMPARE(named<QTabWidget>(*window, "pgControl")->currentWidget(),
             named(*window, "tabConsultas"));
    // The calendar and both day headings must start on the date given by relogio::Agora.
    QCOMPARE(named<QCalendarWidget>(*window, "calendario")->selectedDate(),
             relogio::Agora().date());
    QCOMPARE(headerOf(*window, "pnlConsultasTop"), cabecalho(relogio::Agora().date()));
    QCOMPARE(headerOf(*window, "pnlCirurgiasTop"), cabecalho(relogio::Agora().date()));

    // The left column and the agenda page's frame are in place for the board.
    auto* column = window->findChild<QWidget*>("pnlCalendar");
    QVERIFY(column);
    QVERIFY(column->isAncestorOf(named(*window, "calendario")));
    QVERIFY(column->isAncestorOf(window->findChild<QWidget*>("ckFiltroListaAgendas")));
    auto* search = window->findChild<QPushButton*>("Button4");
    QVERIFY(search && column->isAncestorOf(search));
    QCOMPARE(search->text(), "Procurar paciente");
    QVERIFY(
        named(*window, "tabConsultas")->isAncestorOf(window->findChild<QWidget*>("scrollAgenda2")));
    auto* refresh = window->findChild<QPushButton*>("btnConsultasAtualizar");
    QVERIFY(refresh && named(*window, "tabConsultas")->isAncestorOf(refresh));
    QCOMPARE(refresh->text(), "Atualizar");
}

void TestMainWindow::pagesInOrder() {
    const QList<std::pair<QString, QString>> expected = {
        {"Consultas", "tabConsultas"},
        {"Atendimentos", "tabAtendimentos"},
        {"Pré exame", "tabPreExame"},
        {"Pacientes", "tabPacientes"},
        {"Cirurgias", "tabCirurgias"},
        {"Financeiro", "tabFaturamento"},
        {"Centro cirúrgico", "tabCentroCirurgico"},
        {"Estoque", "tabEstoque"},
    };
    // The count is compared first, so the loop below never asks for a tab index beyond the last
    // one.
    QCOMPARE(named<QTabWidget>(*window, "pgControl")->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(named<QTabWidget>(*window, "pgControl")->tabText(i), expected[i].first);
        QCOMPARE(named<QTabWidget>(*window, "pgControl")->widget(i)->objectName(),
                 expected[i].second);
    }
    QVERIFY(Controle<TPaginaCirurgias>(window, "tabCirurgias")
                ->isAncestorOf(window->findChild<QLabel*>("pnlCirurgiasTop")));
    // The payments button must sit inside the Financeiro page, with its caption and enabled.
    auto* payments = window->findChild<QPushButton*>("Button3");
    QVERIFY(payments && named(*window, "tabFaturamento")->isAncestorOf(payments));
    QCOMPARE(payments->text(), "Lista de pagamentos");
    QVERIFY(payments->isEnabled());
}

void TestMainWindow::menuEntries() {
    // The whole menu as the user reads it: "-" is a separator, "+" an entry that works today,
    // "x" one that waits for its window.
    const QStringList expected = {
        "Consultas",
        "+ Agendamento de consultas MenuItem9",
        "Centro cirúrgico",
        "+ Agendamento de cirurgias MenuItem3",
        "-",
        "+ Saída de produtos MenuItem8",
        "Estoque",
        "+ Estoque MenuItem4",
        "+ Entrada de produtos MenuItem10",
        "+ Importar nota fiscal MenuItem34",
        "+ Saída de produtos MenuItem11",
        "-",
        "+ Rastreio de medicamentos MenuItem27",
        "+ Rastreio de saída MenuItem28",
        "-",
        "+ Produtos MenuItem12",
        "+ Fabricantes MenuItem29",
        "+ Fornecedores MenuItem7",
        "Faturamento",
        "+ Cirurgias MenuItem21",
        "+ Conferir pagamentos MenuItem33",
        "+ Conferir taxas MenuItem36",
        "-",
        "+ Guias Cirurgia - SADT MenuItem32",
        "Financeiro",
        "+ Extrato bancário mItemExtrato",
        "-",
        "+ Lista de pagamentos MenuItem15",
        "+ Reembolsos MenuItem30",
        "+ Repasse completo MenuItem31",
        "-",
        "+ Cirurgias e taxas de sala MenuItem14",
        "+ Contas bancárias mnContasBancarias",
        "+ Local da despesa MenuItem17",
        "+ Plano de contas MenuItem16",
        "+ Tipo de pagamento mnTipoPagamento",
        "-",
        "+ Planos de saúde MenuItem18",
        "Configurações",
        "+ Usuários MenuItem20",
        "+ Agendas MenuItem22",
        "-",
        "+ Atualizar banco de dados local MenuItem23",
        // No font file beside the test program: nothing to switch to.
        "x Alterar fonte MenuItem24",
    };
    // Flattens the menu bar into lines written like the expected list. A top-level title appears
    // as it stands, a separator as "-", and any other entry as its state, text and object name.
    QStringList shown;
    for (QAction* top : window->menuBar()->actions()) {
        shown << top->text();
        // top->menu() is dereferenced directly, so every top-level action must carry a menu.
        for (QAction* entry : top->menu()->actions()) {
            if (entry->isSeparator())
                shown << "-";
            else
                shown << QString("%1 %2 %3")
                             .arg(entry->isEnabled() ? "+" : "x", entry->text(),
                                  entry->objectName());
        }
    }
    // One comparison of the whole list checks order, enabled state, captions and object names
    // together.
    QCOMPARE(shown, expected);

    // The two booking entries switch to their pages.
    auto* paginas = named<QTabWidget>(*window, "pgControl");
    // Starting from Pacientes makes each trigger below produce a visible change of page.
    clickTab(*window, "Pacientes");
    window->findChild<QAction*>("MenuItem3")->trigger();
    QCOMPARE(paginas->currentWidget()->objectName(), "tabCirurgias");
    window->findChild<QAction*>("MenuItem9")->trigger();
    QCOMPARE(paginas->currentWidget()->objectName(), "tabConsultas");

    // Windows only an Admin can use are greyed out for other roles.
    const QStringList papeis = signinstate::USER_ROLE;
    const auto restaurar = qScopeGuard([&] {
        signinstate::USER_ROLE = papeis;
        window->MostrarUsuario();
    });
    // With "Recepção" as the only role, MenuItem20 and MenuItem22 turn disabled while MenuItem23
    // stays enabled.
    signinstate::USER_ROLE = {"Recepção"};
    window->MostrarUsuario();
    QVERIFY(!window->findChild<QAction*>("MenuItem20")->isEnabled());
    QVERIFY(!window->findChild<QAction*>("MenuItem22")->isEnabled());
    QVERIFY(window->findChild<QAction*>("MenuItem23")->isEnabled());
}

void TestMainWindow::alterarFonte_data() {
    QTest::addColumn<bool>("arquivo"); // the font file lies beside the program
    QTest::newRow("font file absent") << false;
    QTest::newRow("font file beside the program") << true;
}

void TestMainWindow::alterarFonte() {
    QFETCH(bool, arquivo);
    const QDir programa(QCoreApplication::applicationDirPath());
    // The font is looked for beside the test program, in a "fonts" folder under
    // applicationDirPath.
    const QString destino = programa.filePath("fonts/Roboto-Regular.ttf");
    QFile::remove(destino); // left by a run that stopped half-way
    // The guard deletes the copied font on every way out: return, skip or failed check.
    const auto semArquivo = qScopeGuard([&] { QFile::remove(destino); });
    if (arquivo) {
        const QString roboto =
            "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
        if (!QFile::exists(roboto))
            QSKIP("the Roboto font package is not installed");
        QVERIFY(programa.mkpath("fonts"));
        QVERIFY(QFile::copy(roboto, destino));
        // The window made in init was built without the font file. It is rebuilt after the copy so
        // that its constructor can find the file, and the global is repointed to the new window.
        window.reset();
        window = std::make_unique<TfrmMain>();
        frmmain::frmMain = window.get();
    }
    auto* fonte = window->findChild<QAction*>("MenuItem24");
    // Without its font the entry is greyed out: it would change nothing.
    QCOMPARE(fonte->isEnabled(), arquivo);
    if (!arquivo)
        return;
    // After trigger, the window's font asks for the family "Roboto-Regular" at 10 points.
    // QFontInfo reports the family actually resolved, which must be "Roboto".
    fonte->trigger();
    QCOMPARE(window->font().family(), "Roboto-Regular");
    QCOMPARE(window->font().pointSize(), 10);
    QCOMPARE(QFontInfo(window->font()).family(), "Roboto");
}

void TestMainWindow::calendarChangeRewritesHeaders_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("header");
    // Each row names the page to show, the date to select and the heading every day page must then
    // carry.
    QTest::newRow("agenda page") << "Consultas" << QDate(2025, 3, 5) << "05 março 2025";
    QTest::newRow("finance page") << "Financeiro" << QDate(2024, 12, 31) << "31 dezembro 2024";
    QTest::newRow("stock page") << "Estoque" << QDate(2026, 1, 1) << "01 janeiro 2026";
}

void TestMainWindow::calendarChangeRewritesHeaders() {
    QFETCH(QString, page);
    QFETCH(QDate, date);
    QFETCH(QString, header);
    // The page is switched before the date changes, so the headings must be rewritten whichever
    // page is showing.
    clickTab(*window, page);
    named<QCalendarWidget>(*window, "calendario")->setSelectedDate(date);
    // Every page of the day heads its list with the day.
    for (const char* cabecalhoDaPagina :
         {"pnlConsultasTop", "pnlCirurgiasTop", "pnlCentroCirurgicoTop"})
        QCOMPARE(headerOf(*window, cabecalhoDaPagina), header);
}

void TestMainWindow::agendaAndAttendanceTabsStayReachable() {
    // Visits Pacientes, then Atendimentos, then back to Consultas. Each click must make that page
    // current.
    clickTab(*window, "Pacientes");
    QCOMPARE(named<QTabWidget>(*window, "pgControl")->currentWidget(),
             named(*window, "tabPacientes"));
    clickTab(*window, "Atendimentos");
    QCOMPARE(named<QTabWidget>(*window, "pgControl")->currentWidget(),
             named(*window, "tabAtendimentos"));
    clickTab(*window, "Consultas");
    QCOMPARE(named<QTabWidget>(*window, "pgControl")->currentWidget(),
             named(*window, "tabConsultas"));
}

VESMA_TEST_MAIN(TestMainWindow)

} // namespace tst_mainwindow

#include "tst_mainwindow.moc"
