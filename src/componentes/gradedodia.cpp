#include "componentes/gradedodia.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

class TDelegateDoDia : public QStyledItemDelegate {
public:
    explicit TDelegateDoDia(TGradeDoDia* grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TCelulaDaLista celula = m_grade->Descrever(index.column(), index.row());
        celula.mouseSobre = option.state.testFlag(QStyle::State_MouseOver);
        celula.focada = option.state.testFlag(QStyle::State_HasFocus);
        const TPinturaDaCelula pintura = PintarCelulaDaLista(celula);

        painter->save();
        painter->fillRect(option.rect, pintura.fundo);
        painter->setPen(QColor(0xd8, 0xd8, 0xd8));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QString texto = index.data().toString();
        if (!texto.isEmpty()) {
            QFont fonte = option.font;
            fonte.setBold(pintura.negrito);
            painter->setFont(fonte);
            painter->setPen(pintura.texto);
            painter->drawText(option.rect.adjusted(4, 0, -2, 0),
                              int(Qt::AlignVCenter | Qt::AlignLeft), texto);
        }
        if (pintura.botao && !m_grade->Botao().isNull()) {
            // Centred, one pixel clear of the top and bottom, never stretched.
            const QPixmap& botao = m_grade->Botao();
            const QRect area = option.rect.adjusted(0, 1, 0, -1);
            const QSize tamanho = botao.deviceIndependentSize().toSize().boundedTo(area.size());
            QRect alvo(QPoint(0, 0), tamanho);
            alvo.moveCenter(area.center());
            painter->drawPixmap(alvo, botao);
        }
        painter->restore();
    }

private:
    TGradeDoDia* m_grade;
};

} // namespace

TGradeDoDia::TGradeDoDia(QWidget* parent) : QTableWidget(parent) {
    setItemDelegate(new TDelegateDoDia(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setMouseTracking(true);
    setShowGrid(false);
    horizontalHeader()->hide();
    // The colour bars are a few pixels wide.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(28);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TCelulaDaLista TGradeDoDia::Descrever(int col, int row) const {
    return m_descrever ? m_descrever(col, row) : TCelulaDaLista{};
}

void TGradeDoDia::Limpar() {
    clearSpans();
    clearContents();
}

QString TGradeDoDia::Cells(int col, int row) const {
    const QTableWidgetItem* celula = item(row, col);
    return celula ? celula->text() : QString();
}

void TGradeDoDia::SetCells(int col, int row, const QString& text) {
    QTableWidgetItem* celula = item(row, col);
    if (!celula) {
        celula = new QTableWidgetItem;
        setItem(row, col, celula);
    }
    celula->setText(text);
}
