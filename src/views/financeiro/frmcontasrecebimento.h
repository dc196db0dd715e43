#pragma once

#include "views/financeiro/cadastrofinanceiro.h"

// The clinic's bank accounts that receive payments.
class TfrmContasRecebimento : public TCadastroFinanceiro {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    static const TDescritorCadastro& Descritor();

    explicit TfrmContasRecebimento(QWidget* owner = nullptr)
        : TCadastroFinanceiro(Descritor(), owner) {}
};
