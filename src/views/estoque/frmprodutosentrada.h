#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDate;
class QDateEdit;
class TCaixaDeNumero;
class QLineEdit;
class QTabWidget;
class QTableView;
class TMemoryTable;

// Stock entries: the arrival of a batch of a product (manufacturer, date, batch, packages,
// purchase price, invoice, manufacturing and expiry dates), the latest 100 entries, a search of
// older ones and the deletion of an entry. The batch's balance and average price follow in the
// back end.
class TfrmProdutosEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProdutosEntrada(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);

    void LimparEdits();
    void Get_Produtos();
    void Carregar_ProdutosNoDataSet(const QByteArray& Content);
    void Get_Fabricantes();
    void Carregar_FabricantesNoDataSet(const QByteArray& Content);
    void Get_ProdutosEntrada();
    void Get_ProdutosEntradaPesquisar();
    void Carregar_ProdutosEntradaNoDataSet(const QByteArray& Content, TMemoryTable* Table);
    void InserirProdutoNoEstoque();
    void ApagarProdutosEntrada(qint64 id);
    void btnSalvarClick();

private:
    QWidget* CriarEntrada();
    QWidget* CriarPesquisa();
    QTableView* CriarGrade(const char* nome, TMemoryTable* tabela, bool apagar);
    void cbProdutosChange();
    // A typed date read when its box is left; false (focus kept there) when it is no date.
    bool DataDigitadaExit(QLineEdit* edit);
    bool HaDigitacao() const;

    QString filtroSomenteMedicamentos;
    QString pesquisarFiltroProduto;
    QString pesquisarFiltroFabricante;
    QString pesquisarFiltroLote;

    TMemoryTable* mProdutosEntrada = nullptr;
    TMemoryTable* mProdutosEntradaPesquisar = nullptr;
    TMemoryTable* mProdutos = nullptr;
    TMemoryTable* mFabricantes = nullptr;
    QTabWidget* paginas = nullptr;
    QComboBox* cbTipoProduto = nullptr;
    QComboBox* cbProdutos = nullptr;
    QLineEdit* edtFormaFarmaceutica = nullptr;
    QComboBox* cbFabricantes = nullptr;
    QDateEdit* data = nullptr;
    QLineEdit* edtLote = nullptr;
    TCaixaDeNumero* edtQuantidade = nullptr;
    TCaixaDeNumero* edtPrecoCompra = nullptr;
    QLineEdit* edtNFNumero = nullptr;
    QLineEdit* edtNFSerie = nullptr;
    QLineEdit* edtDataFabricacao = nullptr;
    QLineEdit* edtDataValidade = nullptr;
    QComboBox* cbProdutosPesquisar = nullptr;
    QComboBox* cbFabricantesPesquisar = nullptr;
    QDateEdit* dataInicioPesquisar = nullptr;
    QDateEdit* dataFimPesquisar = nullptr;
    QLineEdit* edtLotePesquisar = nullptr;
};
