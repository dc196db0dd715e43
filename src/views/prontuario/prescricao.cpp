#include "views/prontuario/prescricao.h"

#include "core/runstate.h"

TPrescricaoPaciente prescricao::Paciente;
TPrescricaoProntuario prescricao::Prontuario;
TAtestado prescricao::Atestado;
TLaudo prescricao::Laudo;

namespace {

void clear() {
    prescricao::Paciente = {};
    prescricao::Prontuario = {};
    prescricao::Atestado = {};
    prescricao::Laudo = {};
}

const bool registered = runstate::Register(&clear);

} // namespace
