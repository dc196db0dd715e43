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
    // The clinic's wall clock, whatever zone the computer runs in.
    return fixo.isValid() ? fixo : QDateTime::currentDateTime().toTimeZone(fusohorario::Zona());
}

void relogio::Fixar(const QDateTime& momento) {
    fixo = momento;
}
