#include "support/cliques.h"

#include "platform/memtable/memorytablemodel.h"

#include <QComboBox>
#include <QTableView>

bool ClicarNaCelula(QTableView* grade, int linha, int coluna) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    return modelo->triggerAction(modelo->index(linha, coluna));
}

void EscolherNaLista(QComboBox* lista, const QString& texto) {
    lista->setCurrentText(texto);
    Q_EMIT lista->textActivated(texto);
}

void EscolherItemNaLista(QComboBox* lista, int indice) {
    lista->setCurrentIndex(indice);
    Q_EMIT lista->activated(indice);
    Q_EMIT lista->textActivated(lista->itemText(indice));
}
