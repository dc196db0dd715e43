// The agenda board's grids: one per shown agenda, side by side, with the day's slots and
// bookings, their painting, the cell selection and the double click that opens a booking.
#include "shell/quadroagendas.h"

#include "componentes/cordotexto.h"
#include "componentes/dica.h"
#include "componentes/mcstringgrid.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "shell/larguraagendas.h"
#include "views/consultas/frmmarcarconsulta.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

namespace {

const QString CorDoHorario = QStringLiteral("$00EEE8E6");
const QString CorDoHorarioFechado = QStringLiteral("$00A07878");

// Lays the grids out again whenever their container changes size: the widths depend on it,
// and the window is sized only after the first build.
class TAjusteDosGrids : public QObject {
public:
    TAjusteDosGrids(QWidget* container, std::function<void()> ajustar)
        : QObject(container), m_ajustar(std::move(ajustar)) {
        setObjectName("ajusteDosGrids");
        container->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == parent())
            m_ajustar();
        return false;
    }

private:
    std::function<void()> m_ajustar;
};

// The header's columns 1 to 8 form one cell with the professional's name.
void MergeCellsHandler(TMCStringGrid*, int aCol, int aRow, int& aLeft, int&, int& aRight, int&) {
    if (aRow == 0 && aCol >= 1 && aCol <= 8) {
        aLeft = 1;
        aRight = 8;
    }
}

// Backgrounds from the colour texts the row carries: the time column, the situation strip of
// each half and the left name in the appointment type's colour. The grid draws the text over.
// The corner cell above the times is painted like a time cell on every grid but the first,
// which keeps the grid's own header look there.
TMCStringGrid::TDrawCellTextEvent DrawCellTextHandler(int agendaIndex) {
    return [agendaIndex, preto = QPen(Qt::black)](
               TMCStringGrid* grid, int aCol, int aRow, const QRect& aRect, QPainter& canvas,
               QStyle::State, const QString& aTexto, bool& handled) {
        QString cor;
        if (aCol == 0) {
            if (aRow == 0 && agendaIndex == 0)
                return;
            QFont negrito = canvas.font();
            negrito.setBold(true);
            canvas.setFont(negrito);
            cor = aRow > 0 && grid->OwnText(4, aRow) == QLatin1String("Fechado")
                      ? CorDoHorarioFechado
                      : CorDoHorario;
        } else if (aRow == 0) {
            return;
        } else if (aCol == 1) {
            cor = grid->OwnText(1, aRow);
        } else if (aCol == 4) {
            cor = grid->OwnText(2, aRow);
        } else if (aCol == 5) {
            cor = grid->OwnText(5, aRow);
        } else if (aCol == 8) {
            cor = grid->OwnText(6, aRow);
        } else {
            return;
        }
        canvas.fillRect(aRect, CorDoTexto(cor)); // an empty text is CorEmBranco
        canvas.setPen(preto);
        if (aCol == 4 || aCol == 8) {
            // A long name keeps its first and last names; the tooltip shows it whole.
            grid->DrawText(canvas, aRect.adjusted(3, 0, -3, 0), aTexto, Qt::ElideMiddle);
            handled = true;
        }
    };
}

// The whole name of a booking under the mouse, for names the grid had to shorten.
class TDicaDoNome : public QObject {
public:
    explicit TDicaDoNome(TMCStringGrid* grid) : QObject(grid), m_grid(grid) {
        grid->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        const auto* ajuda = static_cast<QHelpEvent*>(event);
        const QModelIndex celula = m_grid->indexAt(ajuda->pos());
        const QString nome =
            celula.isValid() && celula.row() > 0 && (celula.column() == 4 || celula.column() == 8)
                ? m_grid->OwnText(celula.column(), celula.row())
                : QString();
        if (nome.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(ajuda->globalPos(), TextoDaDica(nome), m_grid->viewport());
        return true;
    }

private:
    TMCStringGrid* m_grid;
};

QStringList Celulas(const TLinhaAgenda& linha) {
    return QStringList(linha.begin(), linha.end());
}

} // namespace

void TQuadroAgendas::ExibirQuadro() {
    // Grids beyond the agendas of this build go, also when it shows none at all: a grid left
    // over would go on showing an earlier day's bookings.
    while (gridAgenda.size() > m_quadro.size()) {
        TMCStringGrid* sobra = gridAgenda.takeLast();
        sobra->hide();
        sobra->setObjectName(QString());
        sobra->deleteLater(); // it may be the grid whose double click is reloading the board
    }
    QStringList avisos;
    for (int index = 0; index < m_quadro.size(); ++index) {
        const TAgendaMontada& montada = m_quadro[index];
        CriarGrid(index, montada.profissionalNome);
        QVector<QStringList> linhas;
        linhas.reserve(montada.linhas.size());
        for (const auto& linha : montada.linhas)
            linhas << Celulas(linha);
        TMCStringGrid* grid = gridAgenda[index];
        grid->ReplaceRows(1, linhas);
        // Another day or another agenda: the rows start at the top again.
        grid->scrollToTop();
        if (!montada.aviso.isEmpty())
            avisos << montada.aviso;
    }
    PosicionarGrids();
    m_diaDoQuadro = m_diaDaMontagem;
    for (const auto& aviso : avisos)
        Dialogs::Warning(aviso);
}

void TQuadroAgendas::CriarGrid(int agendaIndex, const QString& nome_profissional) {
    QWidget* area = scrollAgenda2->widget();
    if (!area->findChild<QObject*>("ajusteDosGrids", Qt::FindDirectChildrenOnly))
        new TAjusteDosGrids(area, [this] { PosicionarGrids(); });

    if (agendaIndex >= gridAgenda.size()) {
        auto* grid = new TMCStringGrid(area);
        grid->setObjectName(QStringLiteral("gridAgenda%1").arg(agendaIndex));
        grid->setFrameShape(QFrame::NoFrame);
        grid->SetColCount(9);
        grid->SetRowCount(1);
        grid->SetOnMergeCells(MergeCellsHandler);
        grid->SetOnDrawCellText(DrawCellTextHandler(agendaIndex));
        new TDicaDoNome(grid);
        // Every grid gets the handlers, whatever its position.
        connect(grid, &TMCStringGrid::selectCell, this, [this, agendaIndex](int aCol, int aRow) {
            gridAgendaSelection(agendaIndex, aCol, aRow);
        });
        connect(grid, &TMCStringGrid::headerClick, this,
                [this, agendaIndex](bool isColumn, int index) {
                    gridAgendaHeaderClick(agendaIndex, isColumn, index);
                });
        connect(grid, &TMCStringGrid::dblClick, this, &TQuadroAgendas::gridAgendaDblClick);
        grid->show();
        gridAgenda << grid;
    }
    gridAgenda[agendaIndex]->SetCells(1, 0, nome_profissional);
}

void TQuadroAgendas::PosicionarGrids() {
    if (gridAgenda.isEmpty())
        return;
    // The grids share the area they are shown in (the page less the scroll area's frame), so
    // that together they never need a horizontal scroll bar.
    const QWidget* area = scrollAgenda2->widget();
    for (int index = 0; index < gridAgenda.size(); ++index) {
        TMCStringGrid* grid = gridAgenda[index];
        bool segundas = false;
        for (int row = 1; row < grid->RowCount() && !segundas; ++row)
            segundas = !grid->OwnText(8, row).isEmpty();
        const TLarguraAgendas largura =
            CalcularLarguraAgendas(area->width(), int(gridAgenda.size()), segundas);
        grid->setGeometry(largura.largura * index, 0, largura.largura, area->height());
        for (int col = 0; col < 9; ++col)
            grid->SetColWidth(col, largura.colunas[size_t(col)]);
    }
}

void TQuadroAgendas::LimparQuadro() {
    for (auto* grid : gridAgenda)
        grid->ReplaceRows(1, {});
    for (auto& exibir : exibirAgendas) {
        TExibirAgendas vazio;
        vazio.posicao = exibir.posicao;
        vazio.agendaId = exibir.agendaId;
        exibir = vazio;
    }
    m_diaDoQuadro = {};
    // The tables go too: the day lists and the hours editor read them, and must never take one
    // day's appointments for another's.
    for (TMemoryTable* tabela : {mAgendamentos, mAgendas, mHorarios, mHorariosExtras})
        tabela->emptyTable();
    m_diaDasTabelas = {};
}

void TQuadroAgendas::gridAgendaSelection(int agendaIndex, int aCol, int aRow) {
    const TMCStringGrid* grid = gridAgenda.value(agendaIndex);
    if (!grid)
        return;
    if (aCol >= 1 && aCol <= 4) {
        ConsultaSelecionada.agendaIndex = agendaIndex;
        ConsultaSelecionada.col = 4;
        ConsultaSelecionada.row = aRow;
        const QString id = grid->OwnText(3, aRow);
        if (!id.isEmpty()) {
            bool inteiro = false;
            const int valor = id.toInt(&inteiro);
            ConsultaSelecionada.agendamentoId = inteiro ? valor : 0;
        }
    } else if (aCol >= 5 && aCol <= 8) {
        ConsultaSelecionada.agendaIndex = agendaIndex;
        ConsultaSelecionada.col = 8;
        ConsultaSelecionada.row = aRow;
        ConsultaSelecionada.agendamentoId = grid->OwnText(7, aRow).toInt();
    }
}

void TQuadroAgendas::gridAgendaHeaderClick(int agendaIndex, bool, int Index) {
    ConsultaSelecionada.agendaIndex = agendaIndex;
    ConsultaSelecionada.col = 0;
    ConsultaSelecionada.row = Index;
    ConsultaSelecionada.agendamentoId = -1;
}

void TQuadroAgendas::gridAgendaDblClick() {
    const TConsultaSelecionada selecionada = ConsultaSelecionada;
    const int p = selecionada.agendaIndex;
    if (selecionada.col <= 0 || selecionada.row <= 0 || selecionada.agendamentoId == -1)
        return;
    if (p < 0 || p >= exibirAgendas.size() || p >= gridAgenda.size() ||
        selecionada.row >= gridAgenda[p]->RowCount())
        return;
    const TExibirAgendas& exibir = exibirAgendas[p];
    TAberturaAgendamento abertura;
    abertura.horariosTodos = exibir.horariosTodos;
    abertura.horariosOcupados = exibir.horariosOcupados;
    abertura.horariosFechados = exibir.horariosFechados;
    abertura.horario = QTime::fromString(gridAgenda[p]->OwnText(0, selecionada.row), "HH:mm");
    abertura.agendamentoId = selecionada.agendamentoId;
    abertura.agendaId = exibir.agendaId;
    if (mAgendas->locate("id", exibir.agendaId)) {
        abertura.userID = mAgendas->field("user_id").asString();
        abertura.profissional = mAgendas->field("profissional_nome").asString();
    }
    abertura.data = m_diaDoQuadro;
    if (TfrmMarcarConsulta::Abrir(window(), abertura))
        RecarregarQuadro(m_dia);
}
