#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTreeWidget;
class TMemoryTable;

// The or-piece of the fee check's load: the surgeries lacking a room fee, a payment, or either;
// empty when neither box is ticked (every surgery of the period).
QString PecaDasFaltas(const QString& filtroSemTaxaDeSala, const QString& filtroSemPagamentos);

// The fee check: the surgeries of a period that still lack a room fee or a payment, each with
// the fees and payments it already has, as a two-level tree. It only reads; it prints the list.
class TfrmConferirCirurgiasTaxas : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner` (it loads the current month), shows it maximised and
    // modally, and frees it once it has closed.
    static void Abrir(QWidget* owner);

    explicit TfrmConferirCirurgiasTaxas(QWidget* owner = nullptr);

    void AbrirCirurgiasTaxas();
    void Carregar_CirurgiasTaxas_NoDataSet(const QByteArray& resposta);
    void cbListaDeMedicosChange();
    void btnImprimirClick();

private:
    TMemoryTable* mCirurgias = nullptr;
    TMemoryTable* mTaxas = nullptr;
    TMemoryTable* mPagamentos = nullptr;

    void BitBtn1Click();
    void FiltrarDetalhes();

    QString filtroMedicoCirurgias;
    QString filtroSemTaxaDeSala;
    QString filtroSemPagamentos;

    QComboBox* cbListaDeMedicos = nullptr;
    QCheckBox* ckbSemTaxaSala = nullptr;
    QCheckBox* ckbSemPagamentos = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
    QTreeWidget* VST = nullptr;
};
