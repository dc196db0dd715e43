#pragma once

#include "views/carregardia.h"
#include "views/preexames/preexameprontuario.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TCaixaDeNumero;
class TComboCheckBox;
class TGradeDoDia;
class TMemoryTable;
class TPaineisDeExames;
class TTextoGuardado;

// The "Pré exame" page of the main window: the day's patients in the ticked situations, and for
// the chosen one the measurements of the pre-exam (pressures, tonometry, auto-refraction) that
// the doctor finds in the record. The list is read from the board's table of the day's
// appointments, which the page never filters or moves.
class TTabPreExame : public QWidget {
    Q_OBJECT
public:
    // agendamentos: the board's day table. carregarDia: makes it hold the calendar's day.
    // exames: the patient's exam files, shared with the patients page.
    TTabPreExame(const TMemoryTable* agendamentos, TCarregarDia carregarDia,
                 const QPixmap& botaoDetalhes, TPaineisDeExames& exames, QWidget* parent = nullptr);

    // The page's one reload: the calendar's day, default ticks, then the list from the table,
    // its day above it. `recarregar` reads the day again even when the table holds it.
    void AbrirPreExames(bool recarregar = false);
    void PreExamesPrePreencherSituacaoAtendimento();
    void btnConsultasAtualizarPreExameClick();
    void KGridPreExamesMouseClickCell(int ACol, int ARow);
    void btnPreExameSalvarClick();
    // The user picked the inner tab "Exames": the patient's files, and the exam names.
    void PageControlPreExameChanging(int index);
    // Hides the patient panel (the main window does on other pages).
    void EsconderDetalhes();
    // The calendar moved to another day: the patient shown belongs to the day before, so the
    // panel goes, once measurements typed and not stored are saved or given up (kept on
    // screen when the user cancels).
    void DiaTrocado();

    QLabel* lblPreExameCabecalho = nullptr; // the day of the list
    QPushButton* btnConsultasAtualizarPreExame = nullptr;
    TComboCheckBox* ckPreExamesSituacaoAtendimento = nullptr;
    TGradeDoDia* KGridPreExames = nullptr;
    QWidget* pnlPreExameDetalhes = nullptr;
    TTextoGuardado* lblPreExameNome = nullptr;
    QLabel* lblPreExameId = nullptr;
    QLabel* lblPreExameDataNascimento = nullptr;
    QTableView* gridExamesAutorizados = nullptr;
    TMemoryTable* mPreExameAgendamentosAutorizacoes = nullptr;
    QTabWidget* PageControlPreExame = nullptr;
    QWidget* tabPreExames = nullptr;
    QWidget* tabPreExamesExame = nullptr;
    TCaixaDeNumero* edtPreExameTonometriaOd = nullptr;
    TCaixaDeNumero* edtPreExameTonometriaOe = nullptr;
    QLineEdit* edtPreExameTonometriaHorario = nullptr;
    QToolButton* btnPreExameTonometriaSopro = nullptr;
    QToolButton* btnPreExameTonometriaAplanacao = nullptr;
    QToolButton* btnPreExameTonometriaPascal = nullptr;
    QToolButton* btnPreExameTonometriaTonoPen = nullptr;
    QPushButton* btnPreExameSalvar = nullptr;
    QLineEdit* PreExameAR_Esf_OD = nullptr;
    QLineEdit* PreExameAR_Cil_OD = nullptr;
    QLineEdit* PreExameAR_Eixo_OD = nullptr;
    QLineEdit* PreExameAR_Esf_OE = nullptr;
    QLineEdit* PreExameAR_Cil_OE = nullptr;
    QLineEdit* PreExameAR_Eixo_OE = nullptr;
    QPushButton* btnPreExameInserirArquivos = nullptr;
    QPushButton* btnPreExamesAbrirTodosOsExames = nullptr;
    QLabel* pnlPreExameUpload = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CriarCabecalho();
    QWidget* CriarDetalhes();
    QWidget* CriarPaginaPreExames();
    QWidget* CriarPaginaExames();
    // Writes the loaded records into the labels, edits and type buttons.
    void PreExame_ExibirPacienteDetalhes();
    void PreExame_AbrirAgendamentosAutorizacoes(qint32 agendamentoId);
    // What leaving a field does: copies its text into the record.
    void SairDoCampo(QLineEdit* campo);
    void SairDaPressao(TCaixaDeNumero* pressao);
    void PreExames_SelecionarTonometriaTipo(QToolButton* botao, const QString& tipo);
    void ckPreExamesSituacaoAtendimentoItemChange();
    // Before another patient is chosen: typed measurements not stored are stored, dropped or
    // kept on screen, as the user answers. True when the choice may go on.
    bool MedidasGuardadas();

    // The chosen appointment's patient and record row.
    TPreExamePaciente PreExamePaciente;
    TPreExameProntuario PreExameProntuario;

    const TMemoryTable* m_agendamentos;
    TCarregarDia m_carregarDia;
    TPaineisDeExames& m_exames;
    QLabel* m_escolha = nullptr;   // "Escolha um paciente", while the panel is hidden
    QLabel* m_gravadoAs = nullptr; // "Gravado às HH:MM" after "Salvar" stored the measurements
    bool m_marcando = false;       // ticks set from code rebuild the list once
    // The measurements as loaded or last stored.
    TPreExameProntuario m_gravado;
};
