#include "views/pacientes/paciente.h"

#include "core/datadotexto.h"
#include "core/sanitizestring.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"

#include <QList>

void CarregarPaciente(TPaciente& p, const QJsonObject& row) {
    const auto texto = [&row](const char* membro, QString& campo) {
        if (JsonHas(row, membro))
            campo = JsonText(row, membro);
    };
    if (JsonHas(row, "id"))
        p.Id = JsonInt(row, "id");
    texto("nome", p.Nome);
    texto("telefone_celular", p.TelefoneCelular);
    if (JsonHas(row, "data_nascimento"))
        p.DataDeNascimento = DataDoTexto(JsonText(row, "data_nascimento"));
    texto("cpf", p.CPF);
    texto("rg", p.RG);
    texto("cns", p.CNS);
    texto("id_paciente", p.NumeroDoProntuario);
    texto("nome_social", p.NomeSocial);
    texto("sexo", p.Sexo);
    texto("estado_civil", p.EstadoCivil);
    texto("profissao", p.Profissao);
    texto("hpp", p.DoencasPrevias);
    texto("nome_mae", p.NomeDaMae);
    texto("nome_pai", p.NomeDoPai);
    texto("cep", p.CEP);
    texto("endereco", p.Endereco);
    texto("email", p.Email);
    texto("rede_social_1", p.RedeSocial1);
    texto("rede_social_1_tipo", p.RedeSocialEndereco1);
    texto("rede_social_2", p.RedeSocial2);
    texto("rede_social_2_tipo", p.RedeSocialEndereco2);
    texto("obs", p.MaisInformacoes);
}

QByteArray CorpoDoPaciente(const TPaciente& p, const QDate& dataDeNascimento, const QString& obs) {
    const auto limpo = [](const QString& texto) {
        return '"' + SanitizeString(texto).toUtf8() + '"';
    };
    const QByteArray data =
        dataDeNascimento.isValid() ? JsonString(dataDeNascimento.toString("yyyy-MM-dd")) : "null";
    const QList<std::pair<const char*, QByteArray>> membros = {
        {"nome", limpo(p.Nome)},
        {"telefone_celular", limpo(p.TelefoneCelular)},
        {"data_nascimento", data},
        {"nome_social", limpo(p.NomeSocial)},
        {"cpf", JsonString(p.CPF)},
        {"rg", limpo(p.RG)},
        {"cns", limpo(p.CNS)},
        {"sexo", limpo(p.Sexo)},
        {"estado_civil", JsonString(p.EstadoCivil)},
        {"profissao", limpo(p.Profissao)},
        {"hpp", limpo(p.DoencasPrevias)},
        {"nome_pai", limpo(p.NomeDoPai)},
        {"nome_mae", limpo(p.NomeDaMae)},
        {"cep", limpo(p.CEP)},
        {"endereco", limpo(p.Endereco)},
        {"email", limpo(p.Email)},
        {"rede_social_1", limpo(p.RedeSocial1)},
        {"rede_social_1_tipo", limpo(p.RedeSocialEndereco1)},
        {"rede_social_2", limpo(p.RedeSocial2)},
        {"rede_social_2_tipo", limpo(p.RedeSocialEndereco2)},
        {"obs", limpo(obs)},
    };
    QByteArray corpo = "{";
    for (const auto& [nome, valor] : membros) {
        if (corpo.size() > 1)
            corpo += ',';
        corpo += '"' + QByteArray(nome) + "\" : " + valor;
    }
    return corpo + '}';
}
