#include "core/relogio.h"

#include "core/runstate.h"

namespace {

QDateTime fixo;

void clear() {
    fixo = {};
}

const bool registered = runstate::Register(&clear);

} // namespace

QDateTime relogio::Agora() {
    return fixo.isValid() ? fixo : QDateTime::currentDateTime();
}

void relogio::Fixar(const QDateTime& momento) {
    fixo = momento;
}
