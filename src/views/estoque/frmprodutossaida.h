#pragma once

#include "views/estoque/rodapedepaginacao.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class TCaixaDeNumero;
class QLineEdit;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// The reasons a quantity leaves the stock, as stored ("Uso comum " ends with a blank).
const QStringList& Items_TipoDeSaida();

// Stock exits: a quantity of one batch leaves with its reason; every exit page by page, whose
// reason and exit price can be changed, and which can be deleted. The batch's balance is the
// back end's to move.
class TfrmProdutosSaida : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProdutosSaida(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);

    void Get_ProdutosSaida();
    void Carregar_ProdutosSaidaNoDataSet(const QByteArray& Content);
    void Get_Produtos();
    void Carregar_ProdutosNoDataSet(const QByteArray& Content);
    void Get_ProdutoEstoque(qint64 produtoId);
    void Carregar_ProdutosEstoqueNoDataSet(const QByteArray& Content);
    void InserirProdutoSaida();
    // The table's save hook: false when the change was not stored.
    bool SalvarAlteracoesProdutosSaida();
    void ApagarProdutosSaida(qint64 id);
    // The exit of a surgery's material: names the surgery and asks, "Não" first, since deleting
    // it gives the packages back while the surgery keeps the material.
    bool ApagarSaidaDaCirurgia();
    void btnSalvarClick();

private:
    QWidget* CriarEntradas();
    void CriarGrade();
    void cbProdutosChange();
    void cbLotesChange();

    TMemoryTable* mProdutosSaida = nullptr;
    TMemoryTable* mProdutos = nullptr;
    TMemoryTable* mProdutosEstoque = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    // A product chosen and not added since: closing asks first. The boxes keep their values
    // after an exit is added, for the next one.
    bool m_naoAdicionado = false;
    TRodapeDePaginacao* m_paginas = nullptr;
    QTableView* gridProdutosSaida = nullptr;
    QComboBox* cbProdutos = nullptr;
    QComboBox* cbLotes = nullptr;
    QLineEdit* edtEstoque = nullptr;
    QLineEdit* edtFormaFarmaceutica = nullptr;
    QDateEdit* data = nullptr;
    QComboBox* cbTipoDeSaida = nullptr;
    TCaixaDeNumero* edtQuantidade = nullptr;
    TCaixaDeNumero* edtPrecoVenda = nullptr;
};
