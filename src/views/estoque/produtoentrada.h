#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QObject;
class TMemoryTable;

// A list of stock entries (the latest ones, a search, an invoice's items), with the manufacturer
// read embedded and `preco_conteudo`, the price of one package, calculated from its row.
TMemoryTable* NovaTabelaDeEntradas(QObject* owner, const char* nome);

// A new entry, as the entries window receives it: a package count of a product's batch.
struct TNovaEntrada {
    qint64 produtoId = 0;
    qint64 fabricanteId = 0; // 0: none chosen
    QDate data;
    QString descricao;
    QString lote; // as typed
    qint64 quantidade = 0;
    qint64 precoCompraCents = 0;
    QString formaFarmaceutica;
    double conteudo = 0;
    QString conteudoApresentacao;
    QString nfNumero;     // as typed
    QString nfSerie;      // as typed
    QDate dataFabricacao; // invalid: none
    QDate dataValidade;   // invalid: none
    QString codigoBarras;
};
// The body of its POST, members in the order the table has always received them, the spaced
// form; typed texts trimmed.
QByteArray CorpoDaEntrada(const TNovaEntrada& entrada);

// Every request to `produtos_entrada`. An entry is added and deleted, never changed, and the
// table keeps no version: both go through the write routine, the deletion by id alone (one
// already deleted elsewhere is said).
const TTabelaGravada& TabelaDeEntradas();
TGravacao InserirEntrada(const TNovaEntrada& entrada);
TGravacao ApagarEntrada(qint64 id);
