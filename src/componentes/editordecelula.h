#pragma once

#include <QStyledItemDelegate>

// The one cell editor of every grid: what is typed is read by the column's entry rule, and a
// refused text is said ("Valor inválido: 18O,00") while the cell keeps its stored value.
class TEditorDeCelula : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    // The message box takes the focus from the editor, which commits again: that second
    // commit is the same refused text, said once.
    mutable bool m_recusando = false;
};
