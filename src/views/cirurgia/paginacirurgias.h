#pragma once

#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableWidget;
class TCirurgiasDoDia;
class TColunasNaLargura;

// The "Cirurgias" page of the main window: the surgical schedule of the calendar's day by time
// and room, from which surgeries are booked and opened and a room's surgical map is printed.
class TPaginaCirurgias : public QWidget {
    Q_OBJECT
public:
    // The page shows the surgeries held by `cirurgias`, which it shares with the surgical-centre
    // page.
    TPaginaCirurgias(TCirurgiasDoDia* cirurgias, QWidget* parent = nullptr);

    // The page's reload: the day's surgeries, into the table and the grid.
    void GetCirurgias(const QDate& dia);

    // Header: the working date, written by the main window.
    QLabel* pnlCirurgiasTop = nullptr;
    QPushButton* btnAtualizarCirurgias = nullptr;
    QPushButton* btnMarcarCirurgia = nullptr;
    QPushButton* Button1 = nullptr;
    QComboBox* cbFiltroCirurgiaSala = nullptr;
    QTableWidget* sgCirurgias = nullptr;
    // Says when the last load was refused.
    QStatusBar* stbCirurgias = nullptr;

private:
    // The grid from the table: one row per surgery, by start time; the title row only when
    // there is none.
    void CarregarCirurgiasNoGrid();
    // The table's current row follows the grid's selected row.
    void sgCirurgiasSelection(int aRow);
    // The booking dialog, for a new surgery on the page's day or for the row double-clicked;
    // the day's surgeries load again whatever the dialog did.
    void btnMarcarCirurgiaClick();
    void sgCirurgiasDblClick(int aRow);

    TCirurgiasDoDia* m_cirurgias;
    TColunasNaLargura* m_larguras;
    QDate m_dia; // the calendar's day, proposed for a new surgery
};
