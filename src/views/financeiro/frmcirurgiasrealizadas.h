#pragma once

#include "views/financeiro/cadastrofinanceiro.h"

// The surgery types with their room fee, each with its standard materials.
class TfrmCirurgiasRealizadas : public TCadastroFinanceiro {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    static const TDescritorCadastro& Descritor();

    explicit TfrmCirurgiasRealizadas(QWidget* owner = nullptr)
        : TCadastroFinanceiro(Descritor(), owner) {}
};
