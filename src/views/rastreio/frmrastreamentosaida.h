#pragma once

#include "views/rastreio/rastreio.h"

class TMemoryTable;

// Where a product went: its stock exits of a period, each with its batch, expiry, exit type
// and, for a surgery, the patient. Only reads.
class TfrmRastreamentoSaida : public TRastreio {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    explicit TfrmRastreamentoSaida(QWidget* owner = nullptr);

    void AbrirCirurgiaProdutos() override;

    TMemoryTable* mProdutosSaida = nullptr;
};
