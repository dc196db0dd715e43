#pragma once

class QObject;
class TMemoryTable;

// A list of stock entries (the latest ones, a search, an invoice's items), with the manufacturer
// read embedded and `preco_conteudo`, the price of one package, calculated from its row.
TMemoryTable* NovaTabelaDeEntradas(QObject* owner, const char* nome);
