/*
 * Defines the one shared instance of the main window's query pieces.
 */
#include "shell/filtros.h"

TFiltros Filtros;
