#include "componentes/escolhadecolunas.h"

#include "platform/memtable/memorytablemodel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

void PermitirEscolherColunas(QTableView* grade) {
    QHeaderView* cabecalho = grade->horizontalHeader();
    cabecalho->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        cabecalho, &QHeaderView::customContextMenuRequested, grade,
        [grade, cabecalho](const QPoint& ponto) {
            auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
            QMenu menu(grade);
            menu.setObjectName("mnColunas");
            for (int c = 0; c < modelo->columnCount(); ++c) {
                const TGridColumn& coluna = modelo->columns().at(c);
                QString nome = coluna.caption;
                if (nome.isEmpty())
                    nome = coluna.actionText.isEmpty() ? coluna.field : coluna.actionText;
                QAction* acao = menu.addAction(nome);
                acao->setCheckable(true);
                acao->setChecked(!cabecalho->isSectionHidden(c));
                QObject::connect(acao, &QAction::toggled, grade, [cabecalho, c](bool visivel) {
                    cabecalho->setSectionHidden(c, !visivel);
                });
            }
            menu.exec(cabecalho->mapToGlobal(ponto));
        });
}
