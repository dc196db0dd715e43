#include "views/estoque/empresa.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

namespace {

QList<TColunaGravada> ColunasDaEmpresa() {
    return {{.membro = "razao_social", .rotulo = "Razão social"},
            {.membro = "cnpj", .rotulo = "CNPJ"},
            {.membro = "email", .rotulo = "e-mail"},
            {.membro = "cep", .rotulo = "CEP"},
            {.membro = "telefone01", .rotulo = "Telefone"},
            {.membro = "telefone02", .rotulo = "Telefone"},
            {.membro = "endereco", .rotulo = "Endereço"},
            {.membro = "observacoes", .rotulo = "Observações"},
            {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca}};
}

JsonObjectWriter Membros(const TEmpresa& e) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    corpo.trimmedText("razao_social", e.razao_social)
        .trimmedText("cnpj", e.cnpj)
        .trimmedText("email", e.email)
        .trimmedText("telefone01", e.telefone01)
        .trimmedText("telefone02", e.telefone02)
        .trimmedText("cep", e.cep)
        .trimmedText("endereco", e.endereco)
        .text("observacoes", e.observacoes);
    return corpo;
}

} // namespace

const TTabelaGravada& TabelaDeFabricantes() {
    static const TTabelaGravada tabela{
        .tabela = "produtos_fabricantes", .este = "Este fabricante", .colunas = ColunasDaEmpresa()};
    return tabela;
}

namespace {

const bool tabelaDeFabricantesRegistrada = RegistrarTabela(&TabelaDeFabricantes);

} // namespace

const TTabelaGravada& TabelaDeFornecedores() {
    static const TTabelaGravada tabela{
        .tabela = "fornecedores", .este = "Este fornecedor", .colunas = ColunasDaEmpresa()};
    return tabela;
}

namespace {

const bool tabelaDeFornecedoresRegistrada = RegistrarTabela(&TabelaDeFornecedores);

} // namespace

QByteArray CorpoDaEmpresa(const TEmpresa& e) {
    return Membros(e).toJson();
}

QByteArray CorpoDaAlteracaoDaEmpresa(const TEmpresa& e, bool ativo, bool ativoEntreAspas) {
    JsonObjectWriter corpo = Membros(e);
    if (ativoEntreAspas)
        corpo.text("ativo", ativo ? "true" : "false");
    else
        corpo.boolean("ativo", ativo);
    return corpo.toJson();
}

TGravacao InserirEmpresa(const TTabelaGravada& tabela, const TEmpresa& empresa) {
    return InserirLinha(tabela, CorpoDaEmpresa(empresa));
}

TGravacao GravarEmpresa(const TTabelaGravada& tabela, const TMemoryTable& empresas,
                        bool ativoEntreAspas) {
    const auto campo = [&empresas](const char* nome) { return empresas.field(nome).asString(); };
    const TEmpresa empresa{campo("razao_social"), campo("cnpj"),       campo("email"),
                           campo("telefone01"),   campo("telefone02"), campo("cep"),
                           campo("endereco"),     campo("observacoes")};
    return GravarLinha(
        tabela, LinhaCarregada(empresas, tabela),
        CorpoDaAlteracaoDaEmpresa(empresa, empresas.field("ativo").asBoolean(), ativoEntreAspas));
}
