#pragma once

#include "views/financeiro/cadastrofinanceiro.h"

// The payment types with their tax and fee rates, which the payment windows offer.
class TfrmCadastroTiposDePagamentos : public TCadastroFinanceiro {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    static const TDescritorCadastro& Descritor();

    explicit TfrmCadastroTiposDePagamentos(QWidget* owner = nullptr)
        : TCadastroFinanceiro(Descritor(), owner) {}
};
