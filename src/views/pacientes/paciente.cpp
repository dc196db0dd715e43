#include "views/pacientes/paciente.h"

#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"

void CarregarPaciente(TPaciente& p, const QJsonObject& row) {
    const JsonRowReader ler(row);
    ler("id", p.Id);
    ler("nome", p.Nome);
    ler("telefone_celular", p.TelefoneCelular);
    ler("data_nascimento", p.DataDeNascimento);
    ler("cpf", p.CPF);
    ler("rg", p.RG);
    ler("cns", p.CNS);
    ler("id_paciente", p.NumeroDoProntuario);
    ler("nome_social", p.NomeSocial);
    ler("sexo", p.Sexo);
    ler("estado_civil", p.EstadoCivil);
    ler("profissao", p.Profissao);
    ler("hpp", p.DoencasPrevias);
    ler("nome_mae", p.NomeDaMae);
    ler("nome_pai", p.NomeDoPai);
    ler("cep", p.CEP);
    ler("endereco", p.Endereco);
    ler("email", p.Email);
    ler("rede_social_1", p.RedeSocial1);
    ler("rede_social_1_tipo", p.RedeSocialEndereco1);
    ler("rede_social_2", p.RedeSocial2);
    ler("rede_social_2_tipo", p.RedeSocialEndereco2);
    ler("obs", p.MaisInformacoes);
}

QByteArray CorpoDoPaciente(const TPaciente& p, const QDate& dataDeNascimento, const QString& obs) {
    return JsonObjectWriter::Spaced()
        .trimmedText("nome", p.Nome)
        .trimmedText("telefone_celular", p.TelefoneCelular)
        .date("data_nascimento", dataDeNascimento)
        .trimmedText("nome_social", p.NomeSocial)
        .text("cpf", p.CPF)
        .trimmedText("rg", p.RG)
        .trimmedText("cns", p.CNS)
        .trimmedText("sexo", p.Sexo)
        .text("estado_civil", p.EstadoCivil)
        .trimmedText("profissao", p.Profissao)
        .trimmedText("hpp", p.DoencasPrevias)
        .trimmedText("nome_pai", p.NomeDoPai)
        .trimmedText("nome_mae", p.NomeDaMae)
        .trimmedText("cep", p.CEP)
        .trimmedText("endereco", p.Endereco)
        .trimmedText("email", p.Email)
        .trimmedText("rede_social_1", p.RedeSocial1)
        .trimmedText("rede_social_1_tipo", p.RedeSocialEndereco1)
        .trimmedText("rede_social_2", p.RedeSocial2)
        .trimmedText("rede_social_2_tipo", p.RedeSocialEndereco2)
        .trimmedText("obs", obs)
        .toJson();
}

const TTabelaGravada& TabelaDePacientes() {
    static const TTabelaGravada tabela{"pacientes",
                                       "Este paciente",
                                       false,
                                       "versao",
                                       false,
                                       {{"nome", "Nome"},
                                        {"telefone_celular", "Telefone celular"},
                                        {"data_nascimento", "Data de nascimento", TFieldType::Date},
                                        {"nome_social", "Nome social"},
                                        {"cpf", "CPF"},
                                        {"rg", "RG"},
                                        {"cns", "CNS"},
                                        {"sexo", "Sexo"},
                                        {"estado_civil", "Estado civil"},
                                        {"profissao", "Profissão"},
                                        {"hpp", "Doenças prévias"},
                                        {"nome_pai", "Nome do pai"},
                                        {"nome_mae", "Nome da mãe"},
                                        {"cep", "CEP"},
                                        {"endereco", "Endereço"},
                                        {"email", "Email"},
                                        {"rede_social_1", "Rede social"},
                                        {"rede_social_1_tipo", "endereço"},
                                        {"rede_social_2", "Rede social"},
                                        {"rede_social_2_tipo", "endereço"},
                                        {"obs", "Mais Informações"}}};
    return tabela;
}

TGravacao InserirPaciente(const QByteArray& corpo) {
    return InserirLinha(TabelaDePacientes(), corpo);
}

TGravacao GravarPaciente(const TLinhaCarregada& carregado, const QByteArray& corpo) {
    return GravarLinha(TabelaDePacientes(), carregado, corpo);
}

TGravacao ApagarPaciente(const TLinhaCarregada& carregado) {
    return ApagarLinha(TabelaDePacientes(), carregado);
}

TGravacao GravarNomeDoPaciente(const TLinhaCarregada& carregado, const QString& nome) {
    return GravarLinha(TabelaDePacientes(), carregado,
                       JsonObjectWriter::Spaced().text("nome", nome).toJson());
}
