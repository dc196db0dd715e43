#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class TMCStringGridModel;

// A string grid whose owner joins rectangular blocks of cells into one cell and may paint a cell
// before its text is drawn. Blocks are not kept by the owner: the grid asks the merge handler and
// mirrors its answers as Qt spans, so a joined block paints, selects, edits and moves the cursor
// as one cell. Row 0 and column 0 (the fixed row and column) are not selectable; a click there is
// reported as a header click. They are frozen: scrolling moves the other cells under them, so the
// fixed row stays at the top and the fixed column at the left.
class TMCStringGrid : public QTableView {
    Q_OBJECT
public:
    // The handler widens the preset bounds (the cell alone) to the block that holds the cell.
    using TMergeCellsEvent = std::function<void(TMCStringGrid* sender, int aCol, int aRow,
                                                int& aLeft, int& aTop, int& aRight, int& aBottom)>;
    // Called before the grid draws a cell's text; a handler that draws the text itself sets
    // handled. The painter's pen and font are what the text will be drawn with.
    using TDrawCellTextEvent = std::function<void(
        TMCStringGrid* sender, int aCol, int aRow, const QRect& aRect, QPainter& canvas,
        QStyle::State aState, const QString& aText, bool& handled)>;

    explicit TMCStringGrid(QWidget* parent = nullptr);

    int ColCount() const;
    int RowCount() const;
    void SetColCount(int count);
    void SetRowCount(int count);
    void DeleteRow(int aRow);
    // Keeps the rows above firstRow and replaces all the others with `rows` (each cut or
    // padded to the column count), in one step: views repaint once, not once per cell.
    void ReplaceRows(int firstRow, const QVector<QStringList>& rows);
    int FixedCols() const { return 1; }
    int FixedRows() const { return 1; }
    void SetColWidth(int aCol, int width);
    int ColWidth(int aCol) const;

    // Follows merging: a joined cell reads as the top-left cell of its block.
    QString Cells(int aCol, int aRow) const;
    // A cell's own text, whatever block it belongs to.
    QString OwnText(int aCol, int aRow) const;
    void SetCells(int aCol, int aRow, const QString& text);
    // Where an edit lands: the top-left cell of the block.
    void SetEditText(int aCol, int aRow, const QString& value);

    // Merging is in effect only while column spanning is on and a merge handler is set.
    bool ColSpanning() const { return m_colSpanning; }
    void SetColSpanning(bool on);
    void SetOnMergeCells(TMergeCellsEvent handler);
    void SetOnDrawCellText(TDrawCellTextEvent handler);
    const TDrawCellTextEvent& OnDrawCellText() const { return FOnDrawCellText; }

    bool IsMerged(int aCol, int aRow, int& aLeft, int& aTop, int& aRight, int& aBottom) const;
    // Draws `text` in `area` as the painter's drawText(area, Qt::AlignLeft | Qt::AlignVCenter, ...)
    // draws it, in the painter's pen and font, cut to the area's width with the ellipsis where
    // `mode` puts it (as the painter's font metrics cut it). The cut text and its laid-out line
    // are kept per grid: a paint draws the same few texts in the same cells again and again, and
    // cutting and laying out a text cost more than drawing its glyphs.
    void DrawText(QPainter& painter, const QRect& area, const QString& text,
                  Qt::TextElideMode mode) const;
    // Asks the merge handler again for every cell, after data it answers from has changed.
    void RefreshSpans();
    // Keeps a cell the cursor moves to clear of the fixed row and column.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

Q_SIGNALS:
    // The user made (aCol, aRow) the current cell.
    void selectCell(int aCol, int aRow);
    // A click on the fixed row (isColumn, index = column) or the fixed column (index = row).
    void headerClick(bool isColumn, int index);
    void dblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    // Clicks and the wheel over the frozen strips.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A view of the same cells laid over this one's, for the frozen row, column or corner.
    QTableView* NovaFaixa();
    QList<QTableView*> Vistas() { return {this, m_linhaFixa, m_colunaFixa, m_cantoFixo}; }
    // Places the frozen strips over the fixed cells.
    void AjustarFaixas();
    // Shows the strips the scrolling needs.
    void MostrarFaixas();
    // The grid lines over `regiao`, in `cor`, where the view would draw them.
    void DesenharLinhas(const QRegion& regiao, const QColor& cor);
    // Notes a press on the grid or a strip, at the event's time.
    void AnotarPressao(quint64 instante);
    // Whether the double click at `instante` began with a press on this grid: the system also
    // makes a double click of a press here that follows at once a click elsewhere (a button that
    // closed the window over the grid), and that one must not act.
    bool DuploCliqueDaqui(quint64 instante) const;

    struct TTextoPosto;
    // Cuts a text for a cell of `size` and lays it out as the painter would.
    static std::shared_ptr<const TTextoPosto> PorTexto(QPainter& painter, QSize size,
                                                       const QString& text, Qt::TextElideMode mode);
    struct TChaveDoTexto {
        QString text;
        int mode;
        QSize size;
        QFont font;
        int dpi;
        bool operator==(const TChaveDoTexto&) const = default;
    };
    friend size_t qHash(const TChaveDoTexto& key, size_t seed) {
        // The font only tells keys apart: hashing it would cost more than the lookup saves.
        return qHashMulti(seed, key.text, key.mode, key.size.width(), key.size.height(), key.dpi);
    }

    class TEstilo;
    TMCStringGridModel* m_model;
    TEstilo* m_estilo = nullptr;
    // The rows each joined block covers (first, last), as the spans were last set.
    std::vector<std::pair<int, int>> m_linhasDosBlocos;
    mutable QHash<TChaveDoTexto, std::shared_ptr<const TTextoPosto>> m_textos;
    QTableView* m_linhaFixa = nullptr;
    QTableView* m_colunaFixa = nullptr;
    QTableView* m_cantoFixo = nullptr;
    TMergeCellsEvent FOnMergeCells;
    TDrawCellTextEvent FOnDrawCellText;
    bool m_colSpanning = true;
    mutable int FMergeLock = 0;
    int m_quietSelection = 0;
    bool m_selectionReported = false;
    // The time of the last press on the grid or its strips, once there was one.
    std::optional<quint64> m_ultimaPressao;
};
