#include "componentes/colunasnalargura.h"
#include "componentes/novagrade.h"
#include "support/programadetestes.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace tst_colunasnalargura {

// A day list as the surgeries page shows it: hour and phone must read whole, titles never cut,
// and the other columns share what is left.
class TestColunasNaLargura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void larguras_data();
    void larguras();
    void acoesCongeladasUmaVez_data();
    void acoesCongeladasUmaVez();
    void tituloEmDuasLinhas();
};

namespace {

// How many times a column's cell shows in the grid's view: in the grid itself where the frozen
// part does not cover it, and in the frozen part.
int VezesEmVista(const QTableView* grade, int coluna, int& largura) {
    const QRect vista(grade->viewport()->mapTo(grade, QPoint(0, 0)), grade->viewport()->size());
    QRect coberta;
    QList<const QTableView*> vistas{grade};
    for (const QTableView* fixas : grade->findChildren<QTableView*>())
        if (fixas->isVisible()) {
            vistas << fixas;
            coberta = fixas->geometry();
        }
    int vezes = 0;
    for (const QTableView* v : vistas) {
        if (v->isColumnHidden(coluna))
            continue;
        const QRect celula(
            v->viewport()->mapTo(grade, QPoint(v->columnViewportPosition(coluna), 0)),
            QSize(v->columnWidth(coluna), 1));
        QRect mostrada = celula.intersected(vista);
        if (v == grade && mostrada.intersects(coberta))
            mostrada.setRight(std::min(mostrada.right(), coberta.left() - 1));
        if (mostrada.width() > 0) {
            ++vezes;
            largura = mostrada.width();
        }
    }
    return vezes;
}

} // namespace

// The payments of a surgery in a view too narrow for them, an inert column after the actions:
// scrolled to the start, the middle or the end, "Salvar" and "Editar" each read once and whole,
// and a click on the one in view acts once.
void TestColunasNaLargura::acoesCongeladasUmaVez_data() {
    QTest::addColumn<double>("rolagem");
    QTest::newRow("início") << 0.0;
    QTest::newRow("meio") << 0.5;
    QTest::newRow("fim") << 1.0;
}

void TestColunasNaLargura::acoesCongeladasUmaVez() {
    QFETCH(double, rolagem);
    QWidget janela;
    auto* pagamentos = new TMemoryTable({{"tipo", TFieldType::Text},
                                         {"observacoes", TFieldType::Text},
                                         {"valor", TFieldType::Text},
                                         {"salvar", TFieldType::Text},
                                         {"editar", TFieldType::Text},
                                         {"apagar", TFieldType::Text}},
                                        &janela);
    for (const char* tipo : {"Cartão de crédito", "Dinheiro", "PIX"})
        pagamentos->appendJson(QJsonArray{QJsonObject{{"tipo", tipo},
                                                      {"observacoes", "Pago na recepção"},
                                                      {"valor", "1.250,00"},
                                                      {"salvar", "Salvar"},
                                                      {"editar", "Editar"},
                                                      {"apagar", ""}}});
    int salvos = 0;
    auto* grade = NovaGrade(
        &janela, "gridPagamentos", pagamentos,
        {TGridColumn::data("tipo", "Tipo de pagamento").setWidth(150).setPeso(2),
         TGridColumn::data("observacoes", "Observações").setWidth(300).setPeso(3),
         TGridColumn::data("valor", "Valor líquido").setWidth(100),
         TGridColumn::action("salvar", {}, [&salvos] { ++salvos; }),
         TGridColumn::action("editar", {}, [] {}), TGridColumn::data("apagar", {}).setWidth(60)});
    TColunasNaLargura colunas(grade);
    (new QVBoxLayout(&janela))->addWidget(grade);
    janela.resize(360, 220);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    colunas.Ajustar();
    QScrollBar* barra = grade->horizontalScrollBar();
    QVERIFY(barra->maximum() > 0);
    barra->setValue(int(barra->maximum() * rolagem));
    QApplication::processEvents();

    for (int coluna : {3, 4}) {
        int largura = 0;
        QCOMPARE(VezesEmVista(grade, coluna, largura), 1);
        QCOMPARE(largura, grade->columnWidth(coluna));
    }
    auto* fixas = grade->findChild<QTableView*>("gridPagamentosAcoes");
    QVERIFY(fixas && fixas->isVisible());
    const QRect salvar = fixas->visualRect(fixas->model()->index(1, 3));
    QTest::mouseClick(fixas->viewport(), Qt::LeftButton, {}, salvar.center());
    QCOMPARE(salvos, 1);
}

// Stock rows as the stock window lists them: beside columns as narrow as their cells, whose
// titles are wider, the product's name keeps about 30 letters, each title on two lines at most.
void TestColunasNaLargura::tituloEmDuasLinhas() {
    const QStringList titulos = {
        "Descrição",   "Lote",         "Estoque",          "Forma farmacêutica", "Conteúdo",
        "Preço médio", "Qdade mínima", "Data de validade", "Tipo produto",       "Produto ativo?"};
    const QStringList linha = {"Lente intraocular acrílica dobrável hidrofóbica 21,5 D",
                               "AB1234",
                               "12",
                               "Un",
                               "1",
                               "950,00",
                               "2",
                               "10/10/2027",
                               "Lente",
                               "Sim"};
    QTableWidget grid(1, int(titulos.size()));
    grid.setHorizontalHeaderLabels(titulos);
    for (int col = 0; col < linha.size(); ++col)
        grid.setItem(0, col, new QTableWidgetItem(linha[col]));
    // Only the description takes a share of what is left.
    grid.horizontalHeaderItem(0)->setData(PapelDoPeso, 3);
    TColunasNaLargura colunas(&grid);
    grid.resize(900, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    colunas.Ajustar();

    const QFontMetrics medida = grid.fontMetrics();
    QVERIFY2(grid.columnWidth(0) >= medida.horizontalAdvance(linha[0].left(30)),
             qPrintable(QString::number(grid.columnWidth(0))));
    QHeaderView* cabecalho = grid.horizontalHeader();
    QVERIFY(cabecalho->height() >= 2 * cabecalho->fontMetrics().lineSpacing());
    for (int col = 1; col < titulos.size(); ++col) {
        // The title's longest word and each cell read whole.
        int palavra = 0;
        for (const QString& p : titulos[col].split(' '))
            palavra = std::max(palavra, cabecalho->fontMetrics().horizontalAdvance(p));
        QVERIFY2(grid.columnWidth(col) > palavra, qPrintable(titulos[col]));
        QVERIFY2(grid.columnWidth(col) > medida.horizontalAdvance(linha[col]),
                 qPrintable(linha[col]));
    }
}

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
    grid.horizontalHeaderItem(1)->setData(PapelDoPeso, 300);
    grid.horizontalHeaderItem(2)->setData(PapelDoPeso, 220);
    TColunasNaLargura colunas(&grid);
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
    // The names keep thirty letters (these, whole) however narrow the view: it scrolls instead.
    for (int col : {1, 2})
        QVERIFY2(grid.columnWidth(col) >= grid.fontMetrics().horizontalAdvance(linha[col].left(30)),
                 qPrintable(linha[col]));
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
