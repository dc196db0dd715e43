#pragma once

#include <QMainWindow>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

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
};

extern TfrmMain* frmMain;
