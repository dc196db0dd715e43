#pragma once

#include "core/gravacao.h"

#include <QByteArray>

class TMemoryTable;

// The stock exit row (`produtos_saida`) as the exits window writes it. The surgery's material
// sheets make and cancel their "Uso em cirurgia" exits through the material's record file
// (views/cirurgia/materialdacirurgia).

const TTabelaGravada& TabelaDeSaidas();

// A new exit (the body as its window writes it).
TGravacao InserirSaida(const QByteArray& corpo);
// The exits list's correction of its current row: the exit type and the exit price.
TGravacao GravarSaidaDaLista(const TMemoryTable& mProdutosSaida);
// Deletes the current row of the exits list, as loaded.
TGravacao ApagarSaidaDaLista(const TMemoryTable& mProdutosSaida);
