#pragma once

#include <QDate>
#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct RestResponse;
struct TJanelaDeLeitura;
struct TLeituraJunta;

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class TComboCheckBox;
class TOFXReader;
struct TContaDoExtrato;
struct TLancamentoDoExtrato;
struct TOFXExtrato;
class TMemoryTable;
class TMemoryTableModel;

// An entry of a check-list filter: an account of the chart of accounts, or an expense place.
struct TFiltroTipoDeDespesa {
    qint64 id = 0;
    QString nome;
    bool checked = false;
};
using TFiltroLocalDaDespesa = TFiltroTipoDeDespesa;

// The query pieces the statement's filters add to its load, each empty or starting with "&",
// and the direction of the date column (true: newest first).
struct TFiltro {
    QString CreditoDebito;
    QString Condominio;
    QString LocaldaDespesa;
    QString TipodeDespesa;
    QString ContasBancarias;
    bool OrdemAscendente = true;
};

// "Financeiro - Extrato bancários": the lines of the clinic's bank statements for a period and
// filters, classified line by line (note, expense place, chart of accounts, "Condomínio"),
// deleted, printed, and filled from the bank's OFX files.
class TfrmExtrato : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExtrato(QWidget* owner = nullptr);

    // Creates the window owned by `owner`, shows it maximised and modally, frees it once closed.
    static void Abrir(QWidget* owner);

    void GetExtrato();
    // The same, its pages sent as `janela` says (a period an import has just filled).
    void GetExtrato(const TJanelaDeLeitura& janela);
    void CarregarExtratoNoDataSet(const QByteArray& resposta);
    // The lists' reads, each with what its reply fills, for the opening's one wave of reads.
    TLeituraJunta GetContasBancarias();
    void CarregarContasBancariasNoDataSet(const QByteArray& resposta);
    TLeituraJunta GetPlanoDeContas();
    void CarregarPlanoDeContasNoDataSet(const QByteArray& resposta);
    TLeituraJunta GetLocalDaDespesa();
    void CarregarLocalDaDespesaNoDataSet(const QByteArray& resposta);
    // Flips entry AIndex and gives the ticked entries' names ("nome") or ids ("id"), joined by
    // ",".
    QString SelecionarItemComboCheckBoxFiltroTipoDeDespesa(const QString& tipo, int AIndex);
    QString SelecionarItemComboCheckBoxFiltroLocalDaDespesa(const QString& tipo, int AIndex);
    // The table's save hook: false when the back end did not take the row.
    bool SalvarAlteracoesExtrato();
    void ApagarExtrato(qint64 id);
    // Reads an OFX file the user picks and stores its lines in the statement of its account.
    void ImportarExtrato();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The period's lines as the filters ask for them, and what their reply does to the list.
    QString ConsultaDoExtrato() const;
    void MostrarExtrato(const RestResponse& r);

    QWidget* CriarCabecalho();
    QWidget* CriarFiltros();
    QWidget* CriarGrade();
    void btnProcurarClick();
    void cbCreditoDebitoChange(int index);
    void cbCondominioChange(int index);
    void cbContasBancariasChange(int index);
    void gridExtratoTitleClick(int coluna);
    void Apagar();
    void btnImprimirClick();
    void Ordenar(const QString& campo, bool crescente);
    // The waiting panel in the middle of the grid.
    void CentralizarAguarde();
    // Appends a reply's lines to a table of the statement's fields, as the grid shows them.
    static void CarregarLinhas(TMemoryTable& tabela, const QJsonArray& linhas);
    // The lines loaded aside become the list, in the window's order.
    void MostrarLinhas(TMemoryTable& linhas);
    // Shows the progress of an import or of a long list's load; repaints only when the text
    // changes.
    void MostrarProgresso(const QString& texto);
    // The registered accounts (the rows of mContasBancarias, in order) as the import matches
    // them; one of them by its row.
    QList<TContaDoExtrato> ContasCadastradas() const;
    TContaDoExtrato ContaCadastrada(int linha) const;
    // Asks, once for the account and "Não" by default, whether lines that seem stored already
    // under another text, document or identifier are to be stored too; takes them out on "Não".
    // How many were taken out; nothing when the stored lines could not be read.
    std::optional<int> TirarParecidos(const TContaDoExtrato& conta,
                                      QList<TLancamentoDoExtrato>& lancamentos);
    // The one message that ends an import: a line per statement, the success heading only when
    // every statement was stored whole, and a word on filters that hide lines.
    void ConcluirImportacao(QStringList linhas, bool inteiro, bool incompleto);

    TFiltro Filtro;
    QList<TFiltroTipoDeDespesa> FiltroTipoDeDespesa;
    QList<TFiltroLocalDaDespesa> FiltroLocalDaDespesa;
    QStringList Items_TipoDeDespesa;
    QStringList Items_LocalDaDespesa;

    TMemoryTable* mExtrato = nullptr;
    TMemoryTable* mContasBancarias = nullptr;
    TMemoryTable* mPlanoDeContas = nullptr;
    TMemoryTable* mLocalDaDespesa = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
    QComboBox* cbCreditoDebito = nullptr;
    QComboBox* cbContasBancarias = nullptr;
    QComboBox* cbCondominio = nullptr;
    TComboCheckBox* ckFiltroLocalDaDespesa = nullptr;
    TComboCheckBox* ckFiltroTipoDeDespesa = nullptr;
    QTableView* gridExtrato = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
    QLabel* PanelAguarde = nullptr;
    bool m_importando = false;
    // The period whose lines the list holds.
    std::pair<QDate, QDate> m_periodoLido;
};
