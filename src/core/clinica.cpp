#include "core/clinica.h"

#include "core/settings.h"

TClinica LerClinica() {
    const Settings secao = ReadSettingsSection("Clinica");
    return {secao.value("nome"), secao.value("cnpj"), secao.value("endereco"),
            secao.value("telefones")};
}
