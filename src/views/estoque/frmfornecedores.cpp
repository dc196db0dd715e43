#include "views/estoque/frmfornecedores.h"

#include "views/estoque/empresa.h"

TfrmFornecedores::TfrmFornecedores(QWidget* owner) : TCadastroDeEmpresas(Descritor(), owner) {}

void TfrmFornecedores::Abrir(QWidget* owner) {
    TfrmFornecedores janela(owner);
    janela.exec();
}

const TDescritorEmpresas& TfrmFornecedores::Descritor() {
    static const TDescritorEmpresas descritor{"frmFornecedores",
                                              &TabelaDeFornecedores,
                                              "mFornecedores",
                                              "gridFornecedores",
                                              "Fornecedores",
                                              "  Fornecedores",
                                              "fornecedores?select=*",
                                              "Favor inserir a razão social do fornecedor.",
                                              "Erro ao adicionar fornecedor.",
                                              true};
    return descritor;
}
