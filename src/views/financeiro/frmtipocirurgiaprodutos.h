#pragma once

#include "core/sortedtextlist.h"

#include <QByteArray>
#include <QDialog>
#include <QString>

class QComboBox;
class TCaixaDeNumero;
class QLabel;
class QLineEdit;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// The surgery type whose standard materials are shown.
struct TCirurgiaTaxas {
    qint64 id = 0;
    QString descricao;
};

// The standard materials and medicines of one surgery type: the products with the quantity a
// surgery of that type uses; a product added with its quantity, a quantity changed in the
// grid, an entry deleted.
class TfrmTipoCirurgiaProdutos : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, loads the type's list, shows it modally and frees it
    // once it has closed.
    static void Abrir(QWidget* owner, qint64 CirurgiaTaxaId, const QString& CirurgiaTaxaDescricao);

    explicit TfrmTipoCirurgiaProdutos(QWidget* owner = nullptr);

    void Abrir(qint64 CirurgiaTaxaId, const QString& CirurgiaTaxaDescricao);
    void GetProdutos();
    void CarregarProdutosNoDataSet(const QByteArray& resposta);
    void GetTipoCirurgiaProdutos(qint64 cirurgiaTaxasId);
    void CarregarTipoCirurgiaProdutosNoDataSet(const QByteArray& resposta);
    void cbProdutosChange();
    bool CamposPreenchidos();
    void InserirTipoCirurgiaProduto();
    bool SalvarAlteracoesTipoCirurgiaProduto();
    void ApagarTipoCirurgiaProduto(qint64 id);
    void btnFecharClick();

    TMemoryTable* mTipoCirurgiaProduto = nullptr;
    TMemoryTable* mProdutos = nullptr;

private:
    TCirurgiaTaxas cirurgiaTaxas;
    TSortedTextList listaProdutos;
    QLineEdit* edtCirurgia = nullptr;
    QComboBox* cbProdutos = nullptr;
    QLineEdit* edtEspecificacoesProduto = nullptr;
    QLineEdit* edtApresentacao = nullptr;
    TCaixaDeNumero* edtConteudo = nullptr;
    QTableView* dbProdutos = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QLabel* pnlRodape = nullptr;
};
