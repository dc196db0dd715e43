#pragma once

#include "core/getatualizarplanosdesaude.h"
#include "core/transacaolocal.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class TCaixaDeNumero;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;
class TTextoGuardado;

// The health plans the clinic serves, each plan's price tables and each table's priced
// procedures, on four pages of one window. Every list is read from the local price-table file;
// every change goes to the back end first and is then written into the local copy, so the
// other windows' price lists follow without a full copy.
class TfrmPlanoDeSaude : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    explicit TfrmPlanoDeSaude(QWidget* owner = nullptr);

    void FormActivate();
    void GetPlanoDeSaude();
    void GetTabelas(qint64 planoId);
    void GetProcedimentos(qint64 tabelaId);

    void VerPlanosDeSaude(qint64 planoId);
    void VerNovoPlanoDeSaude();
    void EditarPlanoDeSaude(qint64 planoId);
    void VerTabelas(qint64 planoId);
    void VerProcedimentos(qint64 tabelaId);

    void InserirSalvarNovoPlanoDeSaude(qint64 planoId);
    void InserirNovaTabela(qint64 planoId);
    // The save hooks of the two grids: false when the back end did not take the row.
    bool SalvarAlteracoesTabela(qint64 tabelaId);
    bool SalvarAlteracoesProcedimentos(qint64 procedimentoId);

    void GetBaseProcedimentos(const QString& texto);
    void CarregarBaseProcedimentosNoDataSet(const QByteArray& lista);
    void cbNovoDescricaoSelect(const QString& escolhido);
    void InserirProcedimento(qint64 tabelaId);

    void btnHeaderClick();

    TMemoryTable* sqlPlanoDeSaude = nullptr;
    TMemoryTable* sqlTabelas = nullptr;
    TMemoryTable* sqlProcedimentos = nullptr;
    TMemoryTable* mBaseProcedimentos = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CriarListaDePlanos();
    QWidget* CriarFormularioDoPlano();
    QWidget* CriarTabelas();
    QWidget* CriarProcedimentos();
    void Mostrar(QWidget* pagina, const QString& cabecalho, const QString& botao);
    // The row a grid left pending is posted before its page goes; false when it was refused.
    bool PostarPendentes();
    // After a save, once the grid has finished posting the row.
    void LerNovamente();
    // Held through a row's save: no read runs meanwhile, and the lists are read again once the
    // save has returned, whichever way it returns.
    using TLeituraAoFim = std::unique_ptr<TfrmPlanoDeSaude, void (*)(TfrmPlanoDeSaude*)>;
    TLeituraAoFim LerAoFimDoSalvamento();
    // A local write that failed after the back end took the change.
    void AvisarCopiaLocal(const QString& erro);
    // A row changed or deleted at another station: the local copy takes the back end's rows
    // again before the list is read, or it would show (and save against) the old version.
    void AtualizarTabelasLocais();
    void AtualizarProcedimentosLocais();
    // After a saved procedure, the rows of the list that the local copy changed, read again
    // alone; the whole list when the copy changed the page's price table as a whole.
    void MostrarProcedimentosMudados(const TProcedimentosMudados& mudados);
    QString NomeDoPlano(qint64 planoId) const;
    bool HaDigitacao() const;

    qint64 planoDeSaudeId = 0;
    qint64 tabelaId = 0;

    TTextoGuardado* pnlHeader = nullptr;
    QPushButton* btnHeader = nullptr;
    QStackedWidget* pgPaginas = nullptr;
    QWidget* tabListaPlanoDeSaude = nullptr;
    QWidget* tabNovoEditarPlanoDeSaude = nullptr;
    QWidget* tabTabelas = nullptr;
    QWidget* tabProcedimentos = nullptr;

    QTableView* dbgPlanosDeSaude = nullptr;

    QLineEdit* edtNovoPlanoNome = nullptr;
    QCheckBox* cbAtivo = nullptr;
    QLineEdit* edtRegistroANS = nullptr;
    QLineEdit* edtCEP = nullptr;
    QLineEdit* edtEndereco = nullptr;
    QLineEdit* edtNomeContato = nullptr;
    QLineEdit* edtTelefone = nullptr;
    bool m_planoDigitado = false;

    QTableView* dbgTabelas = nullptr;
    TMemoryTableModel* m_modeloTabelas = nullptr;
    QLineEdit* edtNovaTabela = nullptr;
    bool m_tabelaDigitada = false;

    QTableView* dbgProcedimentos = nullptr;
    TMemoryTableModel* m_modeloProcedimentos = nullptr;
    TCaixaDeNumero* edtNovoOrdem = nullptr;
    QLineEdit* edtNovoCodigoTuss = nullptr;
    QComboBox* cbNovoDescricao = nullptr;
    TCaixaDeNumero* edtNovoNumeroAuxiliares = nullptr;
    QLineEdit* edtNovoPorteAnestesico = nullptr;
    TCaixaDeNumero* edtNovoQuantidade = nullptr;
    QLineEdit* edtNovoPorte = nullptr;
    TCaixaDeNumero* edtNovoFator = nullptr;
    TCaixaDeNumero* edtNovoCO = nullptr;
    TCaixaDeNumero* edtNovoValor = nullptr;

    // Every list is read from the local file again after each save.
    TConexaoLocalAberta m_conexaoLocal;
    bool m_ativado = false;
    bool m_releitura = false; // a read of the lists is queued
    int m_salvando = 0;       // row saves under way
    // The save's outcome reads its list itself (a row changed or deleted elsewhere).
    bool m_semReleitura = false;
    // What the last saved procedure changed in the local copy, for the next read of the list.
    std::optional<TProcedimentosMudados> m_procedimentosMudados;
};
