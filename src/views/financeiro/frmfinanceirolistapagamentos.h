#pragma once

#include <QDialog>
#include <QString>

struct TLeituraJunta;

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;

// "Financeiro - Lista de pagamentos": every surgery payment dated in a period, whatever the
// surgery, narrowed by confirmation, payment type and account; payments confirmed and corrected
// in the grid, and the receipt of a row's surgery opened from it.
class TfrmFinanceiroListaPagamentos : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and maximised, and frees it.
    static void Abrir(QWidget* owner);

    explicit TfrmFinanceiroListaPagamentos(QWidget* owner = nullptr);

    // The registers' boxes and the day's payments, read together.
    void FormActivate();
    // The reads of the registers' boxes, for FormActivate's reads.
    TLeituraJunta GetTipoPagamento();
    TLeituraJunta GetContasRecebimento();
    void GetFinanceiroListaPagamentos();
    void CarregarFinanceiroListaPagamentosNoDataSet(const QByteArray& resposta);
    void Filtrar();
    bool SalvarAlteracoesEmCirurgiaPagamento();
    void btnVencidosClick();
    void dtFinanceiroChange();
    void ckbPagamentoConfirmadoChange();
    void EditarClick();
    void btnSalvarClick();

    TMemoryTable* rxMemFinanceiroListaPagamentos = nullptr;
    // The confirmation condition of the query: empty, ",pagamento_confirmado.is.true" or
    // ",pagamento_confirmado.is.false".
    QString filtroPagamentoConfirmado;

protected:
    // The opening runs when the window is first shown, and only then.
    void showEvent(QShowEvent* event) override;
    // Esc and the close box close as "Fechar" does.
    void reject() override;

private:
    TLeituraJunta LeituraDosPagamentos();
    void DefinirDatas(const QDate& inicio, const QDate& fim);

    QDateEdit* dtFinanceiroInicio = nullptr;
    QDateEdit* dtFinanceiroFim = nullptr;
    QComboBox* cbTipoPagamento = nullptr;
    QComboBox* cbContasRecebimento = nullptr;
    QComboBox* ckbPagamentoConfirmado = nullptr;
    QTableView* dgbFinanceiroDetalhesPagamento = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    bool m_aberta = false;
    QLabel* m_gravadoAs = nullptr; // "Gravado às HH:MM" after a row's save was stored
};
