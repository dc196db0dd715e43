#pragma once

#include "shell/consultaselecionada.h"
#include "shell/dadosagendas.h"
#include "shell/exibiragendas.h"
#include "shell/filtros.h"
#include "shell/tabelasagendas.h"

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <QVector>

class QCalendarWidget;
class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;
class TMCStringGrid;
class TMemoryTable;

// The main window: a top bar with who is signed in and the "Login" button, over the central
// area that holds the pages. Closing it ends the program.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Takes the token and the user id from the last sign-in reply, then loads the user.
    void CarregarRespostaDoLoginNasVariaveis();
    // Reads the signed-in user's row with its roles.
    void GetUser();
    // Fills the user's name, council number and roles from the users reply, and the top bar.
    void CarregarUsuarioNasVariaveis(const QByteArray& reply);
    void Button6Click();

    QWidget* pnlTopo = nullptr;
    QLabel* pnlUsername = nullptr;
    QLabel* pnlRole = nullptr;
    QPushButton* Button6 = nullptr;
    QWidget* pnlCentral = nullptr;

    QCalendarWidget* calendario = nullptr;
    QListWidget* ckFiltroListaAgendas = nullptr;
    QTabWidget* pgControl = nullptr;
    QWidget* tabConsultas = nullptr;
    QLabel* pnlConsultasTop = nullptr;
    QPushButton* btnConsultasAtualizar = nullptr;
    QWidget* scrollAgenda2 = nullptr; // holds the agenda grids side by side, no layout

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
};

extern TfrmMain* frmMain;
