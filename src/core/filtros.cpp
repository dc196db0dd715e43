#include "core/filtros.h"

#include "core/runstate.h"

TFiltros filtros::Filtros;

namespace {

void clearFiltros() {
    filtros::Filtros = {};
}

const bool filtrosRegistered = runstate::Register(&clearFiltros);

} // namespace
