#include "views/financeiro/frmlocaldadespesa.h"

void TfrmLocalDaDespesa::Abrir(QWidget* owner) {
    TfrmLocalDaDespesa janela(owner);
    janela.exec();
}

const TDescritorCadastro& TfrmLocalDaDespesa::Descritor() {
    static const TDescritorCadastro descritor{
        .janela = "frmLocalDaDespesa",
        .declaracao = TabelaDosLocaisDaDespesa(),
        .tabelaMem = "mExtratoLocalDaDespesa",
        .grade = "dbLocalDaDespesa",
        .botaoAdicionar = "btnAdicionar1",
        .titulo = "Local da despesa",
        .cabecalho = "  Local da despesa",
        .membros = {{"descricao", "edtDescricao", "Descrição",
                     "Favor inserir o nome do local da despesa."}},
        .erroAoAdicionar = "Erro ao adicionar o nome do local da despesa.",
        .descricaoVazia = "Favor inserir o nome do local onde a despesa.",
        .perguntaApagar = "Apagar o local da despesa ",
        .erroAoSalvar = "Erro ao salvar.",
        .focoAposAdicionar = true};
    return descritor;
}
