#pragma once

#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class TCirurgiasDoDia;

// The "Centro cirúrgico" page of the main window: the day's surgeries as the surgical centre
// works them, from which a surgery's room sheet is opened and a room's surgical map printed.
class TPaginaCentroCirurgico : public QWidget {
    Q_OBJECT
public:
    // The page shows the surgeries held by `cirurgias`, which it shares with the surgeries page.
    TPaginaCentroCirurgico(TCirurgiasDoDia* cirurgias, QWidget* parent = nullptr);

    // The page's reload: the day's surgeries.
    void GetCirurgias(const QDate& dia);

    // The day the list holds, written by the main window.
    QLabel* pnlCentroCirurgicoTop = nullptr;
    QPushButton* btnAtualizarCirurgias1 = nullptr;
    QComboBox* cbFiltroCirurgiaSala1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTableView* RxDBGrid1 = nullptr;
    // Says when the last load was refused.
    QLabel* lblCentroCirurgicoStatus = nullptr;

private:
    // The surgery of the row clicked, on its room sheet.
    void AbrirSala();

    TCirurgiasDoDia* m_cirurgias;
};
