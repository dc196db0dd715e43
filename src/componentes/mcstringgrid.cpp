#include "componentes/mcstringgrid.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>
#include <utility>

// Plain text cells, row by row. Fixed cells carry no flags so that the cursor never lands there.
class TMCStringGridModel : public QAbstractTableModel {
public:
    explicit TMCStringGridModel(TMCStringGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_cells.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_cols;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return m_grid->Cells(index.column(), index.row());
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole)
            return false;
        m_grid->SetEditText(index.column(), index.row(), value.toString());
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (index.row() < m_grid->FixedRows() || index.column() < m_grid->FixedCols())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    const QString& Text(int col, int row) const {
        static const QString empty;
        if (row < 0 || row >= int(m_cells.size()) || col < 0 || col >= m_cols)
            return empty;
        return m_cells[row][col];
    }

    void SetText(int col, int row, const QString& text) {
        if (row < 0 || row >= int(m_cells.size()) || col < 0 || col >= m_cols)
            return;
        if (m_cells[row][col] == text)
            return;
        m_cells[row][col] = text;
        const QModelIndex at = index(row, col);
        Q_EMIT dataChanged(at, at);
    }

    void SetCols(int count) {
        count = std::max(0, count);
        if (count == m_cols)
            return;
        if (count > m_cols) {
            beginInsertColumns({}, m_cols, count - 1);
            for (auto& row : m_cells)
                row.resize(count);
            m_cols = count;
            endInsertColumns();
        } else {
            beginRemoveColumns({}, count, m_cols - 1);
            for (auto& row : m_cells)
                row.resize(count);
            m_cols = count;
            endRemoveColumns();
        }
    }

    void SetRows(int count) {
        count = std::max(0, count);
        const int rows = int(m_cells.size());
        if (count == rows)
            return;
        if (count > rows) {
            beginInsertRows({}, rows, count - 1);
            m_cells.resize(count, QVector<QString>(m_cols));
            endInsertRows();
        } else {
            beginRemoveRows({}, count, rows - 1);
            m_cells.resize(count);
            endRemoveRows();
        }
    }

    void ReplaceRows(int firstRow, const QVector<QStringList>& rows) {
        firstRow = std::clamp(firstRow, 0, int(m_cells.size()));
        beginResetModel();
        m_cells.resize(size_t(firstRow));
        m_cells.reserve(size_t(firstRow) + size_t(rows.size()));
        for (const QStringList& row : rows) {
            QVector<QString> cells(m_cols);
            for (int col = 0; col < m_cols && col < row.size(); ++col)
                cells[col] = row[col];
            m_cells.push_back(std::move(cells));
        }
        endResetModel();
    }

    void RemoveRow(int row) {
        if (row < 0 || row >= int(m_cells.size()))
            return;
        beginRemoveRows({}, row, row);
        m_cells.erase(m_cells.begin() + row);
        endRemoveRows();
    }

private:
    TMCStringGrid* m_grid;
    std::vector<QVector<QString>> m_cells;
    int m_cols = 0;
};

namespace {

// Paints a cell the way the grid's owner expects: background by state, then the owner's
// handler, then the text unless the handler drew it.
class TMCStringGridDelegate : public QStyledItemDelegate {
public:
    explicit TMCStringGridDelegate(TMCStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The columns that only carry data are zero wide: nothing of them shows, so nothing is
        // measured or drawn.
        if (option.rect.isEmpty())
            return;
        const int col = index.column();
        const int row = index.row();
        const bool fixed = row < m_grid->FixedRows() || col < m_grid->FixedCols();
        // Fixed cells take no cursor, which the view would otherwise paint as disabled text.
        const QPalette& palette = option.palette;
        QStyle::State state = option.state;
        if (fixed)
            state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        const bool selected = state & QStyle::State_Selected;

        const QPalette::ColorRole fundo =
            fixed ? QPalette::Button : (selected ? QPalette::Highlight : QPalette::Base);
        painter->fillRect(option.rect, palette.color(QPalette::Active, fundo));
        // The painter goes on from the cell before as that cell left it: every cell sets the pen
        // and the font it starts with, and only where they differ, instead of saving and
        // restoring the painter's whole state around each cell.
        const QColor& tinta = palette.color(
            QPalette::Active,
            selected ? QPalette::HighlightedText : (fixed ? QPalette::ButtonText : QPalette::Text));
        if (m_caneta.color() != tinta)
            m_caneta = QPen(tinta);
        painter->setPen(m_caneta);
        if (painter->font() != option.font)
            painter->setFont(option.font);

        const QString text = m_grid->Cells(col, row);
        bool handled = false;
        if (m_grid->OnDrawCellText())
            m_grid->OnDrawCellText()(m_grid, col, row, option.rect, *painter, state, text, handled);
        if (!handled && !text.isEmpty())
            m_grid->DrawText(*painter, option.rect.adjusted(3, 0, -3, 0), text, Qt::ElideRight);
    }

private:
    TMCStringGrid* m_grid;
    // The pen of the last cell's text colour, kept so that the painter sees the same pen again.
    mutable QPen m_caneta;
};

} // namespace

// The grid's look is the application's; only the row panel the view has the style paint under
// each cell is left out: the delegate paints every cell's whole background over it, and the
// style would otherwise work out its colours once per cell. While the grid draws its own grid
// lines, the view is given none to draw.
class TMCStringGrid::TEstilo : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelItemViewRow)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor && widget && widget == m_semLinhasPara)
            return 0; // transparent: the view's lines then draw nothing
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    const QWidget* m_semLinhasPara = nullptr;
};

TMCStringGrid::TMCStringGrid(QWidget* parent)
    : QTableView(parent), m_model(new TMCStringGridModel(this)) {
    setModel(m_model);
    setItemDelegate(new TMCStringGridDelegate(this));
    m_estilo = new TEstilo;
    m_estilo->setParent(this);
    setStyle(m_estilo);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setMinimumSectionSize(0);
    // By pixel, so that the cells slide under the frozen strips instead of jumping a row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // The viewport is not filled with its background before each paint: the cells cover it,
    // and filling a whole grid's height is handed to the painter's worker threads, which a
    // paint then waits for. The paint fills what the cells leave free itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    // The frozen row scrolls only sideways with the grid, the frozen column only up and down,
    // the corner not at all; the corner lies on top.
    m_linhaFixa = NovaFaixa();
    m_colunaFixa = NovaFaixa();
    m_cantoFixo = NovaFaixa();
    const auto seguir = [](QScrollBar* grade, QScrollBar* faixa) {
        connect(grade, &QScrollBar::valueChanged, faixa, &QScrollBar::setValue);
        // The strip may learn its range after the grid has scrolled.
        connect(faixa, &QScrollBar::rangeChanged, grade,
                [grade, faixa] { faixa->setValue(grade->value()); });
    };
    seguir(horizontalScrollBar(), m_linhaFixa->horizontalScrollBar());
    seguir(verticalScrollBar(), m_colunaFixa->verticalScrollBar());
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TMCStringGrid::MostrarFaixas);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TMCStringGrid::MostrarFaixas);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int width) {
                for (QTableView* faixa : {m_linhaFixa, m_colunaFixa, m_cantoFixo})
                    faixa->setColumnWidth(col, width);
                AjustarFaixas();
            });
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int height) {
        for (QTableView* faixa : {m_linhaFixa, m_colunaFixa, m_cantoFixo})
            faixa->setRowHeight(row, height);
        AjustarFaixas();
    });

    // Row and column counts change the cells a block may cover.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TMCStringGrid::RefreshSpans);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TMCStringGrid::RefreshSpans);
    connect(m_model, &QAbstractItemModel::columnsInserted, this, &TMCStringGrid::RefreshSpans);
    connect(m_model, &QAbstractItemModel::columnsRemoved, this, &TMCStringGrid::RefreshSpans);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TMCStringGrid::RefreshSpans);
}

QTableView* TMCStringGrid::NovaFaixa() {
    auto* faixa = new QTableView(this);
    faixa->setModel(m_model);
    faixa->setItemDelegate(itemDelegate());
    faixa->horizontalHeader()->hide();
    faixa->verticalHeader()->hide();
    faixa->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    faixa->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    faixa->horizontalHeader()->setMinimumSectionSize(0);
    faixa->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    faixa->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    faixa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    faixa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    faixa->setFrameShape(QFrame::NoFrame);
    faixa->setFocusPolicy(Qt::NoFocus);
    faixa->setSelectionMode(QAbstractItemView::NoSelection);
    faixa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    faixa->setWordWrap(false);
    faixa->viewport()->installEventFilter(this);
    faixa->hide();
    return faixa;
}

void TMCStringGrid::MostrarFaixas() {
    // A strip is needed only while the grid is scrolled along it: at the top (or left) the
    // grid's own fixed cells are where the strip would be, and painting them twice would cost
    // every grid a second view to paint.
    const bool descida = verticalScrollBar()->value() > 0;
    const bool lado = horizontalScrollBar()->value() > 0;
    m_linhaFixa->setVisible(descida);
    m_colunaFixa->setVisible(lado);
    m_cantoFixo->setVisible(descida && lado);
    m_linhaFixa->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    m_colunaFixa->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TMCStringGrid::AjustarFaixas() {
    if (!m_cantoFixo) // the view lays itself out before the strips exist
        return;
    const QRect area = viewport()->geometry();
    const int altura = RowCount() > 0 ? rowHeight(0) : 0;
    const int largura = ColCount() > 0 ? columnWidth(0) : 0;
    m_linhaFixa->setGeometry(area.x(), area.y(), area.width(), altura);
    m_colunaFixa->setGeometry(area.x(), area.y(), largura, area.height());
    m_cantoFixo->setGeometry(area.x(), area.y(), largura, altura);
}

void TMCStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    AjustarFaixas();
}

void TMCStringGrid::paintEvent(QPaintEvent* event) {
    // The view clips what it paints to the area its joined blocks leave free. That clip is a
    // region of several rectangles, and the raster engine then cuts every grid line, fill and
    // glyph against it span by span: painting a board cost several times what it does under
    // a plain rectangle. So the rows that hold blocks are painted in a pass of their own, and
    // the rest, which no block reaches, in another one that keeps the plain rectangle. Each
    // pass paints whole rows, so no cell or grid line is painted twice or left out.
    // The cells and their grid lines cover the area up to the last row and column; only the
    // rest of the viewport shows its background (see the constructor).
    const QRect celulas(0, 0, horizontalHeader()->length() - horizontalOffset(),
                        verticalHeader()->length() - verticalOffset());
    const QRegion fundo = event->region() - celulas;
    if (!fundo.isEmpty()) {
        QPainter painter(viewport());
        const QBrush& pincel = viewport()->palette().brush(viewport()->backgroundRole());
        for (const QRect& parte : fundo)
            painter.fillRect(parte, pincel);
    }
    QRegion linhasComBlocos;
    for (const auto& [primeira, ultima] : m_linhasDosBlocos) {
        const int topo = rowViewportPosition(primeira);
        const int base = rowViewportPosition(ultima) + rowHeight(ultima);
        linhasComBlocos += QRect(0, topo, viewport()->width(), base - topo);
    }
    const QRegion comBlocos = event->region() & linhasComBlocos;
    if (!comBlocos.isEmpty()) {
        QPaintEvent blocos(comBlocos);
        QTableView::paintEvent(&blocos);
    }
    const QRegion resto = event->region() - linhasComBlocos;
    if (resto.isEmpty())
        return;
    // Outside the rows with blocks the grid lines are drawn here, as the view would draw them
    // but as filled strips: the view strokes them pixel by pixel, which cost as much as all
    // the cells' backgrounds. Only for solid, opaque lines, left to right, where the style
    // draws no extra lines at the top and left; otherwise the view draws them.
    QStyleOptionViewItem opcao;
    initViewItemOption(&opcao);
    const QColor cor =
        QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &opcao, this)));
    const bool linhasAqui =
        showGrid() && gridStyle() == Qt::SolidLine && cor.alpha() == 255 && isLeftToRight() &&
        !style()->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &opcao, this);
    if (linhasAqui)
        m_estilo->m_semLinhasPara = this;
    QPaintEvent livre(resto);
    QTableView::paintEvent(&livre);
    m_estilo->m_semLinhasPara = nullptr;
    if (linhasAqui)
        DesenharLinhas(resto, cor);
}

void TMCStringGrid::DesenharLinhas(const QRegion& regiao, const QColor& cor) {
    // The view's own rule: within each part of the region, across it a line under each row
    // and down it a line at the right of each column, up to the last row and column.
    const QHeaderView* colunas = horizontalHeader();
    const QHeaderView* linhas = verticalHeader();
    if (colunas->count() == 0 || linhas->count() == 0)
        return;
    const int ultimoX = colunas->length() - colunas->offset() - 1;
    const int ultimoY = linhas->length() - linhas->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : regiao) {
        area.setBottom(std::min(area.bottom(), ultimoY));
        area.setRight(std::min(area.right(), ultimoX));
        if (!area.isValid())
            continue;
        int esquerda = colunas->visualIndexAt(area.left());
        int direita = colunas->visualIndexAt(area.right());
        if (esquerda == -1)
            esquerda = 0;
        if (direita == -1)
            direita = colunas->count() - 1;
        int base = linhas->visualIndexAt(area.bottom());
        if (base == -1)
            base = linhas->count() - 1;
        const int topo = linhas->visualIndexAt(area.top());
        if (topo == -1 || topo > base)
            continue;
        for (int visual = topo; visual <= base; ++visual) {
            const int row = linhas->logicalIndex(visual);
            if (linhas->isSectionHidden(row))
                continue;
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(area.left(), y, area.width(), 1), cor);
        }
        for (int visual = esquerda; visual <= direita; ++visual) {
            const int col = colunas->logicalIndex(visual);
            if (colunas->isSectionHidden(col))
                continue;
            const int x = columnViewportPosition(col) + columnWidth(col) - 1;
            painter.fillRect(QRect(x, area.top(), 1, area.height()), cor);
        }
    }
}

void TMCStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    const QRect celula = visualRect(index);
    const int topo = rowHeight(0);
    const int esquerda = columnWidth(0);
    if (index.row() >= FixedRows() && celula.top() < topo)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (topo - celula.top()));
    if (index.column() >= FixedCols() && celula.left() < esquerda)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() -
                                        (esquerda - celula.left()));
}

bool TMCStringGrid::eventFilter(QObject* watched, QEvent* event) {
    QTableView* faixa = nullptr;
    for (QTableView* f : {m_linhaFixa, m_colunaFixa, m_cantoFixo})
        if (f && watched == f->viewport())
            faixa = f;
    if (!faixa)
        return QTableView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        // The strips scroll with the grid, never by themselves.
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress)
            AnotarPressao(mouse->timestamp());
        if (mouse->button() != Qt::LeftButton)
            return true;
        // The cell under the pointer, not the block it belongs to.
        const QPoint point = mouse->position().toPoint();
        if (!faixa->indexAt(point).isValid())
            return true;
        const int row = faixa->rowAt(point.y());
        if (row < FixedRows())
            Q_EMIT headerClick(true, faixa->columnAt(point.x()));
        else
            Q_EMIT headerClick(false, row);
        if (event->type() == QEvent::MouseButtonDblClick && DuploCliqueDaqui(mouse->timestamp()))
            Q_EMIT dblClick();
        return true;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return QTableView::eventFilter(watched, event);
    }
}

int TMCStringGrid::ColCount() const {
    return m_model->columnCount();
}

int TMCStringGrid::RowCount() const {
    return m_model->rowCount();
}

void TMCStringGrid::SetColCount(int count) {
    ++m_quietSelection;
    m_model->SetCols(count);
    --m_quietSelection;
}

void TMCStringGrid::SetRowCount(int count) {
    ++m_quietSelection;
    m_model->SetRows(count);
    --m_quietSelection;
}

void TMCStringGrid::DeleteRow(int aRow) {
    ++m_quietSelection;
    m_model->RemoveRow(aRow);
    --m_quietSelection;
}

void TMCStringGrid::ReplaceRows(int firstRow, const QVector<QStringList>& rows) {
    ++m_quietSelection;
    m_model->ReplaceRows(firstRow, rows);
    --m_quietSelection;
}

void TMCStringGrid::SetColWidth(int aCol, int width) {
    // The frozen strips follow through the header's resize signal.
    setColumnWidth(aCol, std::max(0, width));
}

int TMCStringGrid::ColWidth(int aCol) const {
    return columnWidth(aCol);
}

QString TMCStringGrid::OwnText(int aCol, int aRow) const {
    return m_model->Text(aCol, aRow);
}

QString TMCStringGrid::Cells(int aCol, int aRow) const {
    if (FMergeLock > 0)
        return OwnText(aCol, aRow);
    int left, top, right, bottom;
    if (IsMerged(aCol, aRow, left, top, right, bottom))
        return OwnText(left, top);
    return OwnText(aCol, aRow);
}

void TMCStringGrid::SetCells(int aCol, int aRow, const QString& text) {
    m_model->SetText(aCol, aRow, text);
}

void TMCStringGrid::SetEditText(int aCol, int aRow, const QString& value) {
    int left, top, right, bottom;
    if (IsMerged(aCol, aRow, left, top, right, bottom))
        m_model->SetText(left, top, value);
    else
        m_model->SetText(aCol, aRow, value);
}

void TMCStringGrid::SetColSpanning(bool on) {
    m_colSpanning = on;
    RefreshSpans();
}

void TMCStringGrid::SetOnMergeCells(TMergeCellsEvent handler) {
    FOnMergeCells = std::move(handler);
    RefreshSpans();
}

void TMCStringGrid::SetOnDrawCellText(TDrawCellTextEvent handler) {
    FOnDrawCellText = std::move(handler);
    viewport()->update();
}

bool TMCStringGrid::IsMerged(int aCol, int aRow, int& aLeft, int& aTop, int& aRight,
                             int& aBottom) const {
    aLeft = aRight = aCol;
    aTop = aBottom = aRow;
    if (!m_colSpanning || !FOnMergeCells)
        return false;
    ++FMergeLock;
    FOnMergeCells(const_cast<TMCStringGrid*>(this), aCol, aRow, aLeft, aTop, aRight, aBottom);
    --FMergeLock;
    if (aLeft > aRight)
        std::swap(aLeft, aRight);
    if (aTop > aBottom)
        std::swap(aTop, aBottom);
    return !(aLeft == aRight && aTop == aBottom);
}

// A cut text and, when the painter's own drawing of it is one line laid out from the text as it
// stands, that line laid out the same way, with where the painter puts it in a cell of the key's
// size.
struct TMCStringGrid::TTextoPosto {
    QString mostrado;
    std::unique_ptr<QTextLayout> layout;
    qreal topo = 0;
};

void TMCStringGrid::DrawText(QPainter& painter, const QRect& area, const QString& text,
                             Qt::TextElideMode mode) const {
    constexpr int Alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    const TChaveDoTexto key{text, int(mode), area.size(), painter.font(),
                            painter.device()->logicalDpiY()};
    auto found = m_textos.constFind(key);
    if (found == m_textos.constEnd()) {
        // A day's board holds a few thousand texts; a cache grown past that is from other days.
        if (m_textos.size() > 4096)
            m_textos.clear();
        found = m_textos.insert(key, PorTexto(painter, area.size(), text, mode));
    }
    const TTextoPosto& posto = **found;
    // The kept line was placed for a painter that is not scaled, as the board's are.
    if (posto.layout && painter.worldTransform().type() == QTransform::TxNone)
        posto.layout->lineAt(0).draw(&painter, QPointF(area.x(), area.y() + posto.topo));
    else if (!posto.mostrado.isEmpty())
        painter.drawText(area, Alinhamento, posto.mostrado);
}

std::shared_ptr<const TMCStringGrid::TTextoPosto> TMCStringGrid::PorTexto(QPainter& painter,
                                                                          QSize size,
                                                                          const QString& text,
                                                                          Qt::TextElideMode mode) {
    constexpr int Alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
    auto posto = std::make_shared<TTextoPosto>();
    posto->mostrado = painter.fontMetrics().elidedText(text, mode, size.width());
    // The painter turns line breaks, tabs and a few other marks into something else, and clips
    // a text that does not fit the cell; such texts are left to it.
    const bool marcas = std::any_of(posto->mostrado.cbegin(), posto->mostrado.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x9c || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator;
    });
    const QFont& fonte = painter.font();
    if (posto->mostrado.isEmpty() || marcas || fonte.underline() || fonte.overline() ||
        fonte.strikeOut() || painter.worldTransform().type() != QTransform::TxNone)
        return posto;
    const QRectF celula(QPointF(0, 0), QSizeF(size));
    // Where the painter's own drawing puts the text in the cell, and how much room it takes.
    const QRectF caixa = painter.boundingRect(celula, Alinhamento, posto->mostrado);
    if (!celula.contains(caixa))
        return posto;
    auto layout = std::make_unique<QTextLayout>(posto->mostrado, fonte);
    QTextOption opcao;
    opcao.setTextDirection(painter.layoutDirection());
    opcao.setAlignment(Qt::AlignLeft);
    layout->setTextOption(opcao);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine linha = layout->createLine();
    linha.setLineWidth(0x01000000);
    linha.setPosition(QPointF(0, 0));
    const bool umaLinha = !layout->createLine().isValid();
    layout->endLayout();
    if (!umaLinha)
        return posto;
    posto->layout = std::move(layout);
    posto->topo = caixa.y();
    return posto;
}

void TMCStringGrid::RefreshSpans() {
    for (QTableView* vista : Vistas())
        vista->clearSpans();
    m_linhasDosBlocos.clear();
    if (!m_colSpanning || !FOnMergeCells)
        return;
    const int rows = RowCount();
    const int cols = ColCount();
    std::vector<bool> covered(size_t(rows) * size_t(cols), false);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (covered[size_t(row) * cols + col])
                continue;
            int left, top, right, bottom;
            if (!IsMerged(col, row, left, top, right, bottom))
                continue;
            left = std::max(left, 0);
            top = std::max(top, 0);
            right = std::min(right, cols - 1);
            bottom = std::min(bottom, rows - 1);
            bool free = true;
            for (int r = top; r <= bottom && free; ++r)
                for (int c = left; c <= right && free; ++c)
                    free = !covered[size_t(r) * cols + c];
            if (!free || (left == right && top == bottom))
                continue;
            for (int r = top; r <= bottom; ++r)
                for (int c = left; c <= right; ++c)
                    covered[size_t(r) * cols + c] = true;
            for (QTableView* vista : Vistas())
                vista->setSpan(top, left, bottom - top + 1, right - left + 1);
            m_linhasDosBlocos.emplace_back(top, bottom);
        }
    }
}

void TMCStringGrid::mousePressEvent(QMouseEvent* event) {
    AnotarPressao(event->timestamp());
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && event->button() == Qt::LeftButton &&
        (at.row() < FixedRows() || at.column() < FixedCols())) {
        // The cell under the pointer, not the block it belongs to.
        const QPoint point = event->position().toPoint();
        if (at.row() < FixedRows())
            Q_EMIT headerClick(true, columnAt(point.x()));
        else
            Q_EMIT headerClick(false, rowAt(point.y()));
        return;
    }
    // A click on the cell that is already current selects it again: the owner may have
    // recorded another grid's or a header's click since.
    m_selectionReported = false;
    QTableView::mousePressEvent(event);
    const QModelIndex current = currentIndex();
    if (!m_selectionReported && at.isValid() && current.isValid() &&
        event->button() == Qt::LeftButton && m_quietSelection == 0)
        Q_EMIT selectCell(current.column(), current.row());
}

void TMCStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Judged before the view, which takes a double click that did not start here for a press.
    const bool daqui = DuploCliqueDaqui(event->timestamp());
    QTableView::mouseDoubleClickEvent(event);
    if (daqui)
        Q_EMIT dblClick();
}

void TMCStringGrid::AnotarPressao(quint64 instante) {
    m_ultimaPressao = instante;
}

bool TMCStringGrid::DuploCliqueDaqui(quint64 instante) const {
    // The system turns a double click's second press into the double click itself: its first
    // press is the last one this grid saw, within the double-click interval.
    const auto intervalo = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return m_ultimaPressao && *m_ultimaPressao <= instante &&
           instante - *m_ultimaPressao <= intervalo;
}

void TMCStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_quietSelection == 0 && current.isValid()) {
        m_selectionReported = true;
        Q_EMIT selectCell(current.column(), current.row());
    }
}
