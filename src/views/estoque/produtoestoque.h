#pragma once

#include "core/gravacao.h"

class QObject;
class TMemoryTable;

// `mProdutosEstoque`: batches with their balance, average price and expiry, and the product
// they belong to (read embedded as "produtos(*)"). `versao` is what a correction names.
TMemoryTable* NovaTabelaDeLotes(QObject* owner);

// A product search's list, one line a batch (a product without any, one line of its own): the
// product's description, form, unit and content, and its batch as produtos_estoque_* (id, lote,
// estoque, preco_medio, codigo_barras, data_validade), the caller flattening each product's
// embedded batches into its lines.
TMemoryTable* NovaListaDeProdutosPorLote(QObject* owner);

// A batch's correction from the balances window: its number, average price and balance, naming
// the version the list loaded (an entry or exit moves the balance and the version with it).
const TTabelaGravada& TabelaDeLotes();
TGravacao GravarLoteDaLista(const TMemoryTable& mProdutosEstoque);
