#include "componentes/dica.h"

#include <QTableWidgetItem>
#include <QTextDocument>
#include <QWidget>

QString TextoDaDica(const QString& texto) {
    return texto.isEmpty() ? QString() : Qt::convertFromPlainText(texto, Qt::WhiteSpaceNormal);
}

void Dica(QWidget* controle, const QString& texto) {
    controle->setToolTip(TextoDaDica(texto));
}

void Dica(QTableWidgetItem* celula, const QString& texto) {
    celula->setToolTip(TextoDaDica(texto));
}
