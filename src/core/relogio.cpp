#include "core/relogio.h"

#include "core/runstate.h"
#include "platform/fusohorario.h"

namespace {

QDateTime fixo;

void clear() {
    fixo = {};
    fusohorario::Definir(fusohorario::Padrao);
}

const bool registered = runstate::Register(&clear);

} // namespace

QDateTime relogio::Agora() {
    // The clinic's wall clock, whatever zone the computer runs in (a moment fixed in another
    // zone too).
    return fixo.isValid() ? fixo.toTimeZone(fusohorario::Zona()) : fusohorario::Agora();
}

void relogio::Fixar(const QDateTime& momento) {
    fixo = momento;
}
