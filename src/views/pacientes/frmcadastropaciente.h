#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TCadastroPaciente;

// The patient register window: creates, edits and deletes one patient.
class TfrmCadastroPaciente : public QDialog {
    Q_OBJECT
public:
    // pacienteID 0 opens an empty register for a new patient.
    explicit TfrmCadastroPaciente(qint64 pacienteID, QWidget* parent = nullptr);

    // Creates the register owned by `owner` on the patient and shows it modally; returns once
    // it is closed. A patient whose read fails gets no window.
    static void Abrir(QWidget* owner, qint64 pacienteID);

    void Novo_Paciente();
    bool Editar_Paciente(qint64 id);

    QLabel* lblCabecalho = nullptr;
    TCadastroPaciente* Cadastro = nullptr;
    QPushButton* btnSalvarEAgendar = nullptr;
    QPushButton* btnApagar = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    // The window closes when the back end took the deletion.
    void btnApagarClick();

    bool m_lido = true; // false when the patient to edit could not be read
};
