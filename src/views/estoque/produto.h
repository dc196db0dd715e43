#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TMemoryTable;
class QObject;

// The fixed lists a product's unit and kind are chosen from.
const QStringList& items_apresentacao();
const QStringList& items_tipo_produto();

// A new product as typed in the register's entry row.
struct TNovoProduto {
    QString descricao;
    QString codigo_barras;
    QString forma_farmaceutica;
    double conteudo = 0;
    QString conteudo_apresentacao;
    int qdade_minima = 0;
    int aviso_vencimento = 0; // no warning chosen: 0
    QString tipo_produto;
};

// The insert sends the content bare; the list's save sends it quoted ("12.50") and sends the
// whole stored bar code and notes back, so a save of another column never shortens them.
QByteArray CorpoDaInclusaoDoProduto(const TNovoProduto& p);
QByteArray CorpoDaAlteracaoDoProduto(const TMemoryTable& mProdutos);

// `mProdutos` of the register: one page of products with the action captions; `versao` is what
// a save names.
TMemoryTable* NovaTabelaDeProdutos(QObject* owner);
// `mProdutos` of the stock windows' pick lists: every active product, so only the members an
// entry or exit takes from it (a wide row costs with tens of thousands of products).
TMemoryTable* NovaListaDeProdutos(QObject* owner);

// The active products of a stock window's pick list into `mProdutos`, in the order of their
// names; returns the names, each once, sorted.
QStringList CarregarListaDeProdutos(TMemoryTable* mProdutos, const QByteArray& Content);

// How a product row is written and named at a save.
const TTabelaGravada& TabelaDeProdutos();
TGravacao InserirProduto(const TNovoProduto& p);
// The register's current row: its correction (CorpoDaAlteracaoDoProduto) and its deletion, both
// naming the version the page loaded.
TGravacao GravarProdutoDaLista(const TMemoryTable& mProdutos);
TGravacao ApagarProdutoDaLista(const TMemoryTable& mProdutos);
