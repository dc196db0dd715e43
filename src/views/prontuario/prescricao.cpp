#include "views/prontuario/prescricao.h"

#include "core/runstate.h"

TPrescricaoPaciente prescricao::Paciente;
TPrescricaoProntuario prescricao::Prontuario;
TAtestado prescricao::Atestado;
TLaudo prescricao::Laudo;
QList<TPaginaMedicamento> prescricao::PaginasMedicamentos;
QList<TPaginaExame> prescricao::PaginasExames;

namespace {

void clear() {
    prescricao::Paciente = {};
    prescricao::Prontuario = {};
    prescricao::Atestado = {};
    prescricao::Laudo = {};
    prescricao::PaginasMedicamentos.clear();
    prescricao::PaginasExames.clear();
}

const bool registered = runstate::Register(&clear);

} // namespace
