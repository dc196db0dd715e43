#pragma once

#include "views/rastreio/rastreio.h"

class QCheckBox;
class TMemoryTable;

// The materials and medicines used in the surgeries of a period, each with its batch, expiry,
// surgery date, patient and professional, so a batch is traced to the patients who received
// it; a row's batch and expiry date can be corrected.
class TfrmRastreamentoMedicamentos : public TRastreio {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    explicit TfrmRastreamentoMedicamentos(QWidget* owner = nullptr);

    void AbrirCirurgiaProdutos() override;

    TMemoryTable* mCirurgiaProdutos = nullptr;

protected:
    void ProdutoEscolhido() override;

private:
    bool SalvarAlteracoesCirurgiaProdutos();
    void cbMedControladosChange(bool marcado);

    bool filtroMedControlados = false;
    QCheckBox* cbMedControlados = nullptr;
};
