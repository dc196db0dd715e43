#pragma once

#include "core/leitura.h"
#include "platform/sendrequest.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one way into the back end: the password grant, then the token and the user id of its
// reply into the sign-in state, then the signed-in user's row. The login dialog at start, the
// main window's "Login" button and the re-login of GetRestError all come through here.

// Posts the password grant for the configured back end; a 200 reply is kept whole in
// LOGIN_JSON. Nothing is sent, and nothing comes back, when the "url" setting is not a valid
// address. Throws TransportError when the back end cannot be reached.
std::optional<RestResponse> PostarLogin(const QString& email, const QString& senha);

// Copies the token and the user id of LOGIN_JSON into the sign-in state (a member missing from
// the reply leaves its value as it was), then loads the user and, with it, the clinic's zone
// (TLeituraDoFuso: one that cannot be read is said, and the session keeps the zone it had).
void CarregarRespostaDoLoginNasVariaveis();
// The first half of it: the token and the user id alone, for the main window's start, which
// reads the user together with its own first reads (LeiturasDoLogin).
void CarregarTokenDoLogin();

// Reads the signed-in user's row with its roles, if the user is active.
void GetUser();
// The reads of a sign-in, for the start's one wave of reads: the user (as GetUser loads it). The
// clinic's zone travels beside them in a TLeituraDoFuso of the start's own, which decides
// whether the run goes on.
QList<TLeituraJunta> LeiturasDoLogin();

// Fills the user's name, council number and roles from the users reply; an empty reply leaves
// them empty, never the previous user's.
void CarregarUsuarioNasVariaveis(const QByteArray& reply);

// The login dialog again, then the reload of the sign-in state and the user.
void RefazerLogin();

// The login dialog is a window, above this layer: the start of a run hands it over
// (LoginIsCorrectDlg), and RefazerLogin opens it through here. Whether it signed in does not
// matter to the reload: a dialog closed without a login leaves LOGIN_JSON as it was.
using LoginDialog = std::function<bool()>;
void SetLoginDialog(LoginDialog dialog);

// Tells the windows that show who is signed in that the user was (re)loaded.
class TAvisoDeUsuario : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void UsuarioCarregado();
};
TAvisoDeUsuario& AvisoDeUsuario();
