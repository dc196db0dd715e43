#include "componentes/cabecalhodepagina.h"

#include "componentes/kit.h"

#include <QLabel>

QLabel* CabecalhoDePagina(const char* name, QWidget* parent) {
    auto* label = NovoRotulo(parent, name);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(48);
    QFont big = label->font();
    big.setPointSize(16);
    big.setBold(true);
    label->setFont(big);
    return label;
}
