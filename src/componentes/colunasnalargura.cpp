#include "componentes/colunasnalargura.h"

#include "platform/memtable/memorytablemodel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTimer>

namespace {

// Room for the header's sort mark and margins around a title.
constexpr int MargemDoTitulo = 16;
// What a name keeps of itself however narrow its grid.
constexpr int LetrasDeUmNome = 30;
// The item's text margins and the grid line, as the view draws a cell.
constexpr int MargemDaCelula = 12;

// The widest cell's width (the view's own measure; public only through the base class).
int LarguraDoConteudo(const QAbstractItemView* grid, int coluna) {
    return grid->sizeHintForColumn(coluna);
}

// The room of the first thirty letters of the column's longest text, as the view draws a cell;
// of the first thousand rows, as the view measures its widest cell, for a long list.
int LarguraDeUmNome(const QTableView* grid, int coluna) {
    const QAbstractItemModel* modelo = grid->model();
    const QFontMetrics daGrade(grid->font());
    int largura = 0;
    for (int linha = 0; linha < std::min(modelo->rowCount(), 1000); ++linha) {
        const QModelIndex celula = modelo->index(linha, coluna);
        const QString inicio = celula.data().toString().left(LetrasDeUmNome);
        if (inicio.isEmpty())
            continue;
        const QVariant fonte = celula.data(Qt::FontRole);
        largura = std::max(
            largura, fonte.isValid() ? QFontMetrics(fonte.value<QFont>()).horizontalAdvance(inicio)
                                     : daGrade.horizontalAdvance(inicio));
    }
    return largura > 0 ? largura + MargemDaCelula : 0;
}

// An action cell's room on every row of the list, the rows out of view too ("Alterar nome" on
// the one recent appointment below a screenful of old ones).
int LarguraDaAcao(const QTableView* grid, int coluna) {
    int largura = LarguraDoConteudo(grid, coluna);
    const QAbstractItemModel* modelo = grid->model();
    // A year's statement repeats two or three actions on every row: each text in each letter is
    // measured once.
    QSet<std::pair<QString, QString>> medidas;
    for (int linha = 0; linha < modelo->rowCount(); ++linha) {
        const QModelIndex celula = modelo->index(linha, coluna);
        const QString texto = celula.data().toString();
        if (texto.isEmpty())
            continue;
        const QVariant fonte = celula.data(Qt::FontRole);
        const QFont letra = fonte.isValid() ? fonte.value<QFont>() : grid->font();
        const qsizetype antes = medidas.size();
        medidas.insert({texto, letra.key()});
        if (medidas.size() == antes)
            continue;
        largura = std::max(largura, QFontMetrics(letra).horizontalAdvance(texto) + MargemDaCelula);
    }
    return largura;
}

// A title's width on two lines, broken at the blank that leaves the narrower of them ("Data de
// validade" as "Data de" over "validade"); a title of one word keeps its width.
int LarguraEmDuasLinhas(const QFontMetrics& medida, const QString& titulo) {
    int largura = medida.horizontalAdvance(titulo);
    for (qsizetype i = titulo.indexOf(' '); i > 0; i = titulo.indexOf(' ', i + 1))
        largura = std::min(largura, std::max(medida.horizontalAdvance(titulo.left(i)),
                                             medida.horizontalAdvance(titulo.mid(i + 1))));
    return largura;
}

// The columns the grid was built with as action cells.
QList<int> ColunasDeAcao(const QTableView* grid) {
    QList<int> acoes;
    if (const auto* modelo = qobject_cast<const TMemoryTableModel*>(grid->model()))
        for (int col = 0; col < modelo->columns().size(); ++col)
            if (modelo->columns().at(col).kind == TGridColumn::Kind::Action &&
                !grid->isColumnHidden(col))
                acoes << col;
    return acoes;
}

} // namespace

TColunasNaLargura::TColunasNaLargura(QTableView* grid) : QObject(grid), m_grid(grid) {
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
        connect(modelo, &QAbstractItemModel::rowsRemoved, this, depoisDaCarga);
        connect(modelo, &QAbstractItemModel::dataChanged, this, depoisDaCarga);
    }
}

bool TColunasNaLargura::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->viewport()) {
        // A resize of the view's area: the window's, or the vertical scroll bar coming or going.
        if (event->type() == QEvent::Resize)
            Ajustar();
        return false;
    }
    if (m_fixas && watched == m_fixas->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            Repassar(event);
            return true;
        default:
            break;
        }
    }
    return false;
}

// A mouse event on a frozen cell, handed to the grid over its own cell: the grid selects the
// row, runs the action once per click, and ignores a double click as it always does.
void TColunasNaLargura::Repassar(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QPointF ponto = mouse->position();
    const int coluna = m_fixas->columnAt(int(ponto.x()));
    if (coluna >= 0)
        ponto.rx() +=
            m_grid->columnViewportPosition(coluna) - m_fixas->columnViewportPosition(coluna);
    QMouseEvent copia(mouse->type(), ponto, m_grid->viewport()->mapToGlobal(ponto), mouse->button(),
                      mouse->buttons(), mouse->modifiers());
    // The click acts where it is seen: the grid does not scroll its hidden copy into view.
    const bool rolava = m_grid->hasAutoScroll();
    m_grid->setAutoScroll(false);
    QCoreApplication::sendEvent(m_grid->viewport(), &copia);
    m_grid->setAutoScroll(rolava);
}

void TColunasNaLargura::Ajustar() {
    if (m_ajustando) {
        m_deNovo = true;
        return;
    }
    const QScopedValueRollback ajustando(m_ajustando, true);
    // A scroll bar a fit brings or takes away changes the room; the next fit settles it.
    for (int vez = 0; vez < 3; ++vez) {
        m_deNovo = false;
        AjustarUmaVez();
        if (!m_deNovo)
            return;
    }
}

void TColunasNaLargura::AjustarUmaVez() {
    const QHeaderView* cabecalho = m_grid->horizontalHeader();
    const int colunas = cabecalho->count();
    QList<int> larguras(colunas, 0);
    QList<int> pesos(colunas, 0);
    for (int col = 0; col < colunas; ++col)
        pesos[col] = m_grid->model()->headerData(col, Qt::Horizontal, PapelDoPeso).toInt();
    const auto* modelo = qobject_cast<const TMemoryTableModel*>(m_grid->model());
    const QList<int> acoes = ColunasDeAcao(m_grid);
    // A header that highlights the chosen row's sections draws their titles in bold.
    QFont letraDoTitulo = cabecalho->font();
    letraDoTitulo.setBold(letraDoTitulo.bold() || cabecalho->highlightSections());
    const QFontMetrics titulos(letraDoTitulo);
    int ocupado = 0;
    int pesoTotal = 0;
    bool duasLinhas = false;
    for (int col = 0; col < colunas; ++col) {
        if (m_grid->isColumnHidden(col))
            continue;
        const QString titulo =
            m_grid->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        const int umaLinha = titulos.horizontalAdvance(titulo) + MargemDoTitulo;
        int largura = umaLinha;
        const bool acao = acoes.contains(col);
        // An action reads whole on every row: "Cancelar baixa" as well as "Dar baixa".
        if (acao)
            largura = std::max(largura, LarguraDaAcao(m_grid, col));
        // A column as wide as its cells, with a title wider than they are, takes its title on
        // two lines: "Forma farmacêutica" over a few letters leaves the description its room.
        else if (pesos[col] == 0)
            largura = std::max(LarguraEmDuasLinhas(titulos, titulo) + MargemDoTitulo,
                               LarguraDoConteudo(m_grid, col));
        // A column of names yields no further than about thirty letters of them: below that a
        // procedure or a patient no longer reads, and the list scrolls sideways instead.
        else
            largura = std::max(largura, LarguraDeUmNome(m_grid, col));
        duasLinhas = duasLinhas || largura < umaLinha;
        // The header never draws a column narrower than its least section.
        largura = std::max(largura, cabecalho->minimumSectionSize());
        // A total under the column (its footer) is wider than any of its cells: it reads whole.
        if (modelo)
            largura =
                std::max(largura, m_grid->fontMetrics().horizontalAdvance(modelo->footerText(col)) +
                                      MargemDoTitulo);
        larguras[col] = largura;
        ocupado += largura;
        if (!acao)
            pesoTotal += pesos[col];
    }
    TitulosEmDuasLinhas(duasLinhas, titulos);
    const int sobra = std::max(0, m_grid->viewport()->width() - ocupado);
    m_grid->setHorizontalScrollBarPolicy(sobra > 0 ? Qt::ScrollBarAlwaysOff
                                                   : Qt::ScrollBarAsNeeded);
    int distribuido = 0;
    int ultimaFlexivel = -1;
    for (int col = 0; col < colunas; ++col) {
        if (m_grid->isColumnHidden(col) || pesos[col] == 0 || acoes.contains(col) || pesoTotal == 0)
            continue;
        const int parte = sobra * pesos[col] / pesoTotal;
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
    const bool cabe = ocupado <= m_grid->viewport()->width();
    if (!cabe && !acoes.isEmpty()) {
        Congelar(acoes, larguras);
    } else if (m_fixas) {
        m_fixas->hide();
        DevolverAcoes();
    }
}

// The header two lines tall while a title needs them, its titles wrapped at their blanks.
void TColunasNaLargura::TitulosEmDuasLinhas(bool duasLinhas, const QFontMetrics& titulos) {
    QHeaderView* cabecalho = m_grid->horizontalHeader();
    const Qt::Alignment alinhamento = cabecalho->defaultAlignment();
    if (duasLinhas) {
        if (m_alturaDoCabecalho < 0)
            m_alturaDoCabecalho = cabecalho->minimumHeight();
        cabecalho->setDefaultAlignment(
            Qt::Alignment::fromInt(alinhamento.toInt() | Qt::TextWordWrap));
        cabecalho->setTextElideMode(Qt::ElideNone);
        cabecalho->setMinimumHeight(cabecalho->sizeHint().height() + titulos.lineSpacing());
    } else if (m_alturaDoCabecalho >= 0) {
        cabecalho->setDefaultAlignment(
            Qt::Alignment::fromInt(alinhamento.toInt() & ~Qt::TextWordWrap));
        cabecalho->setMinimumHeight(m_alturaDoCabecalho);
        m_alturaDoCabecalho = -1;
    }
}

// The grid's own action cells go last while frozen: scrolled to the right end they lie under the
// frozen ones, and at any other position past the view's right edge, so each action reads once
// wherever the list is scrolled (a column after them, as an inert one, would leave a second
// "Salvar" in view beside the frozen one).
void TColunasNaLargura::AcoesNoFim(const QList<int>& acoes) {
    QHeaderView* cabecalho = m_grid->horizontalHeader();
    for (int col : acoes)
        cabecalho->moveSection(cabecalho->visualIndex(col), cabecalho->count() - 1);
}

// Unfrozen, every column back in the order the grid was built with.
void TColunasNaLargura::DevolverAcoes() {
    QHeaderView* cabecalho = m_grid->horizontalHeader();
    for (int col = 0; col < cabecalho->count(); ++col)
        if (cabecalho->visualIndex(col) != col)
            cabecalho->moveSection(cabecalho->visualIndex(col), col);
}

void TColunasNaLargura::Congelar(const QList<int>& acoes, const QList<int>& larguras) {
    if (!m_fixas) {
        m_fixas = new QTableView(m_grid);
        m_fixas->setObjectName(m_grid->objectName() + QStringLiteral("Acoes"));
        m_fixas->setModel(m_grid->model());
        m_fixas->setSelectionModel(m_grid->selectionModel());
        m_fixas->setSelectionBehavior(m_grid->selectionBehavior());
        m_fixas->setSelectionMode(m_grid->selectionMode());
        m_fixas->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_fixas->setFocusPolicy(Qt::NoFocus);
        m_fixas->setFrameShape(QFrame::NoFrame);
        m_fixas->verticalHeader()->hide();
        m_fixas->horizontalHeader()->setHighlightSections(
            m_grid->horizontalHeader()->highlightSections());
        m_fixas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixas->setVerticalScrollMode(m_grid->verticalScrollMode());
        m_fixas->viewport()->installEventFilter(this);
        // The frozen rows scroll with the grid's, whichever of the two the wheel turned.
        connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged,
                m_fixas->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_fixas->verticalScrollBar(), &QScrollBar::valueChanged,
                m_grid->verticalScrollBar(), &QScrollBar::setValue);
        connect(m_grid->verticalHeader(), &QHeaderView::sectionResized, m_fixas,
                [this](int linha, int, int altura) { m_fixas->setRowHeight(linha, altura); });
    }
    m_fixas->verticalHeader()->setDefaultSectionSize(
        m_grid->verticalHeader()->defaultSectionSize());
    m_larguraFixas = 0;
    for (int col = 0; col < m_grid->model()->columnCount(); ++col) {
        const bool acao = acoes.contains(col);
        m_fixas->setColumnHidden(col, !acao);
        if (acao) {
            m_fixas->setColumnWidth(col, larguras.value(col));
            m_larguraFixas += larguras.value(col);
        }
    }
    AcoesNoFim(acoes);
    PosicionarFixas();
    m_fixas->show();
    m_fixas->raise();
}

void TColunasNaLargura::PosicionarFixas() {
    const QRect area = m_grid->viewport()->geometry();
    const QHeaderView* cabecalho = m_grid->horizontalHeader();
    const int titulo = cabecalho->isHidden() ? 0 : cabecalho->height();
    m_fixas->horizontalHeader()->setFixedHeight(titulo);
    m_fixas->horizontalHeader()->setVisible(titulo > 0);
    m_fixas->setGeometry(area.right() + 1 - m_larguraFixas, area.top() - titulo, m_larguraFixas,
                         area.height() + titulo);
    m_fixas->verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
}
