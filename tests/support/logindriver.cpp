#include "support/logindriver.h"

#include "core/signin.h"
#include "support/controle.h"
#include "views/acesso/resourcelessloginform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void OnNextLoginDialog(std::function<void(TResourcelessLoginForm*)> action) {
    // A window made without the start of a run still opens the login dialog from its "Login"
    // button, as the program does.
    SetLoginDialog(&LoginIsCorrectDlg);
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<TResourcelessLoginForm*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Not up yet: try again on the next turn of the loop.
            OnNextLoginDialog(action);
            return;
        }
        action(dialog);
        if (dialog->isVisible())
            dialog->close();
    });
}

void PressLogin(TResourcelessLoginForm* dialog, const QString& email, const QString& password) {
    Controle<QLineEdit>(dialog, "EmailEdit")->setText(email);
    Controle<QLineEdit>(dialog, "PasswordEdit")->setText(password);
    QTest::mouseClick(Controle<QPushButton>(dialog, "LoginButton"), Qt::LeftButton);
}

bool EntrarComo(const QString& email, const QString& password) {
    OnNextLoginDialog(
        [email, password](TResourcelessLoginForm* dialog) { PressLogin(dialog, email, password); });
    if (!LoginIsCorrectDlg())
        return false;
    CarregarRespostaDoLoginNasVariaveis();
    return true;
}
