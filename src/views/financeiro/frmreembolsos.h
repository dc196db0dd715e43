#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDateEdit;
class TCaixaDeNumero;
class QLineEdit;
class QTabWidget;
class QTableView;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;

// "Reembolsos": the refunds the clinic owes its professionals. Adds a refund, lists those of a
// period (of every doctor or of one), corrects the description, value and paid flag of a
// listed one, deletes one not yet paid and prints the list grouped by professional.
class TfrmReembolsos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReembolsos(QWidget* owner = nullptr);

    // Creates the window owned by `owner`, shows it modally and frees it once it has closed.
    static void Abrir(QWidget* owner);

    void Get_ListaDeMedicos();
    void Get_Reembolsos();
    void Inserir_Reembolso();
    // The table's save hook: false when the back end did not take the correction.
    bool Salvar_AlteracoesEmReembolso();
    void Apagar_Reembolsos(qint64 id);

private:
    QWidget* CriarAbaAdicionar();
    QWidget* CriarAbaPesquisar();
    void CriarGrade();
    // A period button: both dates, then the list.
    void SpeedButton1Click();
    void cbFiltrarProfissionalChange(int indice);
    void btnAdicionarClick();
    void gridReembolsosApagarClick();
    void btnImprimirClick();

    // "&profissional=eq." and a user id, or empty for every professional.
    QString FiltroProfissional;

    TMemoryTable* mReembolsos = nullptr;
    TMemoryTable* mListaDeMedicos = nullptr;
    QTabWidget* pgReembolsos = nullptr;
    QWidget* tabAdicionarReembolso = nullptr;
    QWidget* tabFiltrar = nullptr;
    QDateEdit* data = nullptr;
    QComboBox* cbProfissional = nullptr;
    QLineEdit* edtDescricao = nullptr;
    TCaixaDeNumero* edtValor = nullptr;
    QDateEdit* dtInicio = nullptr;
    QDateEdit* dtFinal = nullptr;
    QComboBox* cbFiltrarProfissional = nullptr;
    QTableView* gridReembolsos = nullptr;
    TMemoryTableModel* m_modelo = nullptr;
};
