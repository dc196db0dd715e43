#pragma once

#include "core/gravacao.h"
#include "core/rest.h"
#include "views/estoque/produtosaida.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class TMemoryTable;

// A material or medicine used in a surgery (cirurgia_produtos): the arithmetic of packages and
// costs and the body it is sent as, shared by the surgical-room sheet and the consumption window.
// Its "Uso em cirurgia" stock exit is the exit's record file's (views/estoque/produtosaida).

// Whole packages to take from stock for a quantity used in the unit of the package's content.
// Worked in exact decimals, so 0.9 of a 0.3 package is 3 packages, not 4.
int CalcularQuantidadeParaBaixa(double quantidade, double conteudo);

// "Em falta" below one package, else the stock and the pharmaceutical form ("4 Frasco").
QString EstoqueDescricao(qint64 estoque, const QString& formaFarmaceutica);

// What a material added from whole packages or from a fraction of the content stores, and what
// its exit takes.
struct TAdicaoDeMaterial {
    double quantidade = 0;      // in the unit of the content
    qint64 precoCustoCents = 0; // one package at the batch's average price; 0 without stock
    qint64 custoNaCirurgiaCents = 0;
    int pacotesParaBaixa = 0; // whole packages the exit takes
    bool fracionado = false;  // the quantity came from the fraction box
};
// `inteiros` packages, or a fraction `fracao` of the content (the fraction decides when both
// are given); `conteudo` must be above 0.
TAdicaoDeMaterial CalcularAdicao(double conteudo, qint64 precoMedioCents, qint64 estoque,
                                 double inteiros, double fracao);

// A new material row. Without a batch the batch members are left out; the expiry only when
// the batch has one.
struct TNovoMaterial {
    qint64 produtoId = 0;
    QString descricao;
    qint64 cirurgiaId = 0;
    TLoteDoMaterial lote;
    QString conteudoApresentacao;
    QString numeroSerie;
    double quantidade = 0;
    qint64 precoCustoCents = 0;
    // The consumption window sends no cost in the surgery.
    std::optional<qint64> custoNaCirurgiaCents;
};
QByteArray CorpoDoMaterial(const TNovoMaterial& material);

// The batches of one product as the windows that take a material from a batch hold them: the
// batches with their product (NovaTabelaDeLotesComProduto), and the bar code the exit sends.
TMemoryTable* NovaTabelaDeLotesDoMaterial(QObject* parent);
// Loads the product's batches into `lotes`, every batch whatever its stock, ordered by the
// product's description; `filler` completes each row. False when the back end refused (it has
// said why) and `lotes` is as it was.
bool Get_ProdutoEstoque(TMemoryTable* lotes, qint64 produtoId,
                        const std::function<void(const QJsonObject&)>& filler);

// Every request to `cirurgia_produtos`: the room sheet and the consumption window add, correct
// and delete materials, the traceability window corrects their batch, the payout statement
// marks them paid. Each change and delete names the version its list read.
const TTabelaGravada& TabelaDeMateriais();
// The materials as their lists hold them: the declared columns; what the reads embed (the
// product's form and content as produtos_*, the surgery's type, day and patient as
// cirurgia_cirurgia, cirurgia_horario and paciente_nome, and the exit's id, material and
// version as produtos_saida_*, set by LerSaidaDoMaterial); then the action cells `acoes`, which
// a list fills from the row as it loaded (a paid material shows none, and ticking it does not
// take its "Salvar" away before it is saved).
TMemoryTable* NovaTabelaDeMateriais(QObject* parent, const QStringList& acoes = {});
// "produtos(id,...)": what a materials' read embeds of each product, the members that list holds.
QString ProdutoDoMaterialEmbutido();
// The medicines' traceability list (mCirurgiaProdutos): the declared columns, the surgery's day
// and patient read embedded (data_cirurgia, paciente_nome), and the professional and the exit
// type (username, tipo_de_saida), which the list fills as it loads.
TMemoryTable* NovaTabelaDeMateriaisRastreados(QObject* parent);
// The exit of `material` (the reply's row, whose embedded produtos_saida is an array, one object
// or null) into the produtos_saida_* fields of the row being loaded.
void LerSaidaDoMaterial(TMemoryTable& materiais, const QJsonObject& material);
// A new material; the reply's row is the material as stored.
TGravacao InserirMaterial(const TNovoMaterial& material);
// What a change of a material sends: the members set, in this order (none carries both a
// quantity and a batch).
struct TEdicaoDoMaterial {
    std::optional<double> quantidade = {};
    std::optional<bool> incluidoPacote = {};
    std::optional<QString> numeroSerie = {}; // as typed
    std::optional<qint64> custoNaCirurgiaCents = {};
    std::optional<QString> lote = {};
    std::optional<QDate> dataValidade = {};
    std::optional<qint64> produtoEstoqueId = {};
};
QByteArray CorpoDaEdicaoDoMaterial(const TEdicaoDoMaterial& edicao);
// A change of the list's current material, into the row as the list read it.
TGravacao GravarMaterial(const TMemoryTable& materiais, const TEdicaoDoMaterial& edicao);
// Deletes the list's current material as the list read it (its stock exit goes with it in the
// back end).
TGravacao ApagarMaterialDaLista(const TMemoryTable& materiais);
// The payout statement's correction of its current material: quantity used, sale value and
// package flag, the paid flag (bare true) only when the user ticked it; clearing it is a request
// of its own, first.
TGravacao GravarMaterialNoRepasse(const TMemoryTable& materiais);
