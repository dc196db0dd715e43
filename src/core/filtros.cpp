#include "core/filtros.h"

#include "core/runstate.h"

TFiltros filtros::Filtros;

namespace {

void clear() {
    filtros::Filtros = {};
}

const bool registered = runstate::Register(&clear);

} // namespace
