/*
 * Makes one column of a table view editable only through a drop-down of fixed texts: ListaNaGrade
 * gives the column a delegate that builds the list, shows the cell's text in it, and writes back a
 * chosen text only when it differs.
 */
#include "componentes/listanagrade.h"

#include <QComboBox>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

class TListaNaGrade : public QStyledItemDelegate {
public:
    TListaNaGrade(const QStringList& itens, QObject* parent)
        : QStyledItemDelegate(parent), m_itens(itens) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* lista = new QComboBox(parent);
        lista->addItems(m_itens);
        return lista;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The cast holds because this delegate's editor is always the QComboBox made in
        // createEditor.
        auto* lista = static_cast<QComboBox*>(editor);
        // findText gives -1 for a value not in the list, which leaves no entry chosen.
        lista->setCurrentIndex(lista->findText(index.data(Qt::EditRole).toString()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* lista = static_cast<QComboBox*>(editor);
        // With nothing chosen (index -1) or the same text, the model gets no setData call.
        if (lista->currentIndex() >= 0 && lista->currentText() != index.data(Qt::EditRole))
            model->setData(index, lista->currentText());
    }

private:
    QStringList m_itens;
};

} // namespace

void ListaNaGrade(QTableView* grade, int coluna, const QStringList& itens) {
    // The grid is the delegate's parent, so the delegate is deleted with the grid.
    grade->setItemDelegateForColumn(coluna, new TListaNaGrade(itens, grade));
}
