// The expiring stock page against the stand-in: the batches in their warning period or expired,
// by alert date, with their status, the expired ones alone under "Vencidos", and the list
// printed as shown.
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/report/report.h"
#include "shell/frmmain.h"
#include "support/controle.h"
#include "support/pdf.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace tst_paginaestoque {

// One test over batches seeded once. The main window is built inside the test itself and is
// destroyed when the test returns.
class TestPaginaEstoque : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void listsTheExpiringBatches();

private:
    // This test's rows as "batch alert-date expiry status", in grid order.
    QStringList Linhas(const QTableView* grid) const;

    PgSession db;
    std::unique_ptr<StandInFixture> fixture;
    QString tag;
};

QStringList TestPaginaEstoque::Linhas(const QTableView* grid) const {
    const QAbstractItemModel* modelo = grid->model();
    QStringList linhas;
    for (int row = 0; row < modelo->rowCount(); ++row)
        if (modelo->index(row, 0).data().toString().endsWith(tag))
            linhas << QStringList{modelo->index(row, 1).data().toString(),
                                  modelo->index(row, 2).data().toString(),
                                  modelo->index(row, 3).data().toString(),
                                  modelo->index(row, 4).data().toString()}
                          .join(' ');
    return linhas;
}

void TestPaginaEstoque::initTestCase() {
    fixture = std::make_unique<StandInFixture>("estoque", "Estoque", QStringList{"Recepção"});
    QVERIFY2(fixture->pronto(), qPrintable(fixture->erro()));
    // Printed lists are captured for TReport::takeOutputs, where the test later reads them.
    TReport::setTestMode(true);
    QVERIFY(QDir(fixture->pasta()).mkpath("relatorios"));
    QVERIFY(QFile::copy(VESMA_SOURCE_DIR "/relatorios/produtos_vencidos.lrf",
                        fixture->pasta() + "/relatorios/produtos_vencidos.lrf"));
    tag = fixture->tag;
    const QString produto =
        Rows::Produto(db).descricao("Colírio " + tag).avisoVencimento(30).insert();
    const QDate hoje = relogio::Agora().date();
    // Each batch holds 3 units and expires the given number of days from the clock's today.
    const auto lote = [&](const QString& nome, int dias) {
        Rows::ProdutoEstoque(db, produto)
            .lote(nome)
            .estoque(3)
            .dataValidade(hoje.addDays(dias).toString("yyyy-MM-dd"))
            .insert();
    };
    lote("AMANHA", 1);
    lote("VENCIDO", -5);
    lote("LONGE", 200); // outside its warning period
    lote("HOJE", 0);

    QVERIFY(fixture->entrar());
}

void TestPaginaEstoque::listsTheExpiringBatches() {
    TfrmMain janela;
    frmmain::frmMain = &janela;
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* paginas = Controle<QTabWidget>(janela, "pgControl");
    QTabBar* bar = paginas->tabBar();
    // The last tab is clicked and is expected to be "Estoque".
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(bar->count() - 1).center());
    QCOMPARE(paginas->tabText(paginas->currentIndex()), "Estoque");

    const QDate hoje = relogio::Agora().date();
    // Builds the expected line "batch alert expiry status" with dates in dd/MM/yyyy. For example,
    // HOJE has alert today−30, expiry today, and status "Vencido".
    const auto linha = [&](const QString& lote, int dias, const QString& status) {
        return QStringList{lote, hoje.addDays(dias - 30).toString("dd/MM/yyyy"),
                           hoje.addDays(dias).toString("dd/MM/yyyy"), status}
            .join(' ');
    };
    auto* grid = janela.findChild<QTableView*>("gridProdutosVencidos");
    // The order is by alert date: VENCIDO (−35), HOJE (−30), AMANHA (−29). LONGE's alert falls at
    // +170, so it is not listed yet. A batch expiring today already counts as "Vencido".
    QCOMPARE(Linhas(grid),
             QStringList({linha("VENCIDO", -5, "Vencido"), linha("HOJE", 0, "Vencido"),
                          linha("AMANHA", 1, "A vencer")}));

    // The "Vencidos" filter drops the batch still "A vencer" and renames the grid's first column
    // header.
    janela.findChild<QComboBox*>("cbProdutosVencidosFiltro")->setCurrentText("Vencidos");
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), "Lista de produtos vencidos");
    QCOMPARE(Linhas(grid),
             QStringList({linha("VENCIDO", -5, "Vencido"), linha("HOJE", 0, "Vencido")}));

    // The printed list follows the filter: expired batches in grid order, and without AMANHA.
    QTest::mouseClick(janela.findChild<QPushButton*>("Button5"), Qt::LeftButton);
    const QList<TReportOutput> impressos = TReport::takeOutputs();
    QCOMPARE(impressos.size(), 1);
    QCOMPARE(impressos[0].templateName, "relatorios/produtos_vencidos.lrf");
    const QString texto = PdfText(impressos[0].pdfPath);
    QVERIFY2(texto.contains("Lista de produtos vencidos"), qPrintable(texto));
    QVERIFY(texto.indexOf("VENCIDO") < texto.indexOf("HOJE"));
    QVERIFY(!texto.contains("AMANHA"));

    QCOMPARE(Dialogs::takeShown().size(), 0);
    // Cleared before janela goes out of scope, so the global pointer never outlives the window.
    frmmain::frmMain = nullptr;
}

VESMA_TEST_MAIN(TestPaginaEstoque)

} // namespace tst_paginaestoque

#include "tst_paginaestoque.moc"
