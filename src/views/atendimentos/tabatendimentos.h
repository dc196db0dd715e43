#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class TGradeDoDia;
class TExamesController;
class TMemoryTable;

// The "Atendimentos" page of the main window: the doctor's day, one row per time with up to two
// appointments side by side. A name opens the consultation's record; a details button shows the
// patient in the panel beside the list. The list is read from the board's table of the day's
// appointments, which the page never filters or moves.
class TTabAtendimentos : public QWidget {
    Q_OBJECT
public:
    // agendamentos: the board's day table. recarregarDia: reloads it (and the board) for the
    // calendar's day. exames: the run's exam files, which the record window opens.
    TTabAtendimentos(const TMemoryTable* agendamentos, std::function<void()> recarregarDia,
                     const QPixmap& botaoDetalhes, const TExamesController& exames,
                     QWidget* parent = nullptr);

    // The page's one reload: the list of the agenda it shows, from the table as loaded.
    void AbrirAtendimentos();
    void btnConsultasAtualizarPreExame1Click();
    void KGridAtendimentosMouseClickCell(int ACol, int ARow);
    void AtendimentosAbrirProntuario(qint32 agendamentoId);
    void AtendimentosAbrirDetalhes(qint32 agendamentoId, int ACol, int ARow);

    QPushButton* btnConsultasAtualizarPreExame1 = nullptr;
    TGradeDoDia* KGridAtendimentos = nullptr;
    QWidget* pnlAtendimentoProntuarios = nullptr;
    QLabel* lblAtendimentoNome = nullptr;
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
    std::function<void()> m_recarregarDia;
    const TExamesController& m_exames;
};
