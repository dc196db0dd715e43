#include "componentes/colunasnalargura.h"
#include "support/programadetestes.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

namespace tst_colunasnalargura {

// A day list as the surgeries page shows it: hour and phone must read whole, titles never cut,
// and the other columns share what is left.
class TestColunasNaLargura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void larguras_data();
    void larguras();
};

void TestColunasNaLargura::larguras_data() {
    QTest::addColumn<int>("largura");
    QTest::addColumn<bool>("rolagem");
    QTest::newRow("1366 x 768") << 1020 << false;
    QTest::newRow("larga") << 1800 << false;
    QTest::newRow("estreita demais") << 300 << true;
}

void TestColunasNaLargura::larguras() {
    QFETCH(int, largura);
    QFETCH(bool, rolagem);
    QTableWidget grid(1, 5);
    grid.setHorizontalHeaderLabels(
        {"", "Nome do paciente", "Profissional responsável", "Telefone celular", "Id"});
    const QStringList linha = {"07:30", "Maria Aparecida da Silva", "Dra Ana Souza",
                               "(11) 98101-1271 / (11) 3333-4444", "12"};
    for (int col = 0; col < linha.size(); ++col)
        grid.setItem(0, col, new QTableWidgetItem(linha[col]));
    grid.setColumnHidden(4, true);
    TColunasNaLargura colunas(&grid, {0, 300, 220, 0, 0});
    grid.resize(largura, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    colunas.Ajustar();

    const QFontMetrics medida = grid.horizontalHeader()->fontMetrics();
    int soma = 0;
    for (int col = 0; col < 4; ++col) {
        const QString titulo = grid.horizontalHeaderItem(col)->text();
        QVERIFY2(grid.columnWidth(col) > medida.horizontalAdvance(titulo), qPrintable(titulo));
        soma += grid.columnWidth(col);
    }
    // The hour and the phone are never cut.
    const QAbstractItemView& vista = grid;
    QVERIFY(grid.columnWidth(0) >= vista.sizeHintForColumn(0));
    QVERIFY(grid.columnWidth(3) >= vista.sizeHintForColumn(3));
    QCOMPARE(grid.horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded, rolagem);
    if (!rolagem) {
        // Together they meet the right edge, the name taking the larger share of the rest.
        QCOMPARE(soma, grid.viewport()->width());
        QVERIFY(grid.columnWidth(1) > grid.columnWidth(2));
    }
}

VESMA_TEST_MAIN(TestColunasNaLargura)

} // namespace tst_colunasnalargura

#include "tst_colunasnalargura.moc"
