#include "core/signin.h"

#include "core/backendbaseurl.h"
#include "core/encodeurl.h"
#include "core/fusodaclinica.h"
#include "core/leitura.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"

#include <QJsonArray>

namespace {

// Roles are stored in lower case; only a first letter a to z is raised ("médico" -> "Médico").
QString roleCaption(const QString& role) {
    if (role.isEmpty() || role[0] < 'a' || role[0] > 'z')
        return role;
    return role[0].toUpper() + role.mid(1);
}

} // namespace

std::optional<RestResponse> PostarLogin(const QString& email, const QString& senha) {
    using namespace signinstate;
    const auto base = BackendBaseUrl(CONFIG_URL, CONFIG_DOMAIN);
    if (!base)
        return std::nullopt;
    HttpRequest request;
    request.kind = RequestKind::Auth;
    request.method = "POST";
    request.url = (*base + "/auth/v1/token?grant_type=password").toUtf8();
    request.apiKey = API_KEY;
    request.body = JsonObjectWriter().text("email", email).text("password", senha).toJson();
    const RestResponse reply = SendRequest(request);
    if (reply.status == 200)
        LOGIN_JSON = QString::fromUtf8(reply.body);
    return reply;
}

namespace {

QString consultaDoUsuario() {
    return "users?select=*,user_roles(role)&and=(id.eq." + EncodeListValue(signinstate::USER_ID) +
           ",ativo.is.true)";
}

bool carregarUsuario(const RestResponse& reply) {
    if (reply.status == 200)
        CarregarUsuarioNasVariaveis(reply.body);
    else if (reply.status == 400)
        Dialogs::Message("Usuário ou senha inválido!");
    return true;
}

} // namespace

void CarregarRespostaDoLoginNasVariaveis() {
    CarregarTokenDoLogin();
    // The zone is read with the user at every sign-in, so that no session runs in another.
    TLeituraEmCurso usuario(consultaDoUsuario());
    TLeituraDoFuso fuso;
    carregarUsuario(usuario.resposta());
    fuso.usar();
}

void CarregarTokenDoLogin() {
    using namespace signinstate;
    const QJsonObject login = JsonParseObject(LOGIN_JSON.toUtf8());
    if (JsonHas(login, "access_token"))
        TOKEN = JsonText(login, "access_token");
    if (JsonHas(login, "user.id"))
        USER_ID = JsonText(login, "user.id");
}

// Not through LerJuntas: the re-login runs GetUser, and a token refused again must not open the
// login dialog from inside it.
void GetUser() {
    carregarUsuario(Ler(consultaDoUsuario()));
}

QList<TLeituraJunta> LeiturasDoLogin() {
    return {{consultaDoUsuario(), &carregarUsuario}};
}

void CarregarUsuarioNasVariaveis(const QByteArray& reply) {
    using namespace signinstate;
    // A re-login may have switched to a user whose reply is empty: what the windows show must
    // never be the previous user's while requests already run as the new one.
    USER_NAME.clear();
    CONSELHO_PROFISSIONAL.clear();
    USER_ROLE.clear();
    for (const QJsonValue user : JsonParseArray(reply)) {
        if (JsonHas(user, "username"))
            USER_NAME = JsonText(user, "username");
        if (JsonHas(user, "conselho_profissional"))
            CONSELHO_PROFISSIONAL = JsonText(user, "conselho_profissional");
        const QJsonArray roles = JsonPath(user, "user_roles").toArray();
        USER_ROLE = QStringList(roles.size(), QString());
        for (qsizetype k = 0; k < roles.size(); ++k) {
            if (JsonHas(roles[k], "role"))
                USER_ROLE[k] = roleCaption(JsonText(roles[k], "role"));
        }
    }
    Q_EMIT AvisoDeUsuario().UsuarioCarregado();
}

namespace {

LoginDialog& loginDialog() {
    static LoginDialog dialog;
    return dialog;
}

} // namespace

void SetLoginDialog(LoginDialog dialog) {
    loginDialog() = std::move(dialog);
}

void RefazerLogin() {
    if (loginDialog())
        loginDialog()();
    CarregarRespostaDoLoginNasVariaveis();
}

TAvisoDeUsuario& AvisoDeUsuario() {
    static TAvisoDeUsuario aviso;
    return aviso;
}
