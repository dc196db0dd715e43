#include "platform/fusohorario.h"

#include <cstdlib>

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

QDateTime fusohorario::Agora() {
    return QDateTime::currentDateTimeUtc().toTimeZone(Zona());
}

QDateTime fusohorario::MeiaNoite(const QDate& dia) {
    return dia.startOfDay(Zona());
}

QString fusohorario::InicioDoDia(const QDate& dia) {
    const QDateTime inicio = MeiaNoite(dia);
    const int minutos = inicio.offsetFromUtc() / 60;
    const QString sinal = minutos < 0 ? QStringLiteral("-") : QStringLiteral("%2B");
    return inicio.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + sinal +
           QStringLiteral("%1:%2")
               .arg(std::abs(minutos) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(minutos) % 60, 2, 10, QLatin1Char('0'));
}
