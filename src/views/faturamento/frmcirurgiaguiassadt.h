#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QTableView;
class TMemoryTable;

// "Guias Cirurgia - SADT": the insurer guides of the surgeries, found by the phonetic codes of
// the patient's name.
class TfrmCirurgiaGuiasSADT : public QDialog {
    Q_OBJECT
public:
    // Creates the window owned by `owner`, shows it modally and frees it.
    static void Abrir(QWidget* owner);

    explicit TfrmCirurgiaGuiasSADT(QWidget* owner = nullptr);

    void btnProcurarClick();
    void Get_ListaGuias(const QString& nome);
    void Carregar_GuiasSADT_DataSet(const QByteArray& json);

    // The query that lists the guides whose patient's name parts match the words of `nome` (at
    // most four), with the patient's name.
    static QString ConsultaDasGuias(const QString& nome);

    TMemoryTable* mListaPacientes = nullptr;

private:
    QLineEdit* edtProcurarPaciente = nullptr;
    QTableView* gridListaPacientes = nullptr;
};
