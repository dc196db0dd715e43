#include "componentes/rodapedagrade.h"

#include "componentes/kit.h"
#include "platform/memtable/memorytablemodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

namespace {

// One footer label in `faixa`, kept under its column.
QLabel* RodapeDaColuna(QWidget* faixa, const char* nome, QTableView* grade,
                       const TMemoryTableModel* modelo, int coluna) {
    auto* rodape = NovoRotulo(faixa, nullptr);
    rodape->setObjectName(nome);
    rodape->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rodape->setContentsMargins(0, 0, 4, 0);
    QHeaderView* cabecalho = grade->horizontalHeader();
    const auto posicionar = [grade, cabecalho, rodape, coluna] {
        const int margem =
            grade->verticalHeader()->isHidden() ? 0 : grade->verticalHeader()->width();
        const int x = grade->frameWidth() + margem + cabecalho->sectionViewportPosition(coluna);
        rodape->setGeometry(x, 0, cabecalho->sectionSize(coluna), rodape->parentWidget()->height());
    };
    const auto escrever = [rodape, modelo, coluna, posicionar] {
        rodape->setText(modelo->footerText(coluna));
        posicionar();
    };
    QObject::connect(modelo, &TMemoryTableModel::footerChanged, rodape, escrever);
    QObject::connect(cabecalho, &QHeaderView::sectionResized, rodape, posicionar);
    QObject::connect(cabecalho, &QHeaderView::geometriesChanged, rodape, posicionar);
    // A grid wider than its window scrolls sideways; the footer goes along with its column.
    QObject::connect(grade->horizontalScrollBar(), &QScrollBar::valueChanged, rodape, posicionar);
    escrever();
    return rodape;
}

} // namespace

QWidget* RodapeDaGrade(const char* nome, QTableView* grade, const TMemoryTableModel* modelo,
                       int coluna) {
    return RodapeDaGrade(grade, modelo, {{nome, coluna}});
}

QWidget* RodapeDaGrade(QTableView* grade, const TMemoryTableModel* modelo,
                       const QList<std::pair<const char*, int>>& colunas) {
    auto* faixa = new QWidget(grade->parentWidget());
    // The strip's height is set before the labels take their place in it.
    faixa->setFixedHeight(QLabel(faixa).sizeHint().height() + 4);
    for (const auto& [nome, coluna] : colunas)
        RodapeDaColuna(faixa, nome, grade, modelo, coluna);
    return faixa;
}
