#include "core/clearedits.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>
#include <typeinfo>

namespace {

// Qt's plain containers: what they hold was put there by the window that built them. The exact
// class counts (a subclass is a component of its own, with or without a meta-object).
bool recipiente(const QWidget* w) {
    const std::type_info& tipo = typeid(*w);
    return tipo == typeid(QWidget) || tipo == typeid(QFrame) || tipo == typeid(QGroupBox) ||
           tipo == typeid(QTabWidget) || tipo == typeid(QStackedWidget) ||
           tipo == typeid(QSplitter) || tipo == typeid(QToolBox) || tipo == typeid(QScrollArea);
}

void coletar(QObject* pai, QList<QWidget*>& caixas) {
    for (QObject* filho : pai->children()) {
        auto* w = qobject_cast<QWidget*>(filho);
        if (!w || w->isWindow())
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QDoubleSpinBox*>(w))
            caixas.append(w);
        else if (recipiente(w))
            coletar(w, caixas);
    }
}

} // namespace

void ClearEdits(QWidget* Owner) {
    QList<QWidget*> caixas;
    coletar(Owner, caixas);
    for (QWidget* w : caixas) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
    }
    for (QWidget* w : caixas) {
        auto* combo = qobject_cast<QComboBox*>(w);
        if (!combo)
            continue;
        if (combo->isEditable())
            combo->setEditText(QString());
        else
            combo->setCurrentIndex(-1);
    }
    // A number box of no decimals is a whole-number box: it keeps its value, as the toolkit's
    // integer spin box did before every number box became the kit's.
    for (QWidget* w : caixas) {
        auto* spin = qobject_cast<QDoubleSpinBox*>(w);
        if (spin && spin->decimals() > 0)
            spin->setValue(0);
    }
}
