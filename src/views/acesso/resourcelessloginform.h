#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// State of the login dialog's module, kept between presses of its button.
namespace resourcelessloginform {
// Presses of "Login" since the dialog was created; the press that makes it 4 and is refused
// closes the dialog.
extern int i;
} // namespace resourcelessloginform

// The login dialog, built in code. It reads the "Geral" settings into the sign-in state and
// signs the user in (PostarLogin), which leaves the whole reply in LOGIN_JSON.
class TResourcelessLoginForm : public QDialog {
    Q_OBJECT
public:
    TResourcelessLoginForm();

    void ReadSettings();
    void SetupGUI();
    void LoginButtonClick();

    QLabel* LoginLabel = nullptr;
    QLabel* EmailLabel = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLabel* PasswordLabel = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QPushButton* LoginButton = nullptr;
};

// What the dialog says when the settings hold no key, or the back end refuses the one they hold.
inline const QString ApikeyInvalidaMessage =
    QStringLiteral("Chave de acesso (apikey) ausente ou inválida em settings.ini");

// What the sign-in and the sign-up say when the back end limits the attempts from this address.
inline const QString MuitasTentativasMessage =
    QStringLiteral("Muitas tentativas em pouco tempo. Aguarde alguns minutos e tente de novo.");

// Shows a fresh login dialog modally; true exactly when it closed after a successful sign-in.
bool LoginIsCorrectDlg();
