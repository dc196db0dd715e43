#include "views/financeiro/frmcontasrecebimento.h"

void TfrmContasRecebimento::Abrir(QWidget* owner) {
    TfrmContasRecebimento janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmContasRecebimento::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmContasRecebimento",
        .tabela = "contas_recebimento",
        .tabelaMem = "mContasRecebimento",
        .grade = "dbContasRecebimento",
        .botaoAdicionar = "btnAdicionar1",
        .titulo = "  Contas para recebimento",
        .cabecalho = "    Conta para recebimento",
        .membros = {{"descricao", TFieldType::Text, "Descrição", "edtDescricao", "Nome da conta",
                     "Favor inserir a identificação da conta bancária."},
                    {"banco", TFieldType::Text, "Banco", "edtBanco", "Banco",
                     "Favor inserir o número do banco."},
                    {"agencia", TFieldType::Text, "Agência", "edtAgencia", "Agência",
                     "Favor inserir o número da agência bancária."},
                    {"numero", TFieldType::Text, "Número", "edtNumero", "Número",
                     "Favor inserir o número da conta bancária."}},
        .erroAoAdicionar = "Erro ao adicionar conta bancária.",
        .descricaoVazia = "Favor inserir o nome da conta bancária.",
        .perguntaApagar = "Apagar conta ",
        .erroAoSalvar = "Erro ao salvar.",
        .este = "Esta conta",
        .feminino = true};
    return descritor;
}
