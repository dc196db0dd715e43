#include "componentes/rodapedagrade.h"

#include "platform/memtable/memorytablemodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

QWidget* RodapeDaGrade(const char* nome, QTableView* grade, const TMemoryTableModel* modelo,
                       int coluna) {
    return RodapeDaGrade(grade, modelo, {{nome, coluna}});
}

QWidget* RodapeDaGrade(QTableView* grade, const TMemoryTableModel* modelo,
                       const QList<TRodape>& rodapes) {
    auto* faixa = new QWidget(grade->parentWidget());
    for (const TRodape& r : rodapes) {
        const int coluna = r.coluna;
        auto* rodape = new QLabel(faixa);
        rodape->setObjectName(r.nome);
        rodape->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rodape->setContentsMargins(0, 0, 4, 0);
        faixa->setFixedHeight(rodape->sizeHint().height() + 4);
        QHeaderView* cabecalho = grade->horizontalHeader();
        const auto posicionar = [grade, cabecalho, rodape, coluna] {
            const int margem =
                grade->verticalHeader()->isHidden() ? 0 : grade->verticalHeader()->width();
            const int x = grade->frameWidth() + margem + cabecalho->sectionViewportPosition(coluna);
            rodape->setGeometry(x, 0, cabecalho->sectionSize(coluna),
                                rodape->parentWidget()->height());
        };
        const auto escrever = [rodape, modelo, coluna, posicionar] {
            rodape->setText(modelo->footerText(coluna));
            posicionar();
        };
        QObject::connect(modelo, &TMemoryTableModel::footerChanged, rodape, escrever);
        QObject::connect(cabecalho, &QHeaderView::sectionResized, rodape, posicionar);
        QObject::connect(cabecalho, &QHeaderView::geometriesChanged, rodape, posicionar);
        escrever();
    }
    return faixa;
}
