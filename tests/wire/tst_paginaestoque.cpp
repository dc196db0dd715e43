// What the expiring stock page asks the back end for with each filter, and what a refused load
// leaves on screen: never one filter's title over another filter's rows.
#include "core/application.h"
#include "core/getresterror.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "support/controle.h"
#include "support/programadetestes.h"
#include "support/showntexts.h"
#include "support/wirefixture.h"
#include "views/estoque/paginaestoque.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace tst_paginaestoque {

namespace {

// Two lots, one with validity long past and one far ahead, so the status column holds one of each
// whatever the current day.
const QByteArray Lotes =
    R"([{"descricao":"Colírio","lote":"C1","data_validade":"2099-03-06","data_aviso":"2099-02-20"},)"
    R"({"descricao":"Lente","lote":"L7","data_validade":"2020-03-05","data_aviso":"2020-01-04"}])";

} // namespace

class TestPaginaEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void optionPerItem_data();
    void optionPerItem();
    void refusedLoad_data();
    void refusedLoad();

private:
    // The list's title sits in the header of its first column, read back through the grid's model.
    QString titulo() const {
        return Controle<QTableView>(pagina, "gridProdutosVencidos")
            ->model()
            ->headerData(0, Qt::Horizontal)
            .toString();
    }

    std::unique_ptr<WireFixture> server;
    std::unique_ptr<TPaginaEstoque> pagina;
    // Counts relogins the handler runs in place of a login window.
    int relogins = 0;
};

void TestPaginaEstoque::init() {
    server = std::make_unique<WireFixture>();
    relogins = 0;
    SetReloginHandler([this] { ++relogins; });
    pagina = std::make_unique<TPaginaEstoque>();
}

void TestPaginaEstoque::cleanup() {
    // The page goes before the fixture; the relogin handler is cleared last.
    pagina.reset();
    server.reset();
    SetReloginHandler({});
}

void TestPaginaEstoque::optionPerItem_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("alvo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("A Vencer") << 0
                              << QByteArray("/rest/v1/rpc/produtos_vencidos?option_param=a_vencer"
                                            "&order=data_aviso,descricao,lote,id")
                              << "Lista de produtos a vencer e vencidos";
    QTest::newRow("Vencidos") << 1
                              << QByteArray("/rest/v1/rpc/produtos_vencidos?option_param=vencido"
                                            "&order=data_aviso,descricao,lote,id")
                              << "Lista de produtos vencidos";
}

void TestPaginaEstoque::optionPerItem() {
    QFETCH(int, item);
    QFETCH(QByteArray, alvo);
    QFETCH(QString, titulo);
    // On a fresh page the first item is chosen and the first column is titled as a plain column
    // until a load sets the list title.
    QCOMPARE(Controle<QComboBox>(pagina, "cbProdutosVencidosFiltro")->currentText(), "A Vencer");
    QCOMPARE(this->titulo(), "Descrição");
    // A choice is a change of item: "A Vencer" is chosen when the page opens.
    if (item == 0) {
        // Setting the current index to 0 would emit no change, so the box moves to 1 first, with
        // an empty answer for that load.
        server->answer(200, "[]");
        Controle<QComboBox>(pagina, "cbProdutosVencidosFiltro")->setCurrentIndex(1);
    }
    server->answer(200, Lotes);
    // The new item alone sends the load.
    Controle<QComboBox>(pagina, "cbProdutosVencidosFiltro")->setCurrentIndex(item);
    const qsizetype ultimo = server->requests.size() - 1;
    // Method and target of the last request, compared together against the expected GET.
    QCOMPARE(server->request(ultimo).method + ' ' + server->request(ultimo).target, "GET " + alvo);
    QCOMPARE(this->titulo(), titulo);
    // Both answered lots are in the page's memory table.
    QCOMPARE(Controle<TMemoryTable>(pagina, "mProdutosVencidos")->recordCount(), 2);

    // "Atualizar" asks again with the option chosen.
    server->answer(200, Lotes);
    // The button named btnAtualizarCirurgias2 is this page's refresh.
    QTest::mouseClick(Controle<QPushButton>(pagina, "btnAtualizarCirurgias2"), Qt::LeftButton);
    QCOMPARE(server->request(ultimo + 1).target, alvo);
}

void TestPaginaEstoque::refusedLoad_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("otherFilter"); // the refused load was for the other item
    QTest::addColumn<int>("warnings");     // shown by GetRestError
    QTest::addColumn<int>("relogins");
    QTest::newRow("refresh refused") << 500 << false << 1 << 0;
    QTest::newRow("refresh, sign-in expired") << 401 << false << 0 << 1;
    QTest::newRow("other filter refused") << 403 << true << 1 << 0;
    QTest::newRow("other filter, sign-in expired") << 401 << true << 0 << 1;
}

void TestPaginaEstoque::refusedLoad() {
    QFETCH(int, status);
    QFETCH(bool, otherFilter);
    QFETCH(int, warnings);
    QFETCH(int, relogins);
    server->answer(200, Lotes);
    // Loads with the current filter, "A Vencer", without changing the item.
    pagina->cbProdutosVencidosFiltroChange();
    const QAbstractItemModel* modelo =
        Controle<QTableView>(pagina, "gridProdutosVencidos")->model();
    QCOMPARE(modelo->rowCount(), 2);
    QStringList linha;
    for (int col = 0; col < modelo->columnCount(); ++col)
        linha << modelo->index(0, col).data().toString();
    // The lot answered second comes first, with both dates shown day/month/year and status
    // Vencido; the other lot reads A vencer.
    QCOMPARE(linha, QStringList({"Lente", "L7", "04/01/2020", "05/03/2020", "Vencido"}));
    QCOMPARE(modelo->index(1, 4).data().toString(), "A vencer");
    const QLabel* aviso = Controle<QLabel>(pagina, "lblProdutosVencidosStatus");
    QCOMPARE(aviso->text(), "");

    // Queued before the action so the refused load gets this answer.
    server->answer(status, R"({"message":"x"})");
    if (otherFilter)
        Controle<QComboBox>(pagina, "cbProdutosVencidosFiltro")->setCurrentText("Vencidos");
    else
        Controle<QPushButton>(pagina, "btnAtualizarCirurgias2")->click();
    // A 401 shows no dialog and runs one relogin; 500 and 403 each show one dialog.
    QCOMPARE(Dialogs::takeShown().size(), warnings);
    QCOMPARE(this->relogins, relogins);
    QCOMPARE(aviso->text(), "Não foi possível carregar a lista.");
    // Its own rows stay under the title they were loaded with; another filter's are gone.
    QCOMPARE(modelo->rowCount(), otherFilter ? 0 : 2);
    // The title follows the filter the page was asked for, even when its load was refused.
    QCOMPARE(titulo(),
             otherFilter ? "Lista de produtos vencidos" : "Lista de produtos a vencer e vencidos");
    // A list that did not load would print as nothing expiring (or as an older list).
    TReport::setTestMode(true);
    // Printing with the list not loaded yields no report output, only the failure message.
    QTest::mouseClick(Controle<QPushButton>(pagina, "Button5"), Qt::LeftButton);
    QVERIFY(TReport::takeOutputs().isEmpty());
    QCOMPARE(ShownTexts(Dialogs::Kind::Message),
             QList<QString>{"Não foi possível carregar a lista."});
    // Discards the recorded dialogs, the print message included.
    Dialogs::takeShown();

    server->answer(200, "[]");
    Controle<QPushButton>(pagina, "btnAtualizarCirurgias2")->click();
    // A good empty load clears both the rows and the failure label.
    QCOMPARE(modelo->rowCount(), 0);
    QCOMPARE(aviso->text(), "");
}

VESMA_TEST_MAIN_WITH(TestPaginaEstoque, TApplication)

} // namespace tst_paginaestoque

#include "tst_paginaestoque.moc"
