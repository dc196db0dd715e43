#include "componentes/gravadoas.h"

#include "componentes/kit.h"
#include "platform/fusohorario.h"

#include <QLabel>

QLabel* NovaLinhaGravadoAs(QWidget* parent, const char* nome) {
    return NovoRotulo(parent, nome);
}

void GravadoAs(QLabel* linha, const QDateTime& quando, const QString& oQue) {
    const QString hora = quando.toTimeZone(fusohorario::Zona()).toString("HH:mm");
    linha->setText("Gravado às " + hora + (oQue.isEmpty() ? QString() : ": " + oQue));
}
