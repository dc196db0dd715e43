#pragma once

#include "platform/tabelagravada.h"

// The finance registers the data module lists for every window (payment types, receiving
// accounts), declared where both the data module and their register windows reach them.
const TTabelaGravada& TabelaDeTiposDePagamento();
const TTabelaGravada& TabelaDeContasDeRecebimento();
