#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QObject;
class TMemoryTable;

// The stock exit row (`produtos_saida`): every request to it. The exits window adds, corrects
// and deletes exits; the surgery's material sheets add and cancel their "Uso em cirurgia" exits.

const TTabelaGravada& TabelaDeSaidas();
// The exits list (mProdutosSaida): the declared columns, the product each exit takes
// (produto_descricao, produto_forma_farmaceutica, produto_conteudo,
// produto_conteudo_apresentacao, produto_tipo_produto) and the "salvar" and "apagar" cells.
TMemoryTable* NovaTabelaDeSaidas(QObject* parent);
// The exits as the traceability of stock exits lists them: each exit's description, expiry,
// batch, quantity and kind, its day as "data_saida", and from its product and surgery the
// presentation, the form and the patient.
TMemoryTable* NovaTabelaDeSaidasRastreadas(QObject* parent);

// The product's batch an exit (or a surgery's material) is taken from; id 0 for none.
struct TLoteDoMaterial {
    qint64 id = 0;
    QString lote;
    QDate validade; // invalid when the batch has none
};

// A new exit. One of the exits window names its type and its price; one of a surgery's
// material names the surgery and the material, and takes whole packages ("Uso em cirurgia").
struct TNovaSaida {
    qint64 produtoId = 0;
    QDate data;
    QString descricao;
    TLoteDoMaterial lote;
    double quantidade = 0;
    qint64 precoCustoCents = 0; // one package at the batch's average price
    QString tipoDeSaida;
    qint64 precoVendaCents = 0;
    QString codigoBarras;
    qint64 cirurgiaId = 0; // 0: an exit of the exits window
    qint64 cirurgiaProdutoId = 0;
};

// The body of the POST, members in the order each has always been sent, the spaced form: the
// exits window's (its expiry only when the batch has one), or a surgery's.
QByteArray CorpoDaSaida(const TNovaSaida& saida);

TGravacao InserirSaida(const TNovaSaida& saida);
// The exits list's correction of its current row: the exit type and the exit price.
TGravacao GravarSaidaDaLista(const TMemoryTable& mProdutosSaida);
// Deletes the current row of the exits list, as loaded.
TGravacao ApagarSaidaDaLista(const TMemoryTable& mProdutosSaida);
// "Cancelar baixa" on a surgery's material: its exit deleted by id, with the version the sheet's
// list read it with.
TGravacao CancelarSaidaDoMaterial(qint64 saidaId, qint64 versao);
