#pragma once

#include "core/gravacao.h"

#include <QByteArray>

class QObject;
class TMemoryTable;

// A list of stock entries (the latest ones, a search, an invoice's items), with the manufacturer
// read embedded and `preco_conteudo`, the price of one package, calculated from its row.
TMemoryTable* NovaTabelaDeEntradas(QObject* owner, const char* nome);

// Every request to `produtos_entrada`. An entry is added and deleted, never changed, and the
// table keeps no version: both go through the write routine, the deletion by id alone (one
// already deleted elsewhere is said).
const TTabelaGravada& TabelaDeEntradas();
TGravacao InserirEntrada(const QByteArray& corpo);
TGravacao ApagarEntrada(qint64 id);
