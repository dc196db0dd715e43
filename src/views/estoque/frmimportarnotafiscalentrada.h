#pragma once

#include <QDialog>

class TMemoryTable;

// The preview of a supplier's NF-e: the items of the chosen invoice files, laid out like the
// stock entries. Nothing read here is written to the back end.
class TfrmImportarNotaFiscalEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportarNotaFiscalEntrada(QWidget* owner = nullptr);
    static void Abrir(QWidget* owner);

    void Button1Click();
    void btnSalvarClick();

private:
    TMemoryTable* mProdutosEntrada = nullptr;
    bool NFimportada = false;
};
