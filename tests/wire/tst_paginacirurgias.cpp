// What the two surgery pages ask the back end for, and what they show when it answers or
// refuses: the day's surgeries by room, in both grids, by start time.
#include "core/application.h"
#include "core/getresterror.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/controle.h"
#include "support/grade.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/cirurgia/cirurgiasdodia.h"
#include "views/cirurgia/paginacentrocirurgico.h"
#include "views/cirurgia/paginacirurgias.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace tst_paginacirurgias {

namespace {

// The day every load asks for; its bounds appear in the expected targets below.
const QDate Dia(2025, 3, 5);

// Three surgeries of the day, not in time order; the last one from midnight.
const QByteArray Cirurgias =
    R"([{"id":31,"sala":"Sala 2","paciente_nome":"Bia","horario":"2025-03-05T09:00:00-03:00",)"
    R"("cirurgia":"Pterígio","plano_de_saude":"Vida","lateralidade":"OD","material":null,)"
    R"("telefone_celular":"(11) 98100-1271","users":{"username":"Dra Ana"}},)"
    R"({"id":30,"sala":"Sala 1","paciente_nome":"Irene","horario":"2025-03-05T07:00:00-03:00",)"
    R"("cirurgia":"Facoemulsificação","plano_de_saude":"Vida","lateralidade":"OE",)"
    R"("material":"LIO +21,0 D","telefone_celular":null,"users":{"username":"Dr Caio"}},)"
    R"({"id":32,"sala":"ARCO","paciente_nome":"Raimundo","horario":"2025-03-05T00:00:00-03:00",)"
    R"("cirurgia":"Calázio","users":null}])";

} // namespace

// Drives both surgery pages over one shared day model, answering from a scripted fixture and
// counting relogins.
class TestPaginaCirurgias : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void queryPerRoomItem_data();
    void queryPerRoomItem();
    void bothGridsByStartTime();
    void aDayWithoutSurgeries();
    void aRefusedLoad_data();
    void aRefusedLoad();
    void titlesFitOnALaptopScreen();

private:
    // Target of the most recent request; only valid once at least one request has been recorded.
    QByteArray ultimoAlvo() const { return server->request(server->requests.size() - 1).target; }

    std::unique_ptr<WireFixture> server;
    std::unique_ptr<QWidget> janela;
    int relogins = 0;
    // Owned by janela through Qt parenting, so these raw pointers die when janela is reset.
    TPaginaCirurgias* cirurgias = nullptr;
    TPaginaCentroCirurgico* centro = nullptr;
};

void TestPaginaCirurgias::init() {
    server = std::make_unique<WireFixture>();
    relogins = 0;
    // Counts sign-in renewals instead of opening a login, so a 401 can be checked by number.
    SetReloginHandler([this] { ++relogins; });
    janela = std::make_unique<QWidget>();
    // One TCirurgiasDoDia feeds both pages, which is why a load through either page fills both
    // grids and moves both room boxes.
    auto* dados = new TCirurgiasDoDia(janela.get());
    cirurgias = new TPaginaCirurgias(dados, janela.get());
    centro = new TPaginaCentroCirurgico(dados, janela.get());
}

void TestPaginaCirurgias::cleanup() {
    // The handler captures this, so it is cleared before anything else goes.
    SetReloginHandler({});
    // The window, and with it both pages and their shared data, goes before the fixture.
    janela.reset();
    server.reset();
}

void TestPaginaCirurgias::queryPerRoomItem_data() {
    QTest::addColumn<QByteArray>("caixa");
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("alvo");
    // The clinic's day, whatever zone the back end runs in.
    const QByteArray dia = "/rest/v1/cirurgias?horario=gte.2025-03-05T00:00:00-03:00"
                           "&horario=lt.2025-03-06T00:00:00-03:00";
    // Common tail of every surgeries query: the surgeon's username joined in, ordered by id.
    const QByteArray select = "&select=*,users(username)&order=id";
    // Both pages' boxes must map items to the same rooms: item 1 is Sala 1, 2 is Sala 2, 3 is
    // ARCO, with the blank sent as %20.
    for (const char* caixa : {"cbFiltroCirurgiaSala", "cbFiltroCirurgiaSala1"}) {
        QTest::addRow("%s Sala 1", caixa)
            << QByteArray(caixa) << 1 << dia + "&sala=eq.Sala%201" + select;
        QTest::addRow("%s Sala 2", caixa)
            << QByteArray(caixa) << 2 << dia + "&sala=eq.Sala%202" + select;
        QTest::addRow("%s ARCO", caixa) << QByteArray(caixa) << 3 << dia + "&sala=eq.ARCO" + select;
    }
}

void TestPaginaCirurgias::queryPerRoomItem() {
    QFETCH(QByteArray, caixa);
    QFETCH(int, item);
    QFETCH(QByteArray, alvo);
    server->answer(200, "[]");
    // The first load has no room filter, so the target carries only the day bounds, the select and
    // the order.
    cirurgias->GetCirurgias(Dia);
    QCOMPARE(ultimoAlvo(),
             "/rest/v1/cirurgias?horario=gte.2025-03-05T00:00:00-03:00"
             "&horario=lt.2025-03-06T00:00:00-03:00&select=*,users(username)&order=id");

    server->answer(200, "[]");
    // Changing the item alone triggers the filtered load, so exactly one more request follows.
    janela->findChild<QComboBox*>(caixa)->setCurrentIndex(item);
    QCOMPARE(server->requests.size(), 2);
    QCOMPARE(ultimoAlvo(), alvo);
    // Both boxes show the room the list is filtered by.
    QCOMPARE(Controle<QComboBox>(cirurgias, "cbFiltroCirurgiaSala")->currentIndex(), item);
    QCOMPARE(Controle<QComboBox>(centro, "cbFiltroCirurgiaSala1")->currentIndex(), item);

    // The filter holds for every later load, from either page, until the empty item.
    server->answer(200, "[]");
    // A refresh from the other page still sends the room filter.
    QTest::mouseClick(Controle<QPushButton>(centro, "btnAtualizarCirurgias1"), Qt::LeftButton);
    QCOMPARE(ultimoAlvo(), alvo);
    server->answer(200, "[]");
    // Item 0 is the empty item: it clears the filter in both boxes and the next target has no sala
    // term.
    Controle<QComboBox>(cirurgias, "cbFiltroCirurgiaSala")->setCurrentIndex(0);
    QCOMPARE(Controle<QComboBox>(centro, "cbFiltroCirurgiaSala1")->currentIndex(), 0);
    QVERIFY(!ultimoAlvo().contains("sala="));
}

void TestPaginaCirurgias::bothGridsByStartTime() {
    server->answer(200, Cirurgias);
    // Loaded through the center page but checked on the surgeries grid, which reads the same data.
    centro->GetCirurgias(Dia);
    QTableWidget* grid = Controle<QTableWidget>(cirurgias, "sgCirurgias");
    QCOMPARE(grid->columnCount(), 10);
    // The answer lists ids 31, 30, 32; the grid shows them by start time, so the midnight surgery
    // 32 comes first.
    QCOMPARE(GradeColuna(grid, 0), QStringList({"00:00", "07:00", "09:00"}));
    QCOMPARE(GradeColuna(grid, 2), QStringList({"Raimundo", "Irene", "Bia"}));
    // Column 9 keeps the id for lookups but stays hidden.
    QCOMPARE(GradeColuna(grid, 9), QStringList({"32", "30", "31"}));
    QVERIFY(grid->isColumnHidden(9));
    const int irene = GradeLinha(grid, 2, "Irene");
    QStringList linha;
    // The row GradeLinha returns is taken minus one to index the grid's items.
    for (int col = 0; col < 9; ++col)
        linha << grid->item(irene - 1, col)->text();
    // Irene's null phone shows as an empty last cell.
    QCOMPARE(linha, QStringList({"07:00", "Sala 1", "Irene", "Facoemulsificação", "Vida", "OE",
                                 "LIO +21,0 D", "Dr Caio", ""}));

    const QAbstractItemModel* centroModelo = Controle<QTableView>(centro, "RxDBGrid1")->model();
    QCOMPARE(centroModelo->rowCount(), 3);
    QStringList centroLinha;
    // Row 2 is Bia at 09:00, the last by start time in this model too.
    for (int col = 0; col < centroModelo->columnCount(); ++col)
        centroLinha << centroModelo->index(2, col).data().toString();
    // Absent material shows empty; the center grid adds the phone and an "Abrir" action in column
    // 9, set in bold.
    QCOMPARE(centroLinha, QStringList({"09:00", "Sala 2", "Bia", "Pterígio", "Vida", "OD", "",
                                       "Dra Ana", "(11) 98100-1271", "Abrir"}));
    QVERIFY(centroModelo->index(2, 9).data(Qt::FontRole).value<QFont>().bold());

    // Selecting a row of the surgeries grid makes its surgery the table's current one.
    GradeClicar(grid, 3, GradeLinha(grid, 2, "Bia"));
    // Clicking Bia's row in the surgeries grid puts the center table's cursor on her row 2.
    QCOMPARE(Controle<QTableView>(centro, "RxDBGrid1")->currentIndex().row(), 2);
}

void TestPaginaCirurgias::aDayWithoutSurgeries() {
    server->answer(200, Cirurgias);
    cirurgias->GetCirurgias(Dia);
    server->answer(200, "[]");
    // A good but empty answer for another day must leave no row of the day before in either grid.
    cirurgias->GetCirurgias(Dia.addDays(1));
    QCOMPARE(Controle<QTableWidget>(cirurgias, "sgCirurgias")->rowCount(), 0);
    QCOMPARE(Controle<QTableView>(centro, "RxDBGrid1")->model()->rowCount(), 0);
}

void TestPaginaCirurgias::aRefusedLoad_data() {
    QTest::addColumn<int>("dias");   // from the day loaded to the day asked
    QTest::addColumn<int>("sala");   // room item chosen before the load (0: the same, all rooms)
    QTest::addColumn<int>("status"); // of the refused load
    QTest::addColumn<int>("linhas"); // rows both grids show afterwards
    // A refused reload of the same day and room keeps the three rows; any change of day or room
    // empties both grids.
    QTest::newRow("same day keeps its rows") << 0 << 0 << 503 << 3;
    QTest::newRow("another day shows none of the day before") << 1 << 0 << 503 << 0;
    // Every room's surgeries under one room's name would also print as that room's map.
    QTest::newRow("another room shows none of the rooms before") << 0 << 2 << 503 << 0;
    // A 401 goes to the relogin handler instead of a dialog, and the grids still empty.
    QTest::newRow("another room, sign-in expired") << 0 << 2 << 401 << 0;
}

void TestPaginaCirurgias::aRefusedLoad() {
    QFETCH(int, dias);
    QFETCH(int, sala);
    QFETCH(int, status);
    QFETCH(int, linhas);
    server->answer(200, Cirurgias);
    cirurgias->GetCirurgias(Dia);
    const QStatusBar* barra = Controle<QStatusBar>(cirurgias, "stbCirurgias");
    const QLabel* aviso = Controle<QLabel>(centro, "lblCentroCirurgicoStatus");
    // After a good load the status bar is blank; it takes the failure text below and is blanked
    // again by the next good load.
    QCOMPARE(barra->currentMessage(), "");

    server->answer(status, R"({"message":"indisponível"})");
    // A room change sends its own load; otherwise the day shifted by dias is loaded.
    if (sala != 0)
        Controle<QComboBox>(cirurgias, "cbFiltroCirurgiaSala")->setCurrentIndex(sala);
    else
        cirurgias->GetCirurgias(Dia.addDays(dias));
    // A 401 shows no dialog and runs the relogin handler once; any other refusal shows one dialog
    // and no relogin.
    QCOMPARE(Dialogs::takeShown().size(), status == 401 ? 0 : 1);
    QCOMPARE(relogins, status == 401 ? 1 : 0);
    QCOMPARE(Controle<QTableWidget>(cirurgias, "sgCirurgias")->rowCount(), linhas);
    QCOMPARE(Controle<QTableView>(centro, "RxDBGrid1")->model()->rowCount(), linhas);
    // The status bar and the center label carry the same failure text.
    QCOMPARE(barra->currentMessage(), "Não foi possível carregar a lista.");
    QCOMPARE(aviso->text(), "Não foi possível carregar a lista.");
    // The room's map of a list that did not load would print as a day without surgeries.
    if (sala != 0) {
        // In test mode reports are collected for takeOutputs, which must stay empty here.
        TReport::setTestMode(true);
        // Printing the room's map after a failed load produces no output, only the failure
        // message.
        Controle<QPushButton>(centro, "Button2")->click();
        QVERIFY(TReport::takeOutputs().isEmpty());
        QCOMPARE(ShownTexts(Dialogs::Kind::Message),
                 QList<QString>{"Não foi possível carregar a lista."});
    }

    // A good load afterwards clears the failure text on both pages.
    server->answer(200, "[]");
    Controle<QPushButton>(centro, "btnAtualizarCirurgias1")->click();
    QCOMPARE(barra->currentMessage(), "");
    QCOMPARE(aviso->text(), "");
}

// On a 1366 x 768 screen the page is about 1,030 pixels wide: every title reads whole, on one
// line or, over a column narrower than its title, on two lines broken at a blank.
void TestPaginaCirurgias::titlesFitOnALaptopScreen() {
    // Both window and page get the width the titles must fit in.
    janela->resize(1030, 500);
    cirurgias->resize(1030, 500);
    janela->show();
    // Column widths and header height only settle once the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(janela.get()));
    const QTableWidget* grid = Controle<QTableWidget>(cirurgias, "sgCirurgias");
    const QFontMetrics medida = grid->horizontalHeader()->fontMetrics();
    for (int col = 0; col < grid->columnCount(); ++col) {
        if (grid->isColumnHidden(col))
            continue;
        const QString titulo = grid->horizontalHeaderItem(col)->text();
        int largura = medida.horizontalAdvance(titulo);
        // With word wrap, the header must be at least two lines tall, and a title needs only the
        // width of its wider half at its best blank.
        if (grid->horizontalHeader()->defaultAlignment() & Qt::TextWordWrap) {
            QVERIFY(grid->horizontalHeader()->height() >= 2 * medida.lineSpacing());
            // i > 0 skips a blank at position 0 and the loop ends when indexOf returns -1; a
            // 120-pixel title whose one blank splits it into 50 and 65 pixels needs a column wider
            // than 65.
            for (qsizetype i = titulo.indexOf(' '); i > 0; i = titulo.indexOf(' ', i + 1))
                largura = std::min(largura, std::max(medida.horizontalAdvance(titulo.left(i)),
                                                     medida.horizontalAdvance(titulo.mid(i + 1))));
        }
        // Strictly wider; a failure names the title.
        QVERIFY2(grid->columnWidth(col) > largura, qPrintable(titulo));
    }
}

VESMA_TEST_MAIN_WITH(TestPaginaCirurgias, TApplication)

} // namespace tst_paginacirurgias

#include "tst_paginacirurgias.moc"
