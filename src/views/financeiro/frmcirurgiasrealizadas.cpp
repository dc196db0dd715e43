#include "views/financeiro/frmcirurgiasrealizadas.h"

void TfrmCirurgiasRealizadas::Abrir(QWidget* owner) {
    TfrmCirurgiasRealizadas janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmCirurgiasRealizadas::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmCirurgiasRealizadas",
        .tabela = "tipo_cirurgia_taxas",
        .tabelaMem = "mCirurgiasTaxas",
        .grade = "dbCirurgiasTaxas",
        .botaoAdicionar = "btnAdicionar1",
        .titulo = "  Cirurgias realizadas e taxas de sala",
        .cabecalho = "  Cirurgias realizadas e taxas de sala",
        .membros = {{"descricao", TFieldType::Text, "Descrição", "edtDescricao", "Cirurgia",
                     "Favor inserir a descrição da cirurgia."},
                    {"valor", TFieldType::Money, "Valor", "edtValor", "Valor da taxa de sala"}},
        .erroAoAdicionar = "Erro ao adicionar cirurgia.",
        .descricaoVazia = "Favor inserir a descrição da cirurgia.",
        .perguntaApagar = "Apagar o tipo de cirurgia ",
        .erroAoSalvar = "Erro ao salvar",
        .materiais = true,
        .este = "Este tipo de cirurgia"};
    return descritor;
}
