#include "views/financeiro/frmlocaldadespesa.h"

void TfrmLocalDaDespesa::Abrir(QWidget* owner) {
    TfrmLocalDaDespesa janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmLocalDaDespesa::Descritor() {
    static const TDescritorCadastro descritor{
        "frmLocalDaDespesa",
        "extrato_local_da_despesa",
        "mExtratoLocalDaDespesa",
        "dbLocalDaDespesa",
        "btnAdicionar1",
        "Local da despesa",
        "  Local da despesa",
        {{"descricao", TFieldType::Text, "Descrição", "edtDescricao", "Descrição",
          "Favor inserir o nome do local da despesa."}},
        "Erro ao adicionar o nome do local da despesa.",
        "Favor inserir o nome do local onde a despesa.",
        "Apagar o local da despesa ",
        "Erro ao salvar.",
        true,
        false,
        false,
        "Este local da despesa",
        false};
    return descritor;
}
