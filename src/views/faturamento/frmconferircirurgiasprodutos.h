#pragma once

#include "core/sortedtextlist.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableView;
class TMemoryTable;
class TMemoryTableModel;
class TTextoGuardado;
struct TLeituraJunta;

// The billing conference's state, emptied each time the window is created.
namespace frmconferircirurgiasprodutos {
// The surgeries of the last load, in the reply's order: every detail list is read for them.
extern QList<qint64> arrCirurgiasId;
// "&profissional=eq." + the doctor's user id, or empty for every doctor.
extern QString filtroListaMedicos;
// "&cirurgia=eq." + the surgery type, or empty for every type.
extern QString filtroTipoCirurgia;
// The distinct surgery types of the period, the items of the type box.
extern TSortedTextList listaCirurgias;
// False while the surgeries list is being filled, so that the moves of the fill do not act on
// the detail lists.
extern bool liberarScrollCirurgias;
} // namespace frmconferircirurgiasprodutos

// The billing conference: the surgeries of a period on the left and, for the one selected, its
// procedures, payments, payouts, room fees and materials on five tabs. The staff ticks what it
// verified, corrects values, adds and deletes payouts and fees, receives payments and prints the
// conference of the period. Each detail list holds the rows of every surgery of the period and
// shows those of the selected one.
class TfrmConferirCirurgiasProdutos : public QDialog {
public:
    // Creates the window owned by `owner`, shows it maximised and modally, and frees it once it
    // has closed.
    static void Abrir(QWidget* owner);

    explicit TfrmConferirCirurgiasProdutos(QWidget* owner = nullptr);

    enum class TLista { Autorizacoes, Pagamentos, Repasses, Taxas, Produtos };

    void GetCirurgias();
    void CarregarCirurgiasNoDataSet(const QByteArray& resposta);
    void Get_TipoCirurgiaFromCirurgias();
    // The period's surgery types, for a read that goes with the surgeries.
    TLeituraJunta LeituraDosTiposDeCirurgia();
    void CarregarTiposDeCirurgia(const QByteArray& resposta);
    void GetListaDeMedicos();
    // Reads one detail list for every surgery of the last load.
    void CarregarLista(TLista lista);
    void Filtrar();
    void MostrarInformacoesDaCirurgia();
    void pagControlChange();

    bool SalvarCirurgiasAutorizacoes();
    bool SalvarCirurgiasPagamentos();
    bool SalvarCirurgiasRepasse();
    bool SalvarCirurgiaTaxas();
    void InserirRepasse();
    void InserirTaxaDeSala();
    void ApagarRepasse(qint64 id);
    void ApagarTaxa();
    void CopiarCirurgiaTaxasDoDM();
    // The payment receipt for a surgery and procedure; the payments are read again afterwards.
    void Receber(qint64 cirurgiaId, qint64 cirurgiaAutorizacaoId);
    void Button2Click();

protected:
    void reject() override;

private:
    TMemoryTable* mCirurgias = nullptr;
    TMemoryTable* mAutorizacoes = nullptr;
    TMemoryTable* mPagamentos = nullptr;
    TMemoryTable* mRepasses = nullptr;
    TMemoryTable* mTaxas = nullptr;
    TMemoryTable* mCirurgiaProdutos = nullptr;
    TMemoryTable* mListaDeMedicos = nullptr;

    void CriarAutorizacoes();
    void CriarPagamentos();
    void CriarRepasses();
    void CriarTaxas();
    QWidget* CriarProdutos();
    void dtInicioChange();
    void dtFinalChange();
    void cbListaDeMedicosChange();
    void cbTipoCirurgiaChange();
    void mCirurgiasAfterScroll();
    TMemoryTable* Tabela(TLista lista) const;
    TLista ListaDaAba() const;
    // The four lists whose rows are saved: each pending edit posted; false when one is refused.
    bool PostarPendentes();
    void DefinirDatas(const QDate& inicio, const QDate& fim);

    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
    QComboBox* cbListaDeMedicos = nullptr;
    QComboBox* cbTipoCirurgia = nullptr;
    QComboBox* cbRepassePara = nullptr;
    QComboBox* cbTaxaSala = nullptr;
    QTableView* gridListaCirurgias = nullptr;
    QTableView* gridAutorizacoes = nullptr;
    QTableView* gridPagamentos = nullptr;
    QTableView* gridRepasses = nullptr;
    QTableView* gridTaxas = nullptr;
    QTableView* gridProdutos = nullptr;
    TTextoGuardado* lblPaciente = nullptr;
    TTextoGuardado* lblCirurgia = nullptr;
    TTextoGuardado* lblProfissional = nullptr;
    QTabWidget* pagControl = nullptr;
    // The lists read since the last surgeries load: the others are read when first shown.
    QList<TLista> m_carregadas;
};
