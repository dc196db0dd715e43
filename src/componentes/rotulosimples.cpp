#include "componentes/rotulosimples.h"

TRotuloSimples::TRotuloSimples(const QString& texto, QWidget* parent) : QLabel(texto, parent) {
    setTextFormat(Qt::PlainText);
}
