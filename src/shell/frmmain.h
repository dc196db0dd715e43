#pragma once

#include "shell/filtroagendas.h"

#include <QDate>
#include <QMainWindow>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

struct TLeituraJunta;

class QCalendarWidget;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class TExamesController;
class TMemoryTable;
class TPacienteController;
class TPaginaCentroCirurgico;
class TPaginaCirurgias;
class TPaginaEstoque;
class TPaginaPacientes;
class TPaineisDeExames;
class TQuadroAgendas;
class TTabAtendimentos;
class TTabPreExame;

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
    // The first activation shows the opening window, once. The run's start asks for it
    // (StartRun), once the data module it fills exists; a window made on its own shows none.
    void MostrarAbrindoAoAtivar();
    void FormActivate();

    // The phonetic patient search of the run.
    std::unique_ptr<TPacienteController> PacienteController;
    // The patients' exam files: the panels of two pages and the record window use it.
    std::unique_ptr<TExamesController> ExamesController;
    // The exam files both pages show, one table for the two.
    TPaineisDeExames* PaineisDeExames = nullptr;

    // The two upload progress panels follow the window's width.
    void FormResize();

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

    // The details button the day lists draw in each row (22 x 22).
    QPixmap FGridDetalhesButton;

    // Pages, in the order the page control shows them.
    QTabWidget* pgControl = nullptr;
    TQuadroAgendas* tabConsultas = nullptr; // the agenda board
    TTabAtendimentos* tabAtendimentos = nullptr;
    TTabPreExame* tabPreExame = nullptr;
    TPaginaPacientes* tabPacientes = nullptr;
    TPaginaCirurgias* tabCirurgias = nullptr;
    QWidget* tabFaturamento = nullptr;
    QPushButton* Button3 = nullptr;
    TPaginaCentroCirurgico* tabCentroCirurgico = nullptr;
    TPaginaEstoque* tabEstoque = nullptr;

    // ---- Agenda filter (frmmain_filtroagendas.cpp) ----
    // The read of the active agendas into the filter, ticking the first four (start-up only,
    // with the sign-in's reads); `lista` keeps the reply for the first board.
    TLeituraJunta GetListaAgendas(QByteArray& lista);
    void Carregar_ListaAgendas_NoDataSet(const QByteArray& lista);
    // The agendas of the list that the filter ticks, as the shown agendas' read gives them.
    QByteArray AgendasMarcadasDaLista(const QByteArray& lista) const;
    // With tipo "id": the ids of the ticked filter items joined by ",".
    QString SelecionarItemComboCheckBoxFiltroAgendas(const QString& tipo, int AIndex) const;
    // True when no item of the check-list is ticked.
    static bool ManterPeloMenosUmMarcado(const QListWidget* CheckListBox);
    void ckFiltroListaAgendasItemClick(int Index);

    TMemoryTable* mListaAgendas = NovaTabelaListaAgendas(this);
    QVector<TFiltroAgendas> FiltroAgendas;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static TMemoryTable* NovaTabelaListaAgendas(QObject* parent);
    bool m_preenchendoFiltro = false;
    bool m_abrindoPendente = false;
    // Families the bundled font file registered; empty when it was not there.
    QStringList m_familiasDaFonte;
    QWidget* CriarTopo();
    QWidget* CriarColunaDoCalendario();
    QTabWidget* CriarPaginas();
    // The main menu: each entry with the window or page it opens.
    void CriarMenu();
    // "Agendas": the agenda-hours editor for the calendar's day, then the board's reload.
    void EditarAgendasDoDia();
    // "Alterar fonte": switches the window to the bundled font.
    void UsarFonteDoPrograma();
    // The menu entries the signed-in user's roles and the bundled font allow.
    void AtualizarMenuDoUsuario();
    // A user other than the one before signed in: no page keeps the patient it had open.
    void LimparDetalhesDasPaginas();
    // ... and the agenda list, the board and the current page are read again as that user
    // (emptied when it reads nothing); the other pages read their day when shown.
    void LerDeNovoComoOUsuario();
    QString m_usuarioExibido; // USER_ID of the user the pages were last shown for
    // Writes the calendar's date as the caption of the agenda and surgeries page headers.
    void EscreverDataNosCabecalhos();
    // The day lists and surgery pages read the calendar's day when shown and when the day
    // changes; other pages are left to the caller.
    void CarregarODia(QWidget* pagina);
};

namespace frmmain {
extern TfrmMain* frmMain;
} // namespace frmmain

// The program's version as four numbers separated by points ("0.1.0.0").
QString VersaoDoPrograma();
// A page header's date: two-digit day, the month's full name, four-digit year
// ("05 março 2025").
QString DataDoCabecalho(const QDate& date);
