#include "platform/fusohorario.h"

namespace {

QTimeZone& zona() {
    static QTimeZone z(fusohorario::Padrao.toUtf8());
    return z;
}

} // namespace

QTimeZone fusohorario::Zona() {
    return zona();
}

bool fusohorario::Definir(const QString& iana) {
    const QTimeZone escolhida(iana.trimmed().toUtf8());
    const bool valida = !iana.trimmed().isEmpty() && escolhida.isValid();
    zona() = valida ? escolhida : QTimeZone(Padrao.toUtf8());
    return valida;
}
