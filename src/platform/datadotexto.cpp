#include "platform/datadotexto.h"

QDate DataDoTexto(const QString& texto) {
    return QDate(texto.mid(0, 4).toInt(), texto.mid(5, 2).toInt(), texto.mid(8, 2).toInt());
}

QString TextoDoDia(const QDate& dia) {
    return dia.toString(Qt::ISODate);
}
