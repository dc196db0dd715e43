#include "componentes/combocheckbox.h"

#include <QAbstractItemView>
#include <QStandardItemModel>
#include <QStylePainter>

TComboCheckBox::TComboCheckBox(QWidget* parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)) {
    setModel(m_model);
    connect(view(), &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        m_manterAberto = true;
        SetChecked(index.row(), !Checked(index.row()));
    });
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        update();
        Q_EMIT ItemChange(item->row());
    });
}

void TComboCheckBox::AddItems(const QStringList& captions) {
    for (const QString& caption : captions) {
        auto* item = new QStandardItem(caption);
        // The press ticks (above); an item the view may tick too would be ticked again by the
        // release of the same click, and one click would change nothing.
        item->setFlags(Qt::ItemIsEnabled);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        m_model->appendRow(item);
    }
}

bool TComboCheckBox::Checked(int index) const {
    const QStandardItem* item = m_model->item(index);
    return item && item->checkState() == Qt::Checked;
}

void TComboCheckBox::SetChecked(int index, bool checked) {
    if (QStandardItem* item = m_model->item(index); item && Checked(index) != checked)
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList TComboCheckBox::CheckedItems() const {
    QStringList captions;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (Checked(i))
            captions << m_model->item(i)->text();
    return captions;
}

void TComboCheckBox::hidePopup() {
    if (m_manterAberto) {
        m_manterAberto = false;
        return;
    }
    QComboBox::hidePopup();
}

void TComboCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = CheckedItems().join(", ");
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
