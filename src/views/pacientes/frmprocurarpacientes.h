#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TMemoryTable;

// "Procurar paciente" of the main window: lists the patients found by the sound of a name
// (Button1, which also shows the code of the first word) or by the words of the name
// (Button3). It only lists; each opening starts empty.
class TfrmProcurarPacientes : public QDialog {
    Q_OBJECT
public:
    explicit TfrmProcurarPacientes(QWidget* parent = nullptr);

    // Creates the window owned by `owner` and shows it modally; returns once it is closed.
    static void Abrir(QWidget* owner);

    // The phonetic search, from three bytes on.
    void ProcurarPaciente(const QString& nome);
    // The search by the words of the name; a failed one changes nothing and says nothing.
    void GetPacientes(const QString& nome);
    void Carregar_Pacientes_DataSet(const QByteArray& json);

    QLineEdit* edtProcurarPaciente = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label1 = nullptr;
    QTableView* dbgListaPacientes = nullptr;
    TMemoryTable* mListaPacientes = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    void Button1Click();
};
