#pragma once

#include <QString>

class QTableWidgetItem;
class QWidget;

// The kit's tooltips: the tooltip of a control or of a grid's cell, shown as the text it is. A
// tooltip that looks like markup (a name typed with tags) would be drawn as markup, so the text
// is escaped.
void Dica(QWidget* controle, const QString& texto);
void Dica(QTableWidgetItem* celula, const QString& texto);
// The same text for a tooltip shown by hand (QToolTip::showText).
QString TextoDaDica(const QString& texto);
