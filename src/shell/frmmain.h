#pragma once

#include "shell/consultaselecionada.h"
#include "shell/dadosagendas.h"
#include "shell/exibiragendas.h"
#include "shell/filtroagendas.h"
#include "shell/tabelasagendas.h"

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QVector>

class QCalendarWidget;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QWidget;
class TMCStringGrid;
class TMemoryTable;

// The main window and hub of the program: the top bar with who is signed in, the calendar and
// the agenda filter on the left, and the pages (agenda board, attendances, pre-exam, patients,
// surgeries, finance, surgical centre, stock). Every other window is opened from it. Closing it
// ends the program.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // "Login": the login dialog again, then the reload of the sign-in state and the user.
    void Button6Click();
    // The top band's name and roles, from the sign-in state.
    void MostrarUsuario();

    // Makes the bundled font available to the program, when it lies beside the program file.
    void IncorporarFonte();
    // The working date changed: the page headers follow it and the current page reloads.
    void calendarioChange();
    // The user picked another page: it reloads what it shows.
    void pgControlChange();
    // "Alterar fonte": switches the window to the bundled font.
    void MenuItem24Click();
    // "Usuários": the user administration window.
    void MenuItem20Click();
    // "Atualizar banco de dados local": the full copy of the local price tables.
    void MenuItem23Click();
    // The first activation shows the opening window, once. The run's start asks for it
    // (StartRun), once the data module it fills exists; a window made on its own shows none.
    void MostrarAbrindoAoAtivar();
    void FormActivate();

    // Top band.
    QWidget* pnlTop = nullptr;
    QLabel* pnlUsername = nullptr;
    QLabel* pnlRole = nullptr;
    QPushButton* Button6 = nullptr;
    QProgressBar* Progress = nullptr;

    // Left column.
    QWidget* pnlCalendar = nullptr;
    QCalendarWidget* calendario = nullptr;
    QPushButton* Button4 = nullptr;
    QListWidget* ckFiltroListaAgendas = nullptr;

    // Pages, in the order the page control shows them.
    QTabWidget* pgControl = nullptr;
    QWidget* tabConsultas = nullptr;
    QLabel* pnlConsultasTop = nullptr;
    QPushButton* btnConsultasAtualizar = nullptr;
    // The agenda grids are placed on this area's widget.
    QScrollArea* scrollAgenda2 = nullptr;
    QWidget* tabAtendimentos = nullptr;
    QWidget* tabPreExame = nullptr;
    QWidget* tabPacientes = nullptr;
    QWidget* tabCirurgias = nullptr;
    QLabel* pnlCirurgiasTop = nullptr;
    QWidget* tabFaturamento = nullptr;
    QPushButton* Button3 = nullptr;
    QWidget* tabCentroCirurgico = nullptr;
    QWidget* tabEstoque = nullptr;

    // ---- Agenda board (frmmain_agendas.cpp, frmmain_grids.cpp) ----
    // Reads the display positions of section "Consultas" of settings.ini.
    void AbrirConfiguracoes();
    // Loads the active agendas into the filter, ticking the first four (start-up only).
    void GetListaAgendas();
    // Loads the appointments of a day for the shown agendas.
    void GetAgendamentos(const QDate& data);
    // Loads the shown agendas with their schedules and the calendar day's extra slots, then
    // builds the board.
    void GetAgendas();
    // The board's reload: the calendar day's appointments first, then the agendas, because
    // the build reads the appointments.
    void RecarregarQuadro();
    void Carregar_ListaAgendas_NoDataSet(const QByteArray& lista);
    void Carregar_Agendas_NoDataSet(const QByteArray& lista);
    void Carregar_Agendamentos_NoDataSet(const QByteArray& lista);
    // With tipo "id": the ids of the ticked filter items joined by ",".
    QString SelecionarItemComboCheckBoxFiltroAgendas(const QString& tipo, int AIndex) const;
    // True when no item of the check-list is ticked.
    static bool ManterPeloMenosUmMarcado(const QListWidget* CheckListBox);
    void ckFiltroListaAgendasItemClick(int Index);
    void btnConsultasAtualizarClick();
    // Builds every shown agenda's slots and writes them into the grids.
    void CriarAgendas();
    // Creates or reuses the grid of a position and writes its header.
    void CriarGrid(int agendaIndex, const QString& nome_profissional);
    void gridAgendaSelection(int agendaIndex, int aCol, int aRow);
    void gridAgendaHeaderClick(int agendaIndex, bool IsColumn, int Index);
    void gridAgendaDblClick();

    TMemoryTable* mListaAgendas = NovaTabelaListaAgendas(this);
    TMemoryTable* mAgendas = NovaTabelaAgendas(this);
    TMemoryTable* mHorarios = NovaTabelaHorarios(this);
    TMemoryTable* mHorariosExtras = NovaTabelaHorariosExtras(this);
    TMemoryTable* mAgendamentos = NovaTabelaAgendamentosDoDia(this);
    QVector<TFiltroAgendas> FiltroAgendas;
    QVector<TConfiguracaoAgenda> configuracoesAgendas;
    QVector<TExibirAgendas> exibirAgendas;
    int exibirPrimeiraAgenda = 0;
    TConsultaSelecionada ConsultaSelecionada;
    QVector<TMCStringGrid*> gridAgenda;

private:
    // Places the grids side by side over the container's width.
    void PosicionarGrids();
    // Empties every grid's rows (headers stay) and the per-grid lists.
    void LimparQuadro();
    QDate FDiaDosAgendamentos; // day of the appointments in mAgendamentos; null after a failure
    QDate FDiaDoQuadro;        // day the grids show
    bool FPreenchendoFiltro = false;
    // ---- end of the agenda board ----

protected:
    void changeEvent(QEvent* event) override;

private:
    bool m_abrindoPendente = false;
    // Families the bundled font file registered; empty when it was not there.
    QStringList FFamiliasDaFonte;
    QWidget* CriarTopo();
    QWidget* CriarColunaDoCalendario();
    QTabWidget* CriarPaginas();
    void CriarMenu();
    // Writes the calendar's date as the caption of the agenda and surgeries page headers.
    void EscreverDataNosCabecalhos();
};

namespace frmmain {
extern TfrmMain* frmMain;
} // namespace frmmain

// The program's version as four numbers separated by points ("0.1.0.0").
QString VersaoDoPrograma();
// A page header's date: two-digit day, the month's full name, four-digit year
// ("05 março 2025").
QString DataDoCabecalho(const QDate& date);
