#include "componentes/editordecelula.h"

#include "platform/dialogs.h"
#include "platform/memtable/memorytablemodel.h"

#include <QLineEdit>
#include <QScopedValueRollback>

void TEditorDeCelula::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    auto* modelo = qobject_cast<TMemoryTableModel*>(model);
    auto* caixa = qobject_cast<QLineEdit*>(editor);
    if (!modelo || !caixa) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    if (m_recusando)
        return;
    const TEntradaLida lida = modelo->readEntry(index, caixa->text());
    if (lida.aceita()) {
        modelo->setData(index, caixa->text());
        return;
    }
    const QScopedValueRollback guarda(m_recusando, true);
    Dialogs::Message(lida.recusa);
}
