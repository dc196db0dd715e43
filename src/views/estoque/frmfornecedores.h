#pragma once

#include "views/estoque/cadastrodeempresas.h"

// The suppliers the clinic buys its stock from.
class TfrmFornecedores : public TCadastroDeEmpresas {
    Q_OBJECT
public:
    explicit TfrmFornecedores(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);
    static const TDescritorEmpresas& Descritor();
};
