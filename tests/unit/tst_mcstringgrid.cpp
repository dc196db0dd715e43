/*
 * Tests TMCStringGrid's merged-cell blocks and its painting. A handler given to SetOnMergeCells
 * reports, for each cell, the bounds of its block. The tests check that a block reads its text
 * from its first cell and writes edits there, reports row and column spans, and moves the cursor
 * and selection as one cell. Other tests send real mouse and key events to check the selectCell,
 * headerClick and dblClick signals. They also grab images to check the fixed row and column, the
 * background, the grid lines and the elided text.
 */
#include "componentes/mcstringgrid.h"
#include "support/cliques.h"
#include "support/programadetestes.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace tst_mcstringgrid {

namespace {

// A grid of 9 columns and 4 rows whose header row joins columns 1 to 8, and whose row 2 joins
// columns 2 to 4.
struct Fixture {
    TMCStringGrid grid;
    // Counts calls to the merge handler installed by Juntar, so a test can tell whether the grid
    // asked it at all.
    int chamadas = 0;

    // Each cell holds "column,row", so a read shows which cell's text came back. Nine 30-px
    // columns take 270 px and fit the 400-px width.
    Fixture() {
        grid.SetColCount(9);
        grid.SetRowCount(4);
        for (int c = 0; c < 9; ++c)
            grid.SetColWidth(c, 30);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 9; ++c)
                grid.SetCells(c, r, QStringLiteral("%1,%2").arg(c).arg(r));
        grid.resize(400, 200);
    }

    // The handler changes only left and right, so every block is one row high. Cells it leaves
    // alone stay single.
    void Juntar() {
        grid.SetOnMergeCells(
            [this](TMCStringGrid*, int c, int r, int& left, int& top, int& right, int& bottom) {
                ++chamadas;
                // Column 0 is excluded, so the header block spans columns 1 to 8 and leaves the
                // fixed column apart.
                if (r == 0 && c >= 1) {
                    left = 1;
                    right = 8;
                } else if (r == 2 && c >= 2 && c <= 4) {
                    left = 2;
                    right = 4;
                }
                (void)top;
                (void)bottom;
            });
    }
};

} // namespace

class TestMCStringGrid : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void blocoDoCabecalho();
    void semJuncaoOHandlerNaoEChamado();
    void limitesTrocadosECelulaSozinha();
    void handlerLeTextoProprio();
    void setaParaDireitaSaiDoBloco();
    void cliquesNoCabecalhoENaGrade();
    void duploCliqueComecaNaGrade_data();
    void duploCliqueComecaNaGrade();
    void pinturaDoBloco();
    void linhaEColunaFixasNaoRolam();
    void textoComoOPintorODesenha_data();
    void textoComoOPintorODesenha();
    void fundoAbaixoDasLinhas();
    void linhasDaGrade();
};

// Cells on any cell of a block returns the text of the block's first cell, so (5,0) and (8,0) give
// "1,0". OwnText returns what the cell itself stores. rowSpan and columnSpan take row then column,
// unlike Cells, which takes column then row.
void TestMCStringGrid::blocoDoCabecalho() {
    Fixture f;
    f.Juntar();
    int l, t, r, b;
    QVERIFY(f.grid.IsMerged(5, 0, l, t, r, b));
    QCOMPARE(QList<int>({l, t, r, b}), QList<int>({1, 0, 8, 0}));
    QCOMPARE(f.grid.Cells(5, 0), QString("1,0"));
    QCOMPARE(f.grid.Cells(8, 0), QString("1,0"));
    QCOMPARE(f.grid.Cells(0, 0), QString("0,0"));
    QCOMPARE(f.grid.rowSpan(0, 1), 1);
    QCOMPARE(f.grid.columnSpan(0, 1), 8);
    QCOMPARE(f.grid.columnSpan(2, 2), 3);

    // An edit on any cell of the block is stored in its first cell, (1,0), and leaves (5,0)'s own
    // text alone.
    f.grid.SetEditText(5, 0, "Dra. Ana");
    QCOMPARE(f.grid.OwnText(1, 0), QString("Dra. Ana"));
    QCOMPARE(f.grid.OwnText(5, 0), QString("5,0"));
    // An edit through the model lands the same way.
    f.grid.model()->setData(f.grid.model()->index(2, 4), "x");
    QCOMPARE(f.grid.OwnText(2, 2), QString("x"));
    QCOMPARE(f.grid.OwnText(4, 2), QString("4,2"));

    // Rows added later are asked for too.
    f.grid.SetRowCount(6);
    QCOMPARE(f.grid.columnSpan(0, 1), 8);
    // Once row 1 is removed, index 2 holds the former row 3. The handler still answers by index,
    // so row 1 is single and row 2 spans columns 2 to 4.
    f.grid.DeleteRow(1);
    // Blocks follow the handler's answers, not the rows that moved.
    QCOMPARE(f.grid.columnSpan(1, 2), 1);
    QCOMPARE(f.grid.columnSpan(2, 2), 3);
}

// With no handler nothing is merged. With SetColSpanning(false) the handler is not even called:
// chamadas stays 0 through IsMerged, Cells, SetEditText and columnSpan. Turning spanning back on
// restores the 8-column header.
void TestMCStringGrid::semJuncaoOHandlerNaoEChamado() {
    Fixture f;
    int l, t, r, b;
    QVERIFY(!f.grid.IsMerged(5, 0, l, t, r, b)); // no handler
    f.grid.SetColSpanning(false);
    f.Juntar();
    // The counter is reset after the handler is installed, so only calls made while spanning is
    // off are counted.
    f.chamadas = 0;
    QVERIFY(!f.grid.IsMerged(5, 0, l, t, r, b));
    QCOMPARE(f.grid.Cells(5, 0), QString("5,0"));
    f.grid.SetEditText(5, 0, "y");
    QCOMPARE(f.grid.OwnText(5, 0), QString("y"));
    QCOMPARE(f.grid.columnSpan(0, 1), 1);
    QCOMPARE(f.chamadas, 0);
    f.grid.SetColSpanning(true);
    QCOMPARE(f.grid.columnSpan(0, 1), 8);
}

// The handler answers left 5 > right 3 and top 2 > bottom 1, and IsMerged reports them in order as
// 3..5 and 1..2. An untouched cell returns false with its own bounds. Only the cell (3,1) answers
// with the block, so (4,2) keeps its own text. At row 1, column 3 the block spans 2 rows and 3
// columns.
void TestMCStringGrid::limitesTrocadosECelulaSozinha() {
    Fixture f;
    f.grid.SetOnMergeCells(
        [](TMCStringGrid*, int c, int r, int& left, int& top, int& right, int& bottom) {
            if (r == 1 && c == 3) {
                left = 5;
                right = 3;
                top = 2;
                bottom = 1;
            }
        });
    int l, t, r, b;
    QVERIFY(f.grid.IsMerged(3, 1, l, t, r, b));
    QCOMPARE(QList<int>({l, t, r, b}), QList<int>({3, 1, 5, 2}));
    QVERIFY(!f.grid.IsMerged(6, 3, l, t, r, b));
    QCOMPARE(QList<int>({l, t, r, b}), QList<int>({6, 3, 6, 3}));
    QCOMPARE(f.grid.Cells(4, 2), QString("4,2")); // only (3,1) answers the block
    QCOMPARE(f.grid.rowSpan(1, 3), 2);
    QCOMPARE(f.grid.columnSpan(1, 3), 3);
}

// Inside the handler, Cells(6,0) returns the cell's own "6,0" rather than the block's "1,0". So
// the handler reads a cell's own text while the grid is asking it about another cell.
void TestMCStringGrid::handlerLeTextoProprio() {
    Fixture f;
    QString lido;
    f.grid.SetOnMergeCells(
        [&lido](TMCStringGrid* g, int c, int r, int& left, int&, int& right, int&) {
            if (r == 0 && c >= 1) {
                left = 1;
                right = 8;
                if (c == 5)
                    lido = g->Cells(6, 0);
            }
        });
    QCOMPARE(f.grid.Cells(5, 0), QString("1,0"));
    QCOMPARE(lido, QString("6,0"));
}

void TestMCStringGrid::setaParaDireitaSaiDoBloco() {
    Fixture f;
    f.Juntar();
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    // Right from any column of the row-2 block (2, 3 or 4) goes to column 5, past the block. Left
    // from 5 lands on the block's first column, 2, then on 1.
    for (int start : {2, 3, 4}) {
        f.grid.setCurrentIndex(f.grid.model()->index(2, start));
        QTest::keyClick(&f.grid, Qt::Key_Right);
        QCOMPARE(f.grid.currentIndex().row(), 2);
        QCOMPARE(f.grid.currentIndex().column(), 5);
    }
    f.grid.setCurrentIndex(f.grid.model()->index(2, 5));
    QTest::keyClick(&f.grid, Qt::Key_Left);
    QCOMPARE(f.grid.currentIndex().column(), 2);
    QTest::keyClick(&f.grid, Qt::Key_Left);
    QCOMPARE(f.grid.currentIndex().column(), 1);
    QTest::keyClick(&f.grid, Qt::Key_Left); // the fixed column is not a stop
    QCOMPARE(f.grid.currentIndex().column(), 1);
    f.grid.setCurrentIndex(f.grid.model()->index(1, 3));
    QTest::keyClick(&f.grid, Qt::Key_Up); // nor is the fixed row
    QCOMPARE(f.grid.currentIndex().row(), 1);
}

// selectCell carries column then row, and headerClick carries whether it is the header row, then
// the column or row index.
void TestMCStringGrid::cliquesNoCabecalhoENaGrade() {
    Fixture f;
    f.Juntar();
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QSignalSpy selecoes(&f.grid, &TMCStringGrid::selectCell);
    QSignalSpy cabecalhos(&f.grid, &TMCStringGrid::headerClick);
    QSignalSpy duplos(&f.grid, &TMCStringGrid::dblClick);
    const auto centro = [&](int c, int r) {
        return f.grid.visualRect(f.grid.model()->index(r, c)).center();
    };
    // A click on (3,2) inside the block selects the block's first cell, (2,2).
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, centro(3, 2));
    QCOMPARE(selecoes.size(), 1);
    QCOMPARE(selecoes.last(), QList<QVariant>({2, 2})); // a block is selected as one cell
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, centro(6, 3));
    QCOMPARE(selecoes.last(), QList<QVariant>({6, 3}));
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, centro(0, 3));
    QCOMPARE(cabecalhos.last(), QList<QVariant>({false, 3}));
    // The point lies 5 px into column 6 at the header's height, inside the merged header. The
    // signal gives that column, 6, not the block's first column.
    const QPoint cabecalho6(f.grid.columnViewportPosition(6) + 5, centro(1, 0).y());
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, cabecalho6);
    QCOMPARE(cabecalhos.last(), QList<QVariant>({true, 6})); // the column under the pointer
    QCOMPARE(selecoes.size(), 2);
    QCOMPARE(f.grid.currentIndex().row(), 3); // header clicks leave the selection alone
    // The current cell clicked again is reported again: the owner may have recorded a header
    // click (or another grid's selection) since.
    QTest::mouseClick(f.grid.viewport(), Qt::LeftButton, {}, centro(6, 3));
    QCOMPARE(selecoes.size(), 3);
    QCOMPARE(selecoes.last(), QList<QVariant>({6, 3}));
    // The double click emits dblClick once and also selects (7,1), which brings the selection
    // count to 4.
    DuploCliqueComOMouse(f.grid.viewport(), centro(7, 1));
    QCOMPARE(duplos.size(), 1);
    QCOMPARE(selecoes.last(), QList<QVariant>({7, 1}));
    // Counts changed by the owner are not the user's selection.
    f.grid.SetRowCount(1);
    f.grid.SetRowCount(4);
    QCOMPARE(selecoes.size(), 4);
}

void TestMCStringGrid::duploCliqueComecaNaGrade_data() {
    QTest::addColumn<bool>("primeiroCliqueNoBotao");
    QTest::addColumn<int>("duplos");
    QTest::newRow("two clicks on a cell") << false << 1;
    // The first click closes the window over the grid; the second lands on the grid at once.
    QTest::newRow("a click on a closing button, then one on the grid") << true << 0;
}

// Presses go through qt_handleMouseEvent with explicit timestamps, so Qt's own double-click
// detection decides. When the first press hits the button and closes its window, the second press
// on the grid, at the same point soon after, must not count as a double click.
void TestMCStringGrid::duploCliqueComecaNaGrade() {
    QFETCH(bool, primeiroCliqueNoBotao);
    QFETCH(int, duplos);
    Fixture f;
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    const QPoint naCelula = f.grid.visualRect(f.grid.model()->index(3, 6)).center();
    const QPoint global = f.grid.viewport()->mapToGlobal(naCelula);
    // A window over the grid whose button closes it, under the same point of the screen.
    QPushButton fechar(QStringLiteral("Fechar"));
    fechar.resize(80, 30);
    // The 80×30 button is centred on the screen point of row 3, column 6 by moving it back half
    // its size.
    fechar.move(global - QPoint(40, 15));
    connect(&fechar, &QPushButton::clicked, &fechar, &QWidget::close);
    fechar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fechar));
    QSignalSpy duplosVistos(&f.grid, &TMCStringGrid::dblClick);

    // The presses as the system sends them, 80 ms apart: it makes the double click itself.
    static int instante = 100'000'000;
    instante += 100'000;
    const auto clicar = [&global](QWidget* janela) {
        QWindow* w = janela->windowHandle();
        const QPointF local = w->mapFromGlobal(QPointF(global));
        qt_handleMouseEvent(w, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, {}, instante += 40);
        qt_handleMouseEvent(w, local, QPointF(global), {}, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, instante += 40);
        QCoreApplication::processEvents();
    };
    clicar(primeiroCliqueNoBotao ? static_cast<QWidget*>(&fechar) : &f.grid);
    // A click on the button closes it; a click on the grid leaves it shown.
    QCOMPARE(fechar.isVisible(), !primeiroCliqueNoBotao);
    clicar(&f.grid);
    QCOMPARE(duplosVistos.size(), duplos);
    // Either way the grid's press selects row 3, column 6.
    QCOMPARE(f.grid.currentIndex(), f.grid.model()->index(3, 6));
}

// The text handler runs once for each painted cell and is given its rect. For a block it runs only
// for the first cell, (1,0), with the rect of the whole block, and never for (5,0) or (3,2).
// Setting handled keeps the grid from drawing text, so (1,1) shows the red fill.
void TestMCStringGrid::pinturaDoBloco() {
    Fixture f;
    f.Juntar();
    QMap<QPair<int, int>, QRect> pintadas;
    f.grid.SetOnDrawCellText([&](TMCStringGrid*, int c, int r, const QRect& rect, QPainter& canvas,
                                 QStyle::State, const QString&, bool& handled) {
        pintadas[{c, r}] = rect;
        // handled arrives false on every call.
        QVERIFY(!handled);
        if (c == 1 && r == 1) {
            canvas.fillRect(rect, Qt::red);
            handled = true; // no text over it
        }
    });
    const QImage imagem = f.grid.grab().toImage();
    QVERIFY(pintadas.contains({1, 0}));
    QVERIFY(!pintadas.contains({5, 0}));
    QVERIFY(!pintadas.contains({3, 2}));
    const QRect cabecalho = pintadas.value({1, 0});
    QCOMPARE(cabecalho.width(), f.grid.visualRect(f.grid.model()->index(0, 1)).width());
    QVERIFY(cabecalho.width() >= 8 * 30 - 1);
    const QPoint dentro =
        f.grid.visualRect(f.grid.model()->index(1, 1)).center() + f.grid.viewport()->pos();
    QCOMPARE(imagem.pixelColor(dentro), QColor(Qt::red));
}

// The rows cover unelided, middle-elided and right-elided text, a rect two pixels wide, a rect
// lower than the text, a tab with a line break, an ampersand and an empty text. The mode is kept
// as an int and cast back when used.
void TestMCStringGrid::textoComoOPintorODesenha_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("modo");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<bool>("negrito");
    const QString nome = QStringLiteral("Paciente 170 da Silva Pereira");
    QTest::newRow("hora em negrito")
        << "07:15" << int(Qt::ElideRight) << QRect(3, 20, 50, 19) << true;
    QTest::newRow("nome inteiro") << nome << int(Qt::ElideMiddle) << QRect(5, 7, 300, 20) << false;
    QTest::newRow("nome cortado no meio")
        << nome << int(Qt::ElideMiddle) << QRect(5, 7, 60, 19) << false;
    QTest::newRow("nome cortado no fim")
        << nome << int(Qt::ElideRight) << QRect(0, 3, 90, 18) << false;
    QTest::newRow("largura de uma letra")
        << nome << int(Qt::ElideRight) << QRect(4, 4, 2, 19) << false;
    QTest::newRow("mais alto que a celula")
        << nome << int(Qt::ElideRight) << QRect(2, 9, 200, 7) << false;
    QTest::newRow("tabulacao e quebra")
        << "Dr(a).\tAna\nMaria" << int(Qt::ElideRight) << QRect(1, 2, 200, 40) << false;
    QTest::newRow("e comercial") << "Exames & Retorno" << int(Qt::ElideRight)
                                 << QRect(6, 6, 200, 19) << true;
    QTest::newRow("vazio") << QString() << int(Qt::ElideRight) << QRect(6, 6, 200, 19) << false;
}

void TestMCStringGrid::textoComoOPintorODesenha() {
    // The grid keeps the texts it lays out; drawn from what it kept, a text must come out pixel
    // for pixel as the painter draws it, the first time and again from the cache.
    QFETCH(QString, texto);
    QFETCH(int, modo);
    QFETCH(QRect, area);
    QFETCH(bool, negrito);
    TMCStringGrid grid;
    const auto pintar = [&](const std::function<void(QPainter&)>& desenhar) {
        QImage imagem(320, 60, QImage::Format_RGB32);
        imagem.fill(Qt::white);
        QPainter painter(&imagem);
        QFont fonte = grid.font();
        fonte.setBold(negrito);
        painter.setFont(fonte);
        painter.setPen(Qt::black);
        desenhar(painter);
        return imagem;
    };
    // The expected image elides the text with the painter's font metrics to the rect width, then
    // draws it left-aligned and centred vertically.
    const QImage esperada = pintar([&](QPainter& painter) {
        const QString cortado =
            painter.fontMetrics().elidedText(texto, Qt::TextElideMode(modo), area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, cortado);
    });
    // Both drawings use one grid, so the second is made from what the grid kept from the first.
    for (int vez = 0; vez < 2; ++vez) {
        const QImage desenhada = pintar([&](QPainter& painter) {
            grid.DrawText(painter, area, texto, Qt::TextElideMode(modo));
        });
        QVERIFY2(desenhada == esperada, qPrintable(QString("drawing %1").arg(vez + 1)));
    }
}

void TestMCStringGrid::fundoAbaixoDasLinhas() {
    // Below the last row and right of the last column the grid shows its background, also
    // where rows stood before the grid had fewer.
    TMCStringGrid grid;
    QPalette paleta = grid.palette();
    paleta.setColor(QPalette::Base, Qt::cyan);
    grid.setPalette(paleta);
    grid.SetColCount(3);
    grid.SetRowCount(40);
    for (int c = 0; c < 3; ++c)
        grid.SetColWidth(c, 40);
    grid.resize(300, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Shrinking from 40 rows to 2 after showing uncovers space that rows filled before. It must be
    // painted with the Base colour, cyan here.
    grid.SetRowCount(2);
    const QPoint origem = grid.viewport()->pos();
    const QImage imagem = grid.grab().toImage();
    // base is the bottom of row 1, the last row. Thirty pixels below it, and at x 200 past the
    // three 40-px columns (120 px), the pixels must be cyan.
    const int base = grid.rowViewportPosition(1) + grid.rowHeight(1);
    QCOMPARE(imagem.pixelColor(origem + QPoint(20, base + 30)), QColor(Qt::cyan));
    QCOMPARE(imagem.pixelColor(origem + QPoint(200, 5)), QColor(Qt::cyan));
}

void TestMCStringGrid::linhasDaGrade() {
    // The grid lines stand where the view puts them: the last pixel row of every row and the
    // last pixel column of every column, zero-wide ones too, and nowhere inside a cell (row 2
    // joins columns 2 to 4 into one).
    Fixture f;
    f.Juntar();
    f.grid.SetColWidth(3, 0);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QStyleOptionViewItem opcao;
    opcao.initFrom(&f.grid);
    // The line colour is the style's SH_Table_GridLineColor hint, read with an option initialised
    // from the grid.
    const QColor linha = QColor::fromRgba(
        QRgb(QApplication::style()->styleHint(QStyle::SH_Table_GridLineColor, &opcao, &f.grid)));
    const QImage imagem = f.grid.viewport()->grab().toImage();
    for (int r = 1; r < 4; ++r) {
        const int y = f.grid.rowViewportPosition(r) + f.grid.rowHeight(r) - 1;
        for (int c = 0; c < 9; ++c) {
            // This skips zero-wide column 3 and column 2 of row 2, whose right edge lies inside
            // the 2..4 block. Column 4 ends the block and is checked.
            if (f.grid.columnWidth(c) == 0 || (r == 2 && c >= 2 && c < 4))
                continue;
            const int x = f.grid.columnViewportPosition(c) + f.grid.columnWidth(c) - 1;
            // The check looks 5 px above the corner on the vertical line and 5 px left of it on
            // the horizontal one. It also checks that the pixel diagonally inside the cell is not
            // the line colour.
            QCOMPARE(imagem.pixelColor(x, y - 5), linha);
            QCOMPARE(imagem.pixelColor(x - 5, y), linha);
            QVERIFY(imagem.pixelColor(x - 1, y - 1) != linha);
        }
    }
    // The column before the zero-wide one ends on a line, and the cell after it starts clear.
    const int x3 = f.grid.columnViewportPosition(3) - 1;
    // x3 is the last pixel of column 2, checked in row 1. Since column 3 has zero width, x3+1 is
    // the first pixel of column 4.
    QCOMPARE(imagem.pixelColor(x3, f.grid.rowViewportPosition(1) + 3), linha);
    QVERIFY(imagem.pixelColor(x3 + 1, f.grid.rowViewportPosition(1) + 3) != linha);
}

void TestMCStringGrid::linhaEColunaFixasNaoRolam() {
    // Forty rows and nine wide columns in a small grid: it scrolls both ways.
    TMCStringGrid grid;
    grid.SetColCount(9);
    grid.SetRowCount(40);
    for (int c = 0; c < 9; ++c)
        grid.SetColWidth(c, 80);
    grid.resize(400, 200);
    // The header row joins columns 1 to 8, as in Juntar.
    grid.SetOnMergeCells([](TMCStringGrid*, int c, int r, int& left, int&, int& right, int&) {
        if (r == 0 && c >= 1) {
            left = 1;
            right = 8;
        }
    });
    // Each kind of cell in a colour of its own.
    grid.SetOnDrawCellText([](TMCStringGrid*, int c, int r, const QRect& rect, QPainter& canvas,
                              QStyle::State, const QString&, bool& handled) {
        // The corner cell is yellow, the rest of row 0 red, the rest of column 0 blue, and every
        // data cell green. Setting handled stops the grid's text from covering the colours.
        const QColor cor = r == 0 && c == 0 ? Qt::yellow
                           : r == 0         ? Qt::red
                           : c == 0         ? Qt::blue
                                            : Qt::green;
        canvas.fillRect(rect, cor);
        handled = true;
    });
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy cabecalhos(&grid, &TMCStringGrid::headerClick);

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QVERIFY(grid.verticalScrollBar()->value() > 0);
    QVERIFY(grid.horizontalScrollBar()->value() > 0);
    const QPoint origem = grid.viewport()->pos();
    const int altura = grid.rowHeight(0);
    const int largura = grid.columnWidth(0);
    // The points are in widget coordinates: 100 px past column 0 in row 0, 60 px below row 0 in
    // column 0, and the corner.
    const QPoint noCabecalho = origem + QPoint(largura + 100, altura / 2);
    const QPoint naColuna = origem + QPoint(largura / 2, altura + 60);
    const QPoint noCanto = origem + QPoint(largura / 2, altura / 2);
    const QImage imagem = grid.grab().toImage();
    // Scrolled fully down and right, the fixed row, the fixed column and the corner are still
    // painted at the top left.
    QCOMPARE(imagem.pixelColor(noCabecalho), QColor(Qt::red));
    QCOMPARE(imagem.pixelColor(naColuna), QColor(Qt::blue));
    QCOMPARE(imagem.pixelColor(noCanto), QColor(Qt::yellow));
    QCOMPARE(imagem.pixelColor(origem + QPoint(largura + 100, altura + 60)), QColor(Qt::green));

    // Clicks where the user sees the fixed cells report them, scrolled or not.
    const auto clicar = [&grid](const QPoint& ponto) {
        QWidget* alvo = grid.childAt(ponto);
        QVERIFY(alvo);
        QTest::mouseClick(alvo, Qt::LeftButton, {}, alvo->mapFrom(&grid, ponto));
    };
    clicar(noCabecalho);
    // A click on the header reports the column that columnAt finds under the point in the scrolled
    // view.
    const int colunaVista = grid.columnAt(noCabecalho.x() - origem.x());
    QCOMPARE(cabecalhos.last(), QList<QVariant>({true, colunaVista}));
    clicar(naColuna);
    QCOMPARE(cabecalhos.last(), QList<QVariant>({false, grid.rowAt(naColuna.y() - origem.y())}));
    clicar(noCanto);
    // The corner is reported as a header-row click on column 0.
    QCOMPARE(cabecalhos.last(), QList<QVariant>({true, 0}));

    // Scrolled down only: the fixed row still heads the grid, above the time column.
    grid.horizontalScrollBar()->setValue(0);
    const QImage abaixo = grid.grab().toImage();
    QCOMPARE(abaixo.pixelColor(noCabecalho), QColor(Qt::red));
    QCOMPARE(abaixo.pixelColor(noCanto), QColor(Qt::yellow));
    QCOMPARE(abaixo.pixelColor(naColuna), QColor(Qt::blue));

    // Walking the cursor up to the first data row keeps it in sight below the fixed row.
    grid.setCurrentIndex(grid.model()->index(grid.rowAt(grid.viewport()->height() / 2), 2));
    for (int passo = 0; passo < 40; ++passo)
        QTest::keyClick(&grid, Qt::Key_Up);
    QCOMPARE(grid.currentIndex().row(), 1);
    QVERIFY(grid.visualRect(grid.currentIndex()).top() >= altura);
    // Columns work the same way: from column 8, nine Left presses stop at column 1, and its left
    // edge lies past the fixed column.
    grid.setCurrentIndex(grid.model()->index(1, 8));
    for (int passo = 0; passo < 9; ++passo)
        QTest::keyClick(&grid, Qt::Key_Left);
    QCOMPARE(grid.currentIndex().column(), 1);
    QVERIFY(grid.visualRect(grid.currentIndex()).left() >= largura);
}

VESMA_TEST_MAIN(TestMCStringGrid)

} // namespace tst_mcstringgrid

#include "tst_mcstringgrid.moc"
