#pragma once

#include <QMainWindow>
#include <QString>

class QCalendarWidget;
class QDate;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QWidget;

// The main window and hub of the program: the top bar with who is signed in, the calendar and
// the agenda filter on the left, and the pages (agenda board, attendances, pre-exam, patients,
// surgeries, finance, surgical centre, stock). Every other window is opened from it. Closing it
// ends the program.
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

    // Makes the bundled font available to the program, when it lies beside the program file.
    void IncorporarFonte();
    // The working date changed: the page headers follow it.
    void calendarioChange();
    // "Alterar fonte": switches the window to the bundled font.
    void MenuItem24Click();

    // Top band.
    QWidget* pnlTop = nullptr;
    QLabel* pnlUsername = nullptr;
    QLabel* pnlRole = nullptr;
    QPushButton* Button6 = nullptr;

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

private:
    QWidget* CriarTopo();
    QWidget* CriarColunaDoCalendario();
    QTabWidget* CriarPaginas();
    void CriarMenu();
    // Writes the calendar's date as the caption of the agenda and surgeries page headers.
    void EscreverDataNosCabecalhos();
};

extern TfrmMain* frmMain;

// The program's version as four numbers separated by points ("0.1.0.0").
QString VersaoDoPrograma();
// A page header's date: two-digit day, the month's full name, four-digit year
// ("05 março 2025").
QString DataDoCabecalho(const QDate& date);
