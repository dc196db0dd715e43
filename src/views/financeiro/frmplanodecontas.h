#pragma once

#include "views/financeiro/cadastrofinanceiro.h"

// The chart of accounts that classifies bank-statement lines.
class TfrmPlanoDeContas : public TCadastroFinanceiro {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    static const TDescritorCadastro& Descritor();

    explicit TfrmPlanoDeContas(QWidget* owner = nullptr)
        : TCadastroFinanceiro(Descritor(), owner) {}
};
