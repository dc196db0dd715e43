#pragma once

#include "core/gravacao.h"
#include "core/rest.h"

#include <QByteArray>

class TMemoryTable;

// The stock exit row (`produtos_saida`): written by the exits window, and by the surgery's
// material sheets for their "Uso em cirurgia" exits. Every request to the table is here.

const TTabelaGravada& TabelaDeSaidas();

// A new exit (the body as its window writes it).
TGravacao InserirSaida(const QByteArray& corpo);
// The exits list's correction of its current row: the exit type and the exit price.
TGravacao GravarSaidaDaLista(const TMemoryTable& mProdutosSaida);
// Deletes the current row of the exits list, as loaded.
TGravacao ApagarSaidaDaLista(const TMemoryTable& mProdutosSaida);
// "Cancelar baixa" on a surgery's material: its exit, found by the material, whose list reads no
// exit's version.
RestResponse ApagarSaidaDoMaterial(qint64 cirurgiaProdutoId);
