#include "views/financeiro/frmcirurgiasrealizadas.h"

void TfrmCirurgiasRealizadas::Abrir(QWidget* owner) {
    TfrmCirurgiasRealizadas janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmCirurgiasRealizadas::Descritor() {
    static const TDescritorCadastro descritor{
        "frmCirurgiasRealizadas",
        "tipo_cirurgia_taxas",
        "mCirurgiasTaxas",
        "dbCirurgiasTaxas",
        "btnAdicionar1",
        "  Cirurgias realizadas e taxas de sala",
        "  Cirurgias realizadas e taxas de sala",
        {{"descricao", TFieldType::Text, "Descrição", "edtDescricao", "Cirurgia",
          "Favor inserir a descrição da cirurgia."},
         {"valor", TFieldType::Money, "Valor", "edtValor", "Valor da taxa de sala"}},
        "Erro ao adicionar cirurgia.",
        "Favor inserir a descrição da cirurgia.",
        "Apagar o tipo de cirurgia ",
        "Erro ao salvar",
        false,
        false,
        true,
        "Este tipo de cirurgia",
        false};
    return descritor;
}
