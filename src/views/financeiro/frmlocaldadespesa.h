#pragma once

#include "views/financeiro/cadastrofinanceiro.h"

// The expense places that classify bank-statement lines.
class TfrmLocalDaDespesa : public TCadastroFinanceiro {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    static const TDescritorCadastro& Descritor();

    explicit TfrmLocalDaDespesa(QWidget* owner = nullptr)
        : TCadastroFinanceiro(Descritor(), owner) {}
};
