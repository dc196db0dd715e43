#pragma once

class QObject;
class TMemoryTable;

// `mProdutosEstoque`: batches with their balance, average price and expiry, and the product
// they belong to (read embedded as "produtos(*)"). `versao` is what a correction names.
TMemoryTable* NovaTabelaDeLotes(QObject* owner);
