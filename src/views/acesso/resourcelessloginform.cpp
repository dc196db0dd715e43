#include "views/acesso/resourcelessloginform.h"

#include "core/backendbaseurl.h"
#include "core/runstate.h"
#include "core/settings.h"
#include "core/signin.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

int resourcelessloginform::i = 0;

namespace {

using resourcelessloginform::i;

void clearLoginForm() {
    i = 0;
}

const bool loginFormRegistered = runstate::Register(&clearLoginForm);

// The password box echoes "*" on every platform.
class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

QFont fontOfSize(int points, bool bold = false) {
    QFont font = QGuiApplication::font();
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

template <typename T> T* place(QWidget* parent, const char* name, int left, int top, int points) {
    auto* control = new T(parent);
    control->setObjectName(name);
    control->setFont(fontOfSize(points));
    control->move(left, top);
    return control;
}

} // namespace

TResourcelessLoginForm::TResourcelessLoginForm() : QDialog(nullptr) {
    i = 0;
    setFixedSize(474, 550);
    setWindowTitle(" Vesmarundalo - Login ");
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    ReadSettings();
    SetupGUI();
}

void TResourcelessLoginForm::ReadSettings() {
    const Settings geral = ReadSettingsSection("Geral");
    signinstate::CONFIG_URL = geral.value("url");
    signinstate::API_KEY = geral.value("apikey");
    signinstate::CONFIG_DOMAIN = geral.value("domain", DefaultBackendDomain);
    // The zone is not the settings' to set: the sign-in reads the clinic's.
}

void TResourcelessLoginForm::SetupGUI() {
    LoginLabel = place<QLabel>(this, "LoginLabel", 28, 65, 22);
    LoginLabel->setFont(fontOfSize(22, true));
    LoginLabel->setText("Login");
    LoginLabel->adjustSize();

    EmailLabel = place<QLabel>(this, "EmailLabel", 32, 220, 11);
    EmailLabel->setText("Email");
    EmailLabel->adjustSize();
    PasswordLabel = place<QLabel>(this, "PasswordLabel", 32, 278, 11);
    PasswordLabel->setText("Senha");
    PasswordLabel->adjustSize();
    // Both boxes start after the wider label, with a gap, so neither label is covered.
    const int editLeft = 32 + std::max(EmailLabel->width(), PasswordLabel->width()) + 8;

    EmailEdit = place<QLineEdit>(this, "EmailEdit", editLeft, 216, 11);
    EmailEdit->resize(330, EmailEdit->sizeHint().height());

    PasswordEdit = place<QLineEdit>(this, "PasswordEdit", editLeft, 274, 11);
    PasswordEdit->resize(330, PasswordEdit->sizeHint().height());
    auto* starStyle = new StarEchoStyle;
    starStyle->setParent(PasswordEdit);
    PasswordEdit->setStyle(starStyle);
    PasswordEdit->setEchoMode(QLineEdit::Password);

    LoginButton = place<QPushButton>(this, "LoginButton", 35, 392, 13);
    LoginButton->setText("Login");
    LoginButton->resize(editLeft - LoginButton->x() + EmailEdit->width(), 45);
    LoginButton->setAutoDefault(false);
    LoginButton->setDefault(false);
    connect(LoginButton, &QPushButton::clicked, this, &TResourcelessLoginForm::LoginButtonClick);
    // Enter in the password box signs in, as the button does.
    connect(PasswordEdit, &QLineEdit::returnPressed, this,
            &TResourcelessLoginForm::LoginButtonClick);
}

void TResourcelessLoginForm::LoginButtonClick() {
    // Without the key the back end refuses every sign-in with 401, which says nothing to the
    // user about the settings file.
    if (signinstate::API_KEY.trimmed().isEmpty()) {
        Dialogs::Warning(ApikeyInvalidaMessage);
        return;
    }
    ++i;
    const std::optional<RestResponse> reply = PostarLogin(EmailEdit->text(), PasswordEdit->text());
    if (!reply) {
        Dialogs::Warning(InvalidBackendUrlMessage);
        return;
    }
    if (reply->status == 200) {
        accept();
    } else if (reply->status == 401) {
        Dialogs::Warning(ApikeyInvalidaMessage);
    } else if (reply->status == 429) {
        Dialogs::Warning(MuitasTentativasMessage);
    } else if (reply->status == 400 &&
               JsonText(JsonParseObject(reply->body), "error_code") == "email_not_confirmed") {
        // The password was right: what is missing is the link of the sign-up's mail.
        Dialogs::Message("Este e-mail ainda não foi confirmado: abra o link da mensagem de "
                         "confirmação.");
    } else if (reply->status == 400) {
        Dialogs::Message("Usuário ou senha inválido!");
        if (i == 4)
            reject();
    }
}

bool LoginIsCorrectDlg() {
    TResourcelessLoginForm dialog;
    return dialog.exec() == QDialog::Accepted;
}
