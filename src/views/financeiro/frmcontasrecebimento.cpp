#include "views/financeiro/frmcontasrecebimento.h"

#include "core/tabelasdoscadastros.h"

void TfrmContasRecebimento::Abrir(QWidget* owner) {
    TfrmContasRecebimento janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmContasRecebimento::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmContasRecebimento",
        .declaracao = TabelaDeContasDeRecebimento(),
        .tabelaMem = "mContasRecebimento",
        .grade = "dbContasRecebimento",
        .botaoAdicionar = "btnAdicionar1",
        .titulo = "  Contas para recebimento",
        .cabecalho = "    Conta para recebimento",
        .membros = {{"descricao", "edtDescricao", "Nome da conta",
                     "Favor inserir a identificação da conta bancária."},
                    {"banco", "edtBanco", "Banco", "Favor inserir o número do banco."},
                    {"agencia", "edtAgencia", "Agência",
                     "Favor inserir o número da agência bancária."},
                    {"numero", "edtNumero", "Número", "Favor inserir o número da conta bancária."},
                    {"tipo", "cbTipo", "Tipo", {}, TiposDeConta}},
        .erroAoAdicionar = "Erro ao adicionar conta bancária.",
        .descricaoVazia = "Favor inserir o nome da conta bancária.",
        .perguntaApagar = "Apagar conta ",
        .erroAoSalvar = "Erro ao salvar."};
    return descritor;
}
