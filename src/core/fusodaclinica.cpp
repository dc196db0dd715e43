#include "core/fusodaclinica.h"

#include "core/runstate.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"

#include <QTimeZone>

namespace {

// The settings' other zone has been named to the user in this run.
bool avisado = false;

void clearFuso() {
    avisado = false;
}

const bool fusoRegistered = runstate::Register(&clearFuso);

} // namespace

void UsarFusoDaClinica(const RestResponse& resposta) {
    if (resposta.status != 200)
        return;
    // A function returning text answers a bare JSON string.
    const QString doServidor = JsonText(JsonParseArray("[" + resposta.body + "]").at(0)).trimmed();
    if (doServidor.isEmpty() || !QTimeZone(doServidor.toUtf8()).isValid())
        return;
    const QString dasConfiguracoes = ReadSettingsSection("Geral").value("fuso").trimmed();
    if (!dasConfiguracoes.isEmpty() && dasConfiguracoes != doServidor && !avisado) {
        avisado = true;
        Dialogs::Message("O fuso horário das configurações (" + dasConfiguracoes +
                         ") não é o da clínica no servidor (" + doServidor +
                         "); o programa usa o do servidor.");
    }
    fusohorario::Definir(doServidor);
}
