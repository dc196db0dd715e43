#include "views/financeiro/frmcirurgiasrealizadas.h"

void TfrmCirurgiasRealizadas::Abrir(QWidget* owner) {
    TfrmCirurgiasRealizadas janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmCirurgiasRealizadas::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmCirurgiasRealizadas",
        .declaracao = TabelaDeTiposDeCirurgia(),
        .tabelaMem = "mCirurgiasTaxas",
        .grade = "dbCirurgiasTaxas",
        .botaoAdicionar = "btnAdicionar1",
        .titulo = "  Cirurgias realizadas e taxas de sala",
        .cabecalho = "  Cirurgias realizadas e taxas de sala",
        .membros = {{"descricao", "edtDescricao", "Cirurgia",
                     "Favor inserir a descrição da cirurgia."},
                    {"valor", "edtValor", "Valor da taxa de sala"}},
        .erroAoAdicionar = "Erro ao adicionar cirurgia.",
        .descricaoVazia = "Favor inserir a descrição da cirurgia.",
        .perguntaApagar = "Apagar o tipo de cirurgia ",
        .erroAoSalvar = "Erro ao salvar",
        .materiais = true};
    return descritor;
}
