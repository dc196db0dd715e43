#pragma once

#include "shell/configuracaoagenda.h"
#include "shell/consultaselecionada.h"
#include "shell/criaragendas.h"
#include "shell/exibiragendas.h"

#include <QByteArray>
#include <QDate>
#include <QVector>
#include <QWidget>

#include <optional>

struct TLeituraJunta;

class QLabel;
class QPushButton;
class QScrollArea;
class TMCStringGrid;
class TMemoryTable;

// The "Consultas" page of the main window: the clinic's daily agenda board, one grid per shown
// agenda side by side, with the day's free slots and bookings. The main window tells it which
// day to show; the agendas shown are the agenda filter's (filtros::Filtros.AgendasExibidas).
//
// The board is always reloaded by RecarregarQuadro: the day's appointments and the shown agendas
// are read together, and once both have come the slots are built, then the grids; the build
// reads both. The page's tables and display state are read by the windows it opens.
class TQuadroAgendas : public QWidget {
    Q_OBJECT
public:
    explicit TQuadroAgendas(QWidget* parent = nullptr);

    // Reads the display positions of section "Consultas" of settings.ini (at start-up).
    void AbrirConfiguracoes();

    // The board's one reload, for a day. When it stops on the way for another day than the
    // grids show (a refused request, or one that never got through), the grids are emptied
    // under their headers: they never show one day's bookings under another day's date.
    void RecarregarQuadro(const QDate& dia);
    // The first board of the run: its agendas come from the start's agenda list (`agendas`, the
    // ticked ones as the shown agendas' read gives them), so only the day's appointments are
    // read.
    void MontarPrimeiroQuadro(const QDate& dia, const QByteArray& agendas);
    // The page became current again: on the day its grids show, the day's appointments are
    // read again and the grids keep what they show; on any other day the whole board reloads.
    void PaginaExibida(const QDate& dia);

    // The day the grids show (the last build), null when they show none.
    QDate DiaDoQuadro() const { return m_diaDoQuadro; }
    // The day the appointment table holds, null when a failed load emptied it.
    QDate DiaDasTabelas() const { return m_diaDasTabelas; }

    // The steps of the reload. Each load answers whether its reply was loaded; a refused one
    // leaves the tables as they were.
    bool GetAgendamentos(const QDate& data);
    bool GetAgendas(const QDate& dia);
    // The same loads, for reads that go together.
    TLeituraJunta LeituraDosAgendamentos(const QDate& data);
    TLeituraJunta LeituraDasAgendas(const QDate& dia);
    void Carregar_Agendamentos_NoDataSet(const QByteArray& lista);
    void Carregar_Agendas_NoDataSet(const QByteArray& lista);
    // Builds the slots of every shown agenda for a day from the loaded tables: the per-grid
    // lists, and the free slot rows appended to mAgendamentos.
    void CriarAgendas(const QDate& dia);
    // Writes the last build into the grids, one per agenda, each starting at its top.
    void ExibirQuadro();

    // Creates or reuses the grid of a position and writes its header.
    void CriarGrid(int agendaIndex, const QString& nome_profissional);
    void gridAgendaSelection(int agendaIndex, int aCol, int aRow);
    void gridAgendaHeaderClick(int agendaIndex, bool IsColumn, int Index);
    void gridAgendaDblClick();
    void btnConsultasAtualizarClick();

    QLabel* pnlConsultasTop = nullptr;
    QPushButton* btnConsultasAtualizar = nullptr;
    // The agenda grids are placed on this area's widget.
    QScrollArea* scrollAgenda2 = nullptr;

    TMemoryTable* mAgendas = nullptr;        // the agendas shown
    TMemoryTable* mHorarios = nullptr;       // their weekly schedule rows
    TMemoryTable* mHorariosExtras = nullptr; // their extra slots of the day
    // The day's appointments, and after a build the free and closed slots (id 0).
    TMemoryTable* mAgendamentos = nullptr;
    QVector<TConfiguracaoAgenda> configuracoesAgendas;
    int exibirPrimeiraAgenda = 0;
    QVector<TMCStringGrid*> gridAgenda;

    // The slot lists of the last build, one per grid, for the hours editor.
    const QVector<TExibirAgendas>& ExibirAgendas() const { return exibirAgendas; }

private:
    // The reload: the day's appointments and, unless `agendas` are given, the shown agendas,
    // read together; then the build.
    void MontarQuadro(const QDate& dia, const std::optional<QByteArray>& agendas);
    // The board's in-memory tables, empty.
    void CriarTabelas();
    // The loaded tables as the slot build takes them.
    QVector<TAgendaDoQuadro> AgendasDoQuadro() const;
    QVector<TAgendamentoDoQuadro> AgendamentosDoQuadro() const;
    // Appends the free and closed slot rows of a build (id 0, no patient), then sorts by time.
    void InserirHorariosLivres(const QVector<TAgendamentoDoQuadro>& livres);
    // Places the grids side by side over the container's width.
    void PosicionarGrids();
    // Empties every grid's rows (headers stay), the per-grid lists and the tables.
    void LimparQuadro();

    QVector<TAgendaMontada> m_quadro; // the last build
    QVector<TExibirAgendas> exibirAgendas;
    TConsultaSelecionada ConsultaSelecionada;
    QDate m_dia;           // the day the page was last asked to show
    QDate m_diaDaMontagem; // day of the last build
    QDate m_diaDoQuadro;   // day the grids show; null when they show none
    QDate m_diaDasTabelas; // day mAgendamentos holds; null when emptied
};
