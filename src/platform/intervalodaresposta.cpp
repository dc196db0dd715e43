#include "platform/intervalodaresposta.h"

namespace {

QByteArray& ultimo() {
    thread_local QByteArray intervalo;
    return intervalo;
}

} // namespace

QByteArray IntervaloDaUltimaResposta() {
    return ultimo();
}

void GuardarIntervaloDaResposta(const QByteArray& contentRange) {
    ultimo() = contentRange;
}
