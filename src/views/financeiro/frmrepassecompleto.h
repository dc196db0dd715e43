#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QJsonArray;
class QResizeEvent;
class QDateEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;
class TReport;
struct RestResponse;
struct TLeituraJunta;
// "Repasse completo": what goes into one doctor's payout for a period. The payments of the
// doctor's surgeries with their net values, the payouts of those surgeries and those made to the
// doctor, their room fees and materials, and the doctor's refunds, each list narrowed by its
// paid flags; rows are corrected and marked paid in place, and the statement prints whole or
// tab by tab.
class TfrmRepasseCompleto : public QDialog {
    Q_OBJECT
public:
    explicit TfrmRepasseCompleto(QWidget* owner = nullptr);
    ~TfrmRepasseCompleto() override;

    // Creates the window owned by `owner` (the main window), shows it modally and frees it once
    // it has closed.
    static void Abrir(QWidget* owner);

    // The full load: surgeries, then payments, fees, payouts, materials and refunds.
    void Get_Cirurgias();
    // Payments, then fees, payouts, materials and refunds.
    void Get_Pagamentos();
    void Get_CirurgiaTaxas(const QList<qint64>& valores);
    void Get_CirurgiaRepasses(const QList<qint64>& valores);
    void Get_CirurgiaProdutos(const QList<qint64>& valores);
    void Get_Reembolsos();

    // Posts, in this order, the payments, payouts, materials, fees and refunds being edited;
    // false when the back end refused one (it is still pending).
    bool VerificarTabelaEmEdicaoESalvar();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    // Layout.
    QWidget* CriarCabecalho();
    QWidget* CriarAbaPagamentos();
    QWidget* CriarAbaRepasses();
    QWidget* CriarAbaProdutos();
    QWidget* CriarAbaTaxas();
    QWidget* CriarAbaReembolso();
    QWidget* CriarArvore();
    // A filter box of a tab: an empty item first, then `itens`; a choice sets `filtro` to the
    // fragment of its item and runs `depois`.
    QComboBox* NovoFiltro(QWidget* aba, const char* nome, const QStringList& itens, QString& filtro,
                          const QStringList& fragmentos, std::function<void()> depois);

    // Doctor and period.
    void LerAbertura();
    void Get_ListaDeMedicos(const RestResponse& r);
    void Get_TipoPagamento();
    void Get_ContasRecebimento();
    void cbListaDeMedicosChange(int indice);
    void btnVencidosClick();
    void BitBtn1Click();
    void btnVerRepasseClick();

    // Each load as a read that goes with others (LerJuntas): what it reads and what is done with
    // its reply. The fees, payouts and materials are those of the surgeries of `valores` (the
    // id list in pieces under the gateway's line limit, or the request as it stands when there
    // are none); LeiturasDasCirurgias, the three of the last surgeries load.
    TLeituraJunta LeituraDasCirurgias();
    TLeituraJunta LeituraDosPagamentos();
    QList<TLeituraJunta> LeiturasDasTaxas(const QList<qint64>& valores);
    QList<TLeituraJunta> LeiturasDosRepasses(const QList<qint64>& valores);
    QList<TLeituraJunta> LeiturasDosProdutos(const QList<qint64>& valores);
    QList<TLeituraJunta> LeiturasDasCirurgias();
    TLeituraJunta LeituraDosReembolsos();

    // Loaders.
    void Carregar_CirurgiasNoDataSet(const QByteArray& lista);
    void Carregar_PagamentosNoDataSet(const QByteArray& lista);
    void Carregar_CirurgiaTaxasNoDataSet(const QJsonArray& lista);
    void Carregar_CirurgiaRepassesNoDataSet(const QJsonArray& lista);
    void Carregar_CirurgiaProdutosNoDataSet(const QJsonArray& lista);
    void Carregar_ReembolsosNoDataSet(const QByteArray& lista);

    // Tree of surgeries: a root per surgery, found again by its id, a child per payment.
    void Criar_NodeTreeView(const QStringList& textos);
    bool Procurar_NodeTreeView(const QString& col0);
    void Criar_SubNodeTreeView(const QStringList& textos);

    // Editing.
    void PrepararEdicao();
    bool SalvarAlteracoesEmCirurgiaPagamento();
    bool SalvarCirurgiasRepasse();
    bool SalvarCirurgiasProdutos();
    bool SalvarCirurgiaTaxas();
    bool Salvar_CirurgiasmReembolsos();
    void gridPagamentosEditarClick();
    void gridTaxasEditarClick();
    void PageControl1Change(int indice);
    void btnSalvarClick();

    // Printing.
    enum class Secao { Todas, Pagamentos, Repasses, Taxas, Produtos, Reembolsos };
    void Imprimir(Secao secao);

    QString MedicoSelecionado;
    QString m_nomeDoMedico;
    QString filtroMedicoCirurgias;
    QString filtroMedicoPagamentos;
    QString filtroPagamentoConfirmado;
    QString filtroPagamentoRepassePago;
    QString filtroTipoPagamento;
    QString filtroContasRecebimento;
    QString filtroRepassePago;
    QString filtroTaxaSala;
    QString filtroCobrarTaxa;
    QString filtroProdutos;
    QString filtroProdutosPacote;
    QString filtroReembolsoPago;
    QList<qint64> arrCirurgiasId;
    // A click on a paid material or fee locks its value (and the package flag) until the next
    // click on the grid.
    bool m_produtoTravado = false;
    bool m_taxaTravada = false;
    // The surgeries' root nodes by id (the first of each id), for the payments' child nodes.
    QHash<QString, QTreeWidgetItem*> m_raizes;

    TMemoryTable* mListaDeMedicos = nullptr;
    TMemoryTable* mPagamentos = nullptr;
    TMemoryTable* mRepasses = nullptr;
    TMemoryTable* mTaxas = nullptr;
    TMemoryTable* mProdutos = nullptr;
    TMemoryTable* mReembolsos = nullptr;

    QWidget* pnlCabecalho = nullptr;
    QComboBox* cbListaDeMedicos = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
    QPushButton* btnImprimir = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* treeCirurgias = nullptr;
    QTreeWidgetItem* m_focado = nullptr;

    QComboBox* cbTipoPagamento = nullptr;
    QComboBox* cbContasRecebimento = nullptr;
    QComboBox* cbPagamentoConfirmado = nullptr;
    QComboBox* cbPagamentoDoRepassePago = nullptr;
    QComboBox* cbRepassePago = nullptr;
    QComboBox* cbFiltroProdutos = nullptr;
    QComboBox* cbFiltroProdutosPacote = nullptr;
    QComboBox* cbFiltroTaxaSalaPaga = nullptr;
    QComboBox* cbFiltroCobrarTaxa = nullptr;
    QComboBox* cbReembolsoPago = nullptr;

    QTableView* gridPagamentos = nullptr;
    QTableView* gridRepasses = nullptr;
    QTableView* gridProdutos = nullptr;
    QTableView* gridTaxas = nullptr;
    QTableView* gridReembolsos = nullptr;
};
