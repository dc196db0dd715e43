#pragma once

#include "views/carregardia.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class TGradeDoDia;
class TExamesController;
class TMemoryTable;
class TTextoGuardado;

// The "Atendimentos" page of the main window: the doctor's day, one row per time with up to two
// appointments side by side. A name opens the consultation's record; a details button shows the
// patient in the panel beside the list. The list is read from the board's table of the day's
// appointments, which the page never filters or moves.
class TTabAtendimentos : public QWidget {
    Q_OBJECT
public:
    // agendamentos and agendas: the board's day table and its shown agendas. carregarDia: makes
    // them hold the calendar's day. exames: the run's exam files, which the record window opens.
    TTabAtendimentos(const TMemoryTable* agendamentos, const TMemoryTable* agendas,
                     TCarregarDia carregarDia, const QPixmap& botaoDetalhes,
                     const TExamesController& exames, QWidget* parent = nullptr);

    // The page's one reload: the calendar's day, then the list of the signed-in professional's
    // agenda (the first shown one for a user without an agenda), named with the day above it.
    // `recarregar` reads the day again even when the table holds it.
    void AbrirAtendimentos(bool recarregar = false);
    // The agenda the list shows, 0 when no agenda is shown; its professional in `nome`.
    qint64 AgendaDosAtendimentos(QString* nome = nullptr) const;
    void btnConsultasAtualizarPreExame1Click();
    void KGridAtendimentosMouseClickCell(int ACol, int ARow);
    void AtendimentosAbrirProntuario(qint32 agendamentoId);
    void AtendimentosAbrirDetalhes(qint32 agendamentoId, int ACol, int ARow);
    // Hides the patient panel and forgets who it showed (another user signed in).
    void EsconderDetalhes();

    QLabel* lblAtendimentosCabecalho = nullptr; // the day and the professional of the list
    QPushButton* btnConsultasAtualizarPreExame1 = nullptr;
    TGradeDoDia* KGridAtendimentos = nullptr;
    QWidget* pnlAtendimentoProntuarios = nullptr;
    TTextoGuardado* lblAtendimentoNome = nullptr;
    QLabel* lblAtendimentoId = nullptr;
    QLabel* lblAtendimentoProfissional = nullptr;
    QScrollArea* ScrollBoxAtendimentosProntuarios = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* CriarPainelProntuarios();
    // The table row of an appointment, -1 when it is not there.
    int LinhaDoAgendamento(qint32 agendamentoId) const;

    const TMemoryTable* m_agendamentos;
    const TMemoryTable* m_agendas;
    TCarregarDia m_carregarDia;
    const TExamesController& m_exames;
};
