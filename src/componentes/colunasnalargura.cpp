#include "componentes/colunasnalargura.h"

#include "platform/memtable/memorytablemodel.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

namespace {

// Room for the header's sort mark and margins around a title.
constexpr int MargemDoTitulo = 16;

// The widest cell's width (the view's own measure; public only through the base class).
int LarguraDoConteudo(const QAbstractItemView* grid, int coluna) {
    return grid->sizeHintForColumn(coluna);
}

} // namespace

TColunasNaLargura::TColunasNaLargura(QTableView* grid, QList<int> pesos)
    : QObject(grid), m_grid(grid), m_pesos(std::move(pesos)) {
    grid->viewport()->installEventFilter(this);
    // A load changes the widest cells: the widths follow once it is done, however many rows it
    // brought one by one.
    if (QAbstractItemModel* modelo = grid->model()) {
        const auto depoisDaCarga = [this] {
            if (m_pendente)
                return;
            m_pendente = true;
            QTimer::singleShot(0, this, [this] {
                m_pendente = false;
                Ajustar();
            });
        };
        connect(modelo, &QAbstractItemModel::modelReset, this, depoisDaCarga);
        connect(modelo, &QAbstractItemModel::rowsInserted, this, depoisDaCarga);
        connect(modelo, &QAbstractItemModel::dataChanged, this, depoisDaCarga);
    }
}

bool TColunasNaLargura::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize)
        Ajustar();
    return false;
}

void TColunasNaLargura::Ajustar() {
    const QHeaderView* cabecalho = m_grid->horizontalHeader();
    const int colunas = int(std::min<qsizetype>(m_pesos.size(), cabecalho->count()));
    QList<int> larguras(colunas, 0);
    const auto* modelo = qobject_cast<const TMemoryTableModel*>(m_grid->model());
    int ocupado = 0;
    int pesoTotal = 0;
    for (int col = 0; col < colunas; ++col) {
        if (m_grid->isColumnHidden(col))
            continue;
        const QString titulo =
            m_grid->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        int largura = cabecalho->fontMetrics().horizontalAdvance(titulo) + MargemDoTitulo;
        if (m_pesos[col] == 0)
            largura = std::max(largura, LarguraDoConteudo(m_grid, col));
        // A total under the column (its footer) is wider than any of its cells: it reads whole.
        if (modelo)
            largura =
                std::max(largura, m_grid->fontMetrics().horizontalAdvance(modelo->footerText(col)) +
                                      MargemDoTitulo);
        larguras[col] = largura;
        ocupado += largura;
        pesoTotal += m_pesos[col];
    }
    const int sobra = std::max(0, m_grid->viewport()->width() - ocupado);
    m_grid->setHorizontalScrollBarPolicy(sobra > 0 ? Qt::ScrollBarAlwaysOff
                                                   : Qt::ScrollBarAsNeeded);
    int distribuido = 0;
    int ultimaFlexivel = -1;
    for (int col = 0; col < colunas; ++col) {
        if (m_grid->isColumnHidden(col) || m_pesos[col] == 0 || pesoTotal == 0)
            continue;
        const int parte = sobra * m_pesos[col] / pesoTotal;
        larguras[col] += parte;
        distribuido += parte;
        ultimaFlexivel = col;
    }
    // What the division leaves goes to the last flexible column, so the columns meet the edge.
    if (ultimaFlexivel >= 0)
        larguras[ultimaFlexivel] += sobra - distribuido;
    for (int col = 0; col < colunas; ++col)
        if (!m_grid->isColumnHidden(col))
            m_grid->setColumnWidth(col, larguras[col]);
}
