#pragma once

#include "views/estoque/rodapedepaginacao.h"

#include <QDialog>

class QComboBox;
class TCaixaDeNumero;
class QLabel;
class QLineEdit;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// The product register: the clinic's materials and medicines page by page, a row of boxes
// that adds one, a grid whose rows are saved as they are posted, and the deletion of a product
// nothing refers to.
class TfrmCadastroDeProdutos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCadastroDeProdutos(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);

    void GetProdutos();
    void CarregarProdutosNoDataSet(const QByteArray& Content);
    void InserirProduto();
    // The table's save hook: false when the row was not saved.
    bool SalvarAlteracoesProduto();
    void ApagarProduto(qint64 id);
    void btnFecharClick();

private:
    QWidget* CriarEntradas();
    void CriarGrade();

    TMemoryTable* mProdutos = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QTableView* dbProdutos = nullptr;
    TRodapeDePaginacao* m_paginas = nullptr;
    QLabel* m_rodape = nullptr; // the frame's footer line: "Gravado às HH:MM: <product>"
    QLineEdit* edtCodigoBarras = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QComboBox* cbFormaFarmaceutica = nullptr;
    TCaixaDeNumero* edtConteudo = nullptr;
    QComboBox* cbConteudoApresentacao = nullptr;
    QComboBox* cbAvisoVencimento = nullptr;
    TCaixaDeNumero* edtQuantidadeMinima = nullptr;
    QComboBox* cbTipoProduto = nullptr;
};
