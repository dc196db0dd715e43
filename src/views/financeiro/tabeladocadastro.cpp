/*
 * Serves the finance registers that share one row shape: a descriptor names the table's
 * declaration and the members a window edits. Each member's in-memory kind comes from its declared
 * column. That kind picks how the value is read from the grid and how it is written into a request
 * body. Insert bodies hold only the members that have an entry control, while saves send every
 * member plus `ativo`. The three declarations defined here are registered at static
 * initialisation.
 */
#include "views/financeiro/tabeladocadastro.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

namespace {

// Floats go as amounts, money as whole cents, booleans as JSON booleans; any other kind goes as
// trimmed text.
void EscreverMembro(JsonObjectWriter& corpo, const TMembroDoCadastro& m, TFieldType tipo,
                    const QVariant& valor) {
    switch (tipo) {
    case TFieldType::Float:
        corpo.amount(m.membro, valor.toDouble());
        break;
    case TFieldType::Money:
        corpo.amountCents(m.membro, valor.toLongLong());
        break;
    case TFieldType::Boolean:
        corpo.boolean(m.membro, valor.toBool());
        break;
    default:
        corpo.trimmedText(m.membro, valor.toString());
    }
}

// Money travels between the boxes and the bodies in cents, so a fee never drifts.
QVariant ValorDoCampo(TFieldType tipo, const TField& campo) {
    // Reads the grid cell in the same form EscreverMembro writes it, so money stays in cents from
    // the cell to the body.
    switch (tipo) {
    case TFieldType::Float:
        return campo.asFloat();
    case TFieldType::Money:
        return campo.asCents();
    case TFieldType::Boolean:
        return campo.asBoolean();
    default:
        return campo.asString();
    }
}

} // namespace

QByteArray CorpoDaInclusao(const TDescritorCadastro& descritor, const QVariantMap& valores) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    // Members without an entry control are left out; a control's member missing from `valores`
    // reads as a null QVariant, so it goes as 0, false or empty text.
    for (const TMembroDoCadastro& m : descritor.membros)
        if (m.controle)
            EscreverMembro(corpo, m, TipoDoMembro(descritor, m), valores.value(m.membro));
    return corpo.toJson();
}

QByteArray CorpoDaAlteracao(const TDescritorCadastro& descritor, const QVariantMap& valores,
                            bool ativo) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    // Every member is written here, control or not, in the descriptor's order.
    for (const TMembroDoCadastro& m : descritor.membros)
        EscreverMembro(corpo, m, TipoDoMembro(descritor, m), valores.value(m.membro));
    // `ativo` is not among the members' kinds: it goes as the quoted text "true" or "false".
    corpo.text("ativo", ativo ? "true" : "false");
    return corpo.toJson();
}

TFieldType TipoDoMembro(const TDescritorCadastro& descritor, const TMembroDoCadastro& membro) {
    // Every member must be one of the declaration's columns, since the column found is read with
    // no check.
    return TipoDoCampo(descritor.declaracao.coluna(membro.membro)->tipo);
}

const TTabelaGravada& TabelaDeTiposDeCirurgia() {
    static const TTabelaGravada tabela{
        .tabela = "tipo_cirurgia_taxas",
        .este = "Este tipo de cirurgia",
        .colunas = {
            {.membro = "descricao", .rotulo = "Descrição", .tipo = TTipoDeColuna::Nome},
            {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro, .minimo = 0},
            {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

const TTabelaGravada& TabelaDosLocaisDaDespesa() {
    static const TTabelaGravada tabela{
        .tabela = "extrato_local_da_despesa",
        .este = "Este local da despesa",
        .colunas = {{.membro = "descricao", .rotulo = "Descrição", .tipo = TTipoDeColuna::Nome},
                    {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

const TTabelaGravada& TabelaDoPlanoDeContas() {
    // The feminine gender makes this register's messages agree with "Esta conta".
    static const TTabelaGravada tabela{
        .tabela = "extrato_plano_de_contas",
        .este = "Esta conta do plano de contas",
        .genero = TGenero::Feminino,
        .colunas = {{.membro = "descricao", .rotulo = "Descrição", .tipo = TTipoDeColuna::Nome},
                    {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

namespace {

// Each flag only runs its registration during static initialisation.
const bool tiposDeCirurgiaRegistrados = RegistrarTabela(&TabelaDeTiposDeCirurgia);
const bool locaisDaDespesaRegistrados = RegistrarTabela(&TabelaDosLocaisDaDespesa);
const bool planoDeContasRegistrado = RegistrarTabela(&TabelaDoPlanoDeContas);

} // namespace

TMemoryTable* NovaTabelaDoCadastro(const TDescritorCadastro& descritor, QObject* parent) {
    TMemoryTable* tabela = NovaTabela(descritor.declaracao, parent);
    // The `descricao` column must carry an entry rule: it is copied, given the register's own
    // message for a blank name and set back.
    TField& descricao = tabela->field("descricao");
    TRegraDeEntrada regra = *descricao.entryRule();
    regra.mensagem = descritor.descricaoVazia;
    descricao.setEntryRule(regra);
    return tabela;
}

TGravacao InserirNoCadastro(const TDescritorCadastro& descritor, const QVariantMap& valores) {
    return InserirLinha(descritor.declaracao, CorpoDaInclusao(descritor, valores));
}

TGravacao GravarNoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas) {
    QVariantMap valores;
    for (const TMembroDoCadastro& m : descritor.membros)
        valores.insert(m.membro, ValorDoCampo(TipoDoMembro(descritor, m), linhas.field(m.membro)));
    const TTabelaGravada& tabela = descritor.declaracao;
    // The save names the version the grid read for this row.
    return GravarLinha(tabela, LinhaCarregada(linhas, tabela),
                       CorpoDaAlteracao(descritor, valores, linhas.field("ativo").asBoolean()));
}

TGravacao ApagarDoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas) {
    const TTabelaGravada& tabela = descritor.declaracao;
    // The delete, like the save, carries the current row's id and version.
    return ApagarLinha(tabela, LinhaCarregada(linhas, tabela));
}
