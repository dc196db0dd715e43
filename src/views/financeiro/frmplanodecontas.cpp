#include "views/financeiro/frmplanodecontas.h"

void TfrmPlanoDeContas::Abrir(QWidget* owner) {
    TfrmPlanoDeContas janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmPlanoDeContas::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmPlanoDeContas",
        .declaracao = TabelaDoPlanoDeContas(),
        .tabelaMem = "mExtratoPlanoDeContas",
        .grade = "dbContasRecebimento",
        .botaoAdicionar = "btnAdicionar1",
        .titulo = "  Plano de contas",
        .cabecalho = "  Plano de contas",
        .membros = {{"descricao", "edtDescricao", "Descrição",
                     "Favor inserir a descrição do plano de conta."}},
        .erroAoAdicionar = "Erro ao adicionar plano de conta.",
        .descricaoVazia = "Favor inserir a descrição do plano de contas.",
        .perguntaApagar = "Apagar conta ",
        .erroAoSalvar = "Erro ao salvar.",
        .focoAposAdicionar = true};
    return descritor;
}
