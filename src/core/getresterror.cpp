#include "core/getresterror.h"

#include "core/signin.h"
#include "platform/dialogs.h"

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
    case 401:
        relogin();
        return true;
    case 403:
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
