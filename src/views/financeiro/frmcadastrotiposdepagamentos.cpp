#include "views/financeiro/frmcadastrotiposdepagamentos.h"

#include "core/tabelasdoscadastros.h"

void TfrmCadastroTiposDePagamentos::Abrir(QWidget* owner) {
    TfrmCadastroTiposDePagamentos janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmCadastroTiposDePagamentos::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmCadastroTiposDePagamentos",
        .declaracao = TabelaDeTiposDePagamento(),
        .tabelaMem = "mTipoPagamento",
        .grade = "dbProdutos",
        .botaoAdicionar = "btnAdicionarProcedimentos",
        .titulo = "Cadastro de tipos de pagamento",
        .cabecalho = "  Tipos de pagamento",
        .membros = {{"descricao", "edtDescricao", "Tipo de pagamento",
                     "Favor inserir o tipo de pagamento."},
                    {"impostos_percentual", "edtImpostosPercentual", "Imposto (%)"},
                    {"taxa01_percentual", "edtTaxa01Percentual", "Taxa 01 (%)"},
                    {"taxa02_valor", "edtTaxa02Valor", "Taxa 02 (R$)"},
                    {"taxa03_valor", "edtTaxa03Valor", "Taxa 03 (R$)"},
                    {"pode_dividir", "cbPodeDividir", "Permitir parcelar o valor"}},
        .erroAoAdicionar = "Erro ao adicionar tipo de pagamento.",
        .descricaoVazia = "Favor inserir o tipo de pagamento.",
        .perguntaApagar = "Apagar o tipo de pagamento ",
        .erroAoSalvar = "Erro ao salvar",
        .limparAoAbrir = true};
    return descritor;
}
