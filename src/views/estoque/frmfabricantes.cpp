#include "views/estoque/frmfabricantes.h"

#include "views/estoque/empresa.h"

TfrmFabricantes::TfrmFabricantes(QWidget* owner) : TCadastroDeEmpresas(Descritor(), owner) {}

void TfrmFabricantes::Abrir(QWidget* owner) {
    TfrmFabricantes janela(owner);
    janela.exec();
}

const TDescritorEmpresas& TfrmFabricantes::Descritor() {
    static const TDescritorEmpresas descritor{
        "frmFabricantes",
        &TabelaDeFabricantes,
        "mFabricantes",
        "gridFabricantes",
        "Fabricantes",
        "  Fabricantes",
        "produtos_fabricantes?select=*&order=razao_social.asc",
        "Favor inserir a razão social do fabricante.",
        "Erro ao adicionar fabricante.",
        false};
    return descritor;
}
