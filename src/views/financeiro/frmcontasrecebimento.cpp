#include "views/financeiro/frmcontasrecebimento.h"

void TfrmContasRecebimento::Abrir(QWidget* owner) {
    TfrmContasRecebimento janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmContasRecebimento::Descritor() {
    static const TDescritorCadastro descritor{
        "frmContasRecebimento",
        "contas_recebimento",
        "mContasRecebimento",
        "dbContasRecebimento",
        "btnAdicionar1",
        "  Contas para recebimento",
        "    Conta para recebimento",
        {{"descricao", TFieldType::Text, "Descrição", "edtDescricao", "Nome da conta",
          "Favor inserir a identificação da conta bancária."},
         {"banco", TFieldType::Text, "Banco", "edtBanco", "Banco",
          "Favor inserir o número do banco."},
         {"agencia", TFieldType::Text, "Agência", "edtAgencia", "Agência",
          "Favor inserir o número da agência bancária."},
         {"numero", TFieldType::Text, "Número", "edtNumero", "Número",
          "Favor inserir o número da conta bancária."}},
        "Erro ao adicionar conta bancária.",
        "Favor inserir o nome da conta bancária.",
        "Apagar conta ",
        "Erro ao salvar.",
        false,
        false,
        false,
        "Esta conta",
        true};
    return descritor;
}
