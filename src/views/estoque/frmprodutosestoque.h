#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// The balance of every batch of every product, filtered by product and kind, where the stock
// keeper corrects a batch's number, balance and average price by hand. The balances themselves
// follow from entries and exits in the back end.
class TfrmProdutosEstoque : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProdutosEstoque(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);

    void Get_Produtos();
    void Carregar_ProdutosNoDataSet(const QByteArray& Content);
    void Get_ProdutosEstoque();
    void Carregar_ProdutosEstoqueNoDataSet(const QByteArray& Content);
    // The table's save hook: false when the correction was not stored.
    bool SalvarAlteracoesProdutosEstoque();
    void btnSalvarClick();

private:
    QString filtroProduto;
    QString filtroTipoProdutos;
    TMemoryTable* mProdutosEstoque = nullptr;
    TMemoryTable* mProdutos = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QTableView* gridProdutosEstoque = nullptr;
    QComboBox* cbProdutos = nullptr;
    QComboBox* cbTipoProdutos = nullptr;
    QLabel* pnlRodape = nullptr;
};
