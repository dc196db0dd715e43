#include "views/financeiro/frmcadastrotiposdepagamentos.h"

void TfrmCadastroTiposDePagamentos::Abrir(QWidget* owner) {
    TfrmCadastroTiposDePagamentos janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmCadastroTiposDePagamentos::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmCadastroTiposDePagamentos",
        .tabela = "tipo_pagamento",
        .tabelaMem = "mTipoPagamento",
        .grade = "dbProdutos",
        .botaoAdicionar = "btnAdicionarProcedimentos",
        .titulo = "Cadastro de tipos de pagamento",
        .cabecalho = "  Tipos de pagamento",
        .membros = {{"descricao", TFieldType::Text, "Descrição", "edtDescricao",
                     "Tipo de pagamento", "Favor inserir o tipo de pagamento."},
                    {"impostos_percentual", TFieldType::Float, "Impostos (%)",
                     "edtImpostosPercentual", "Imposto (%)"},
                    {"taxa01_percentual", TFieldType::Float, "Taxa 01 (%)", "edtTaxa01Percentual",
                     "Taxa 01 (%)"},
                    {"taxa02_valor", TFieldType::Money, "Taxa 02 (R$)", "edtTaxa02Valor",
                     "Taxa 02 (R$)"},
                    {"taxa03_valor", TFieldType::Money, "Taxa 03 (R$)", "edtTaxa03Valor",
                     "Taxa 03 (R$)"},
                    {"pode_dividir", TFieldType::Boolean, "Parcelado?", "cbPodeDividir",
                     "Permitir parcelar o valor"}},
        .erroAoAdicionar = "Erro ao adicionar tipo de pagamento.",
        .descricaoVazia = "Favor inserir o tipo de pagamento.",
        .perguntaApagar = "Apagar o tipo de pagamento ",
        .erroAoSalvar = "Erro ao salvar",
        .limparAoAbrir = true,
        .este = "Este tipo de pagamento"};
    return descritor;
}
