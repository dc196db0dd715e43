#include "support/descritordocadastro.h"

#include "views/financeiro/cadastrofinanceiro.h"
#include "views/financeiro/cadastros.h"
#include "views/financeiro/tabeladocadastro.h"

const TDescritorCadastro& DescritorDoCadastro(const TCadastroFinanceiro* janela) {
    for (const TCadastro& cadastro : Cadastros())
        if (janela->objectName() == cadastro.descritor().janela)
            return cadastro.descritor();
    qFatal("%s is no register window", qPrintable(janela->objectName()));
}

const TCadastro& CadastroDaTabela(const QString& tabela) {
    for (const TCadastro& cadastro : Cadastros())
        if (tabela == cadastro.descritor().declaracao.tabela)
            return cadastro;
    qFatal("no register of %s", qPrintable(tabela));
}

std::unique_ptr<TCadastroFinanceiro> NovoCadastroFinanceiro(const TCadastro& cadastro) {
    return std::make_unique<TCadastroFinanceiro>(cadastro.descritor());
}
