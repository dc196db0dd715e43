#include "core/getresterror.h"

#include "core/signin.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"

#include <optional>

namespace {

const QString CrLf = QStringLiteral("\r\n");

ReloginHandler& reloginHandler() {
    static ReloginHandler handler;
    return handler;
}

void relogin() {
    if (reloginHandler())
        reloginHandler()();
    else
        RefazerLogin();
}

} // namespace

void SetReloginHandler(ReloginHandler handler) {
    reloginHandler() = std::move(handler);
}

bool SessaoPerdida(int status, const QByteArray& corpo) {
    return status == 401 ||
           (status == 403 && JsonText(JsonParseObject(corpo), "error_code") == "bad_jwt");
}

namespace {

// The reason the reply itself gives, in words; none when it gives none.
std::optional<QString> motivoDado(int status, const QByteArray& corpo, bool apagando) {
    const QJsonObject erro = JsonParseObject(corpo);
    const QString codigo = JsonText(erro, "code");
    // The database's own words on a number too large or a broken link are no text for the desk.
    if (codigo == "22003")
        return "Valor fora do limite.";
    if (codigo == "23503")
        return apagando ? "Há dados associados a este registro. Veja se existe a opção para "
                          "inativá-lo."
                        : "O registro a que ele se liga não existe mais.";
    const QString mensagem = JsonText(erro, "message");
    if (!mensagem.isEmpty())
        return mensagem;
    if (status == 403)
        return "Desculpe, você não possui as credenciais de acesso necessárias para esta ação.";
    if (status == 504)
        return "O servidor ultrapassou o tempo limite para responder.";
    return std::nullopt;
}

QString respondeu(int status) {
    return "O servidor respondeu com o código " + QString::number(status);
}

} // namespace

QString motivoDaResposta(int status, const QByteArray& corpo, bool apagando) {
    return motivoDado(status, corpo, apagando).value_or(respondeu(status) + ".");
}

QString CodigoEMotivo(int status, const QByteArray& corpo) {
    const std::optional<QString> motivo = motivoDado(status, corpo, false);
    return respondeu(status) + (motivo ? ": " + *motivo : QStringLiteral("."));
}

void MostrarErroInesperado(int ErrorCode, const QString& ErrorContent) {
    Dialogs::Warning("Erro inesperado. Informe o administrador." + CrLf + " Código do erro: " +
                     QString::number(ErrorCode) + CrLf + " Descrição do erro: " + ErrorContent);
}

bool GetRestError(const QString& tipo, int ErrorCode, const QString& ErrorContent,
                  const QString& mensagem, const QString& /*item*/) {
    switch (ErrorCode) {
    case 200:
    case 201:
    case 204:
        return false;
    case 400:
        Dialogs::Warning(motivoDaResposta(ErrorCode, ErrorContent.toUtf8()));
        return true;
    case 401:
        relogin();
        return true;
    case 403:
        if (SessaoPerdida(ErrorCode, ErrorContent.toUtf8())) {
            relogin();
            return true;
        }
        Dialogs::Warning("Desculpe, você não possui as credenciais de acesso necessárias para "
                         "visualizar este recurso. " +
                         CrLf +
                         "Por favor, entre em contato com o administrador do sistema para obter "
                         "permissões adequadas.");
        return true;
    case 404:
        Dialogs::Warning("Registro não encontrato. ");
        return true;
    case 409:
        if (tipo == "delete")
            Dialogs::Warning("Não é possível apagar o registro porque há dados associados a ele. " +
                             CrLf + "Veja se existe a opção para inativá-lo.");
        else if (tipo == "post" || tipo == "patch")
            Dialogs::Warning("Não é possível inserir o dado porque ele já existe no sistema. " +
                             CrLf + mensagem);
        return true;
    case 504:
        Dialogs::Warning("O servidor ultrapassou o tempo limite para responder. " + CrLf +
                         "Por favor, tente novamente.");
        return true;
    default:
        MostrarErroInesperado(ErrorCode, ErrorContent);
        return true;
    }
}
