#include "core/clinica.h"

#include "core/settings.h"

TClinica LerClinica() {
    const Settings secao = ReadSettingsSection("Clinica");
    return {secao.value("nome"), secao.value("cnpj"), secao.value("endereco"),
            secao.value("telefones")};
}

QVariant VariavelDaClinica(const QString& nome) {
    if (!nome.startsWith(QLatin1String("clinica_")))
        return {};
    const TClinica clinica = LerClinica();
    if (nome == QLatin1String("clinica_nome"))
        return clinica.nome;
    if (nome == QLatin1String("clinica_cnpj"))
        return clinica.cnpj;
    if (nome == QLatin1String("clinica_endereco"))
        return clinica.endereco;
    if (nome == QLatin1String("clinica_telefones"))
        return clinica.telefones;
    return {};
}
