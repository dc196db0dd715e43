#pragma once

#include "views/estoque/cadastrodeempresas.h"

// The manufacturers of the products; a stock entry names one of the active ones.
class TfrmFabricantes : public TCadastroDeEmpresas {
    Q_OBJECT
public:
    explicit TfrmFabricantes(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);
    static const TDescritorEmpresas& Descritor();
};
