/*
 * Describes two finance registers as static TTabelaGravada tables, each built once on first call.
 * Both are registered with RegistrarTabela during static initialisation, so they are known before
 * main runs.
 */
#include "core/tabelasdoscadastros.h"

const TTabelaGravada& TabelaDeTiposDePagamento() {
    using K = TTipoDeColuna;
    // Payment types: a name, three percentage columns and two money columns, plus two check marks.
    static const TTabelaGravada tabela{
        .tabela = "tipo_pagamento",
        .este = "Este tipo de pagamento",
        .colunas = {
            {.membro = "descricao", .rotulo = "Descrição", .tipo = K::Nome},
            {.membro = "impostos_percentual", .rotulo = "Impostos (%)", .tipo = K::Percentual},
            {.membro = "taxa01_percentual", .rotulo = "Taxa 01 (%)", .tipo = K::Percentual},
            {.membro = "taxa02_valor", .rotulo = "Taxa 02 (R$)", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "taxa03_valor", .rotulo = "Taxa 03 (R$)", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "pode_dividir", .rotulo = "Parcelado?", .tipo = K::Marca},
            {.membro = "ativo", .rotulo = "Ativo", .tipo = K::Marca}}};
    return tabela;
}

const TTabelaGravada& TabelaDeContasDeRecebimento() {
    using K = TTipoDeColuna;
    static const TTabelaGravada tabela{
        .tabela = "contas_recebimento",
        .este = "Esta conta",
        .genero = TGenero::Feminino,
        .colunas = {{.membro = "descricao", .rotulo = "Descrição", .tipo = K::Nome},
                    {.membro = "banco", .rotulo = "Banco"},
                    {.membro = "agencia", .rotulo = "Agência"},
                    {.membro = "numero", .rotulo = "Número"},
                    {.membro = "tipo", .rotulo = "Tipo"},
                    {.membro = "ativo", .rotulo = "Ativo", .tipo = K::Marca}}};
    return tabela;
}

namespace {

// The flags exist only to run the registrations; nothing reads them.
const bool tiposDePagamentoRegistrados = RegistrarTabela(&TabelaDeTiposDePagamento);
const bool contasDeRecebimentoRegistradas = RegistrarTabela(&TabelaDeContasDeRecebimento);

} // namespace
