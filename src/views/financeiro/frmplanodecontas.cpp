#include "views/financeiro/frmplanodecontas.h"

void TfrmPlanoDeContas::Abrir(QWidget* owner) {
    TfrmPlanoDeContas janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmPlanoDeContas::Descritor() {
    static const TDescritorCadastro descritor{
        "frmPlanoDeContas",
        "extrato_plano_de_contas",
        "mExtratoPlanoDeContas",
        "dbContasRecebimento",
        "btnAdicionar1",
        "  Plano de contas",
        "  Plano de contas",
        {{"descricao", TFieldType::Text, "Descrição", "edtDescricao", "Descrição",
          "Favor inserir a descrição do plano de conta."}},
        "Erro ao adicionar plano de conta.",
        "Favor inserir a descrição do plano de contas.",
        "Apagar conta ",
        "Erro ao salvar.",
        true,
        false,
        false,
        "Esta conta do plano de contas",
        true};
    return descritor;
}
