#include "views/pacientes/paciente.h"

#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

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
    static const TTabelaGravada tabela{
        .tabela = "pacientes",
        .este = "Este paciente",
        .colunas = {{.membro = "nome", .rotulo = "Nome", .tipo = TTipoDeColuna::Nome},
                    {.membro = "telefone_celular", .rotulo = "Telefone celular"},
                    {.membro = "data_nascimento",
                     .rotulo = "Data de nascimento",
                     .tipo = TTipoDeColuna::Data},
                    {.membro = "nome_social", .rotulo = "Nome social"},
                    {.membro = "cpf", .rotulo = "CPF"},
                    {.membro = "rg", .rotulo = "RG"},
                    {.membro = "cns", .rotulo = "CNS"},
                    {.membro = "sexo", .rotulo = "Sexo"},
                    {.membro = "estado_civil", .rotulo = "Estado civil"},
                    {.membro = "profissao", .rotulo = "Profissão"},
                    {.membro = "hpp", .rotulo = "Doenças prévias"},
                    {.membro = "nome_pai", .rotulo = "Nome do pai"},
                    {.membro = "nome_mae", .rotulo = "Nome da mãe"},
                    {.membro = "cep", .rotulo = "CEP"},
                    {.membro = "endereco", .rotulo = "Endereço"},
                    {.membro = "email", .rotulo = "Email"},
                    {.membro = "rede_social_1", .rotulo = "Rede social"},
                    {.membro = "rede_social_1_tipo", .rotulo = "endereço"},
                    {.membro = "rede_social_2", .rotulo = "Rede social"},
                    {.membro = "rede_social_2_tipo", .rotulo = "endereço"},
                    {.membro = "obs", .rotulo = "Mais Informações"}}};
    return tabela;
}

namespace {

const bool tabelaDePacientesRegistrada = RegistrarTabela(&TabelaDePacientes);

} // namespace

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

TMemoryTable* NovaListaDePacientes(QObject* parent) {
    auto* lista = new TMemoryTable({{"id", TFieldType::Integer},
                                    {"id_paciente", TFieldType::Integer},
                                    {"paciente_nome", TFieldType::Text, "nome"},
                                    {"telefone_celular", TFieldType::Text},
                                    {"ver_agendamentos", TFieldType::Text},
                                    {"ver_cadastro", TFieldType::Text},
                                    {"juntar_prontuario", TFieldType::Text},
                                    {"ver_exames", TFieldType::Text},
                                    {"versao", TFieldType::Integer}},
                                   parent);
    lista->setObjectName("mListaPacientes");
    return lista;
}
