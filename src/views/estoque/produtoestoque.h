#pragma once

#include "core/gravacao.h"

class QObject;
class TMemoryTable;

// Batches with their balance, average price and expiry (the declared columns), and the product
// each belongs to, read embedded as "produtos(*)": produto_descricao, produto_quantidade_minima
// (`qdade_minima`), produto_forma_farmaceutica, produto_conteudo,
// produto_conteudo_apresentacao, produto_ativo, produto_tipo_produto. `versao` is what a
// correction names.
TMemoryTable* NovaTabelaDeLotesComProduto(QObject* owner);
// `mProdutosEstoque` of the balances and exits windows: the same, with the balances' "salvar"
// cell.
TMemoryTable* NovaTabelaDeLotes(QObject* owner);

// A product search's list, one line a batch (a product without any, one line of its own): the
// product's description, form, unit and content, and its batch as produtos_estoque_* (id, lote,
// estoque, preco_medio, codigo_barras, data_validade), the caller flattening each product's
// embedded batches into its lines.
TMemoryTable* NovaListaDeProdutosPorLote(QObject* owner);
// What a product search asks for: those members of the product, and of its batches embedded.
QString SelecaoDosProdutosPorLote();

// A batch's correction from the balances window: its number, average price and balance, naming
// the version the list loaded (an entry or exit moves the balance and the version with it).
const TTabelaGravada& TabelaDeLotes();
TGravacao GravarLoteDaLista(const TMemoryTable& mProdutosEstoque);
