#include "shell/abrirmarcarconsulta.h"

namespace {

TAbrirMarcarConsulta& Abridor() {
    static TAbrirMarcarConsulta abrir;
    return abrir;
}

} // namespace

void SetAbrirMarcarConsulta(TAbrirMarcarConsulta abrir) {
    Abridor() = std::move(abrir);
}

void AbrirMarcarConsulta(QWidget* owner, const TAberturaAgendamento& abertura) {
    if (Abridor())
        Abridor()(owner, abertura);
}
