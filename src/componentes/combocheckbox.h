#pragma once

#include <QComboBox>
#include <QStringList>

class QStandardItemModel;

// A drop-down list of check boxes: a click on an item ticks or unticks it once (on the press;
// the release changes nothing) and the list stays open; the closed box shows the ticked captions.
// Ticks reach the owner through ItemChange.
class TComboCheckBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboCheckBox(QWidget* parent = nullptr);

    void AddItems(const QStringList& captions);
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    // The captions of the ticked items, in list order.
    QStringList CheckedItems() const;

    void hidePopup() override;

Q_SIGNALS:
    // An item was ticked or unticked, by the user or from code.
    void ItemChange(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStandardItemModel* m_model;
    // Set while a click inside the open list toggles an item, so the list does not close.
    bool m_manterAberto = false;
};
