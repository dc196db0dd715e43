#include "support/cliques.h"

#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"

#include <QComboBox>
#include <QTableView>

bool ClicarNaCelula(QTableView* grade, int linha, int coluna) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    return modelo->triggerAction(modelo->index(linha, coluna));
}

bool ClicarNaAcao(QTableView* grade, const QString& campo, const QString& valor,
                  const QString& acao) {
    auto* modelo = qobject_cast<TMemoryTableModel*>(grade->model());
    TMemoryTable* tabela = modelo->table();
    for (int r = 0; r < tabela->recordCount(); ++r) {
        if (tabela->value(r, campo).toString() != valor)
            continue;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->index(r, c).data().toString() == acao)
                return ClicarNaCelula(grade, r, c);
    }
    return false;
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
