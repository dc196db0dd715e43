#pragma once

#include <QDialog>

class QComboBox;
class TCaixaDeHorario;
class TCaixaDeNumero;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;

// The surgery whose payments the receipt lists, and the authorised procedure new payments are
// attached to, for the time the receipt is open; 0 when none is.
namespace unt_receber_cirurgia {
extern qint32 cirurgiaId;
extern qint32 cirurgiaAutorizacaoId;
} // namespace unt_receber_cirurgia

// "Receber pagamentos": the payments received for one surgery, corrected in the grid and
// deleted there, and new ones received in instalments 30 days apart, all in one request.
class TfrmReceberCirurgia : public QDialog {
    Q_OBJECT
public:
    // Sets the surgery and the procedure (0: none, as from the payments list or the payout
    // statement), creates the window owned by `owner`, shows it modally, frees it and sets both
    // back to 0, so no later opening sees this one's procedure.
    static void Abrir(QWidget* owner, qint32 cirurgiaId, qint32 cirurgiaAutorizacaoId = 0);

    explicit TfrmReceberCirurgia(QWidget* owner = nullptr);

    void GetTipoPagamento();
    void GetContasRecebimento();
    void GetCirurgiaPagamentoPorAutorizacao();
    void cbTipoPagamentoChange();
    void cbContasRecebimentoChange();
    void btnAdicionarProcedimentosClick();
    void InserirCirurgiaPagamento();
    bool SalvarAlteracoesEmCirurgiaPagamento();
    void ApagarCirurgiaPagamento(qint64 id);
    void LimparCampos();

    TMemoryTable* mPagamentos = nullptr;

private:
    // The surgery and procedure of this opening, copied when the window is built: the window
    // works on them whatever happens to the variables above while it is open.
    const qint32 m_cirurgiaId = unt_receber_cirurgia::cirurgiaId;
    const qint32 m_cirurgiaAutorizacaoId = unt_receber_cirurgia::cirurgiaAutorizacaoId;

    bool CamposValidos();
    bool TemDadosDigitados() const;

    QComboBox* cbTipoPagamento = nullptr;
    QLabel* lblEm = nullptr;
    TCaixaDeNumero* edtNumeroParcelas = nullptr;
    QLabel* lblParcelas = nullptr;
    TCaixaDeHorario* edtDataPagamento = nullptr;
    TCaixaDeNumero* edtValor = nullptr;
    QComboBox* cbContasRecebimento = nullptr;
    QLineEdit* edtObservacoes = nullptr;
    QPushButton* btnAdicionarProcedimentos = nullptr;
    QTableView* rxPagamentos = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QLabel* pnlRodape = nullptr;
    QPushButton* btnSalvar = nullptr;
};
