#pragma once

#include <QString>

// Query pieces of the main window's filters: the shown agendas as a list "(3,5,8)", the
// pre-exam situation and the surgery room. All empty until their filters fill them.
struct TFiltros {
    QString AgendasExibidas;
    QString PreExamesSituacaoAtendimento;
    QString CirurgiaSala;
};

namespace filtros {
extern TFiltros Filtros;
} // namespace filtros
