#include "core/relogio.h"

#include "core/runstate.h"
#include "platform/fusohorario.h"

namespace {

QDateTime fixo;

void clearRelogio() {
    fixo = {};
    fusohorario::Definir(fusohorario::Padrao);
}

const bool relogioRegistered = runstate::Register(&clearRelogio);

} // namespace

QDateTime relogio::Agora() {
    // The clinic's wall clock, whatever zone the computer runs in (a moment fixed in another
    // zone too).
    return fixo.isValid() ? fixo.toTimeZone(fusohorario::Zona()) : fusohorario::Agora();
}

QDate relogio::Hoje() {
    return Agora().date();
}

void relogio::Fixar(const QDateTime& momento) {
    fixo = momento;
}
