#include "core/fusodaclinica.h"

#include "core/runstate.h"
#include "core/settings.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"

#include <QTimeZone>

namespace {

// Where the zone comes from other than the back end's own has been said in this run: the
// settings naming another, or a back end without the function.
bool avisado = false;

void clearFuso() {
    avisado = false;
}

const bool fusoRegistered = runstate::Register(&clearFuso);

// The zone a reply names, when it is one this computer knows.
std::optional<QString> zonaDaResposta(const RestResponse& resposta) {
    if (resposta.status != 200)
        return std::nullopt;
    // A function returning text answers a bare JSON string.
    const QString zona = JsonText(JsonParseArray("[" + resposta.body + "]").at(0)).trimmed();
    if (zona.isEmpty() || !QTimeZone(zona.toUtf8()).isValid())
        return std::nullopt;
    return zona;
}

RestResponse lerDeNovo() {
    try {
        return Ler(ConsultaDoFusoDaClinica, QString());
    } catch (const TransportError&) {
        return {0, {}};
    }
}

} // namespace

bool UsarFusoDaClinica(const RestResponse& resposta) {
    // A refusal of the moment (a busy back end, a dropped connection) is not the clinic's answer.
    RestResponse r = resposta;
    if (r.status != 404 && !zonaDaResposta(r))
        r = lerDeNovo();
    const QString dasConfiguracoes = ReadSettingsSection("Geral").value("fuso").trimmed();
    if (r.status == 404) {
        const QString zona =
            fusohorario::Definir(dasConfiguracoes) ? dasConfiguracoes : fusohorario::Padrao;
        if (!avisado) {
            avisado = true;
            Dialogs::Message("O servidor não informa o fuso horário da clínica; o programa usa o "
                             "das configurações (" +
                             zona + ").");
        }
        return true;
    }
    const std::optional<QString> doServidor = zonaDaResposta(r);
    if (!doServidor) {
        Dialogs::Warning("Não foi possível ler o fuso horário da clínica no servidor (" +
                         (r.status != 0 ? QString::number(r.status) : QString("sem resposta")) +
                         "). Entre novamente.");
        return false;
    }
    if (!dasConfiguracoes.isEmpty() && dasConfiguracoes != *doServidor && !avisado) {
        avisado = true;
        Dialogs::Message("O fuso horário das configurações (" + dasConfiguracoes +
                         ") não é o da clínica no servidor (" + *doServidor +
                         "); o programa usa o do servidor.");
    }
    fusohorario::Definir(*doServidor);
    return true;
}

TLeituraDoFuso::TLeituraDoFuso() {
    try {
        m_leitura.emplace(ConsultaDoFusoDaClinica, QString());
    } catch (const TransportError&) {
        m_leitura.reset();
    }
}

bool TLeituraDoFuso::usar() {
    RestResponse resposta{0, {}};
    try {
        if (m_leitura)
            resposta = m_leitura->resposta();
    } catch (const TransportError&) {
        resposta = {0, {}};
    }
    return UsarFusoDaClinica(resposta);
}
