#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The patient and the appointment a rename applies to: the patient row and that one
// appointment's copy of the name take the new name together.
struct TRenomeacao {
    qint64 pacienteId = 0;
    QString pacienteNome;
    qint64 agendamentoId = 0;
    qint64 agendamentoVersao = 0; // as the list read it
    qint64 pacienteVersao = 0;    // as the patient search read it
};

// Gives a patient a new name and writes it into one appointment of the patient as well.
class TfrmAlterarNomePaciente : public QDialog {
    Q_OBJECT
public:
    TfrmAlterarNomePaciente(const TRenomeacao& renomeacao, QWidget* parent = nullptr);

    // Creates the dialog owned by `owner` and shows it modally; returns once it is closed,
    // true when the name was changed (the caller's lists then show the old one).
    static bool Abrir(QWidget* owner, const TRenomeacao& renomeacao);

    QLineEdit* edtProntuario = nullptr;
    QLineEdit* edtNome = nullptr;
    QLineEdit* edtNovoNome = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    // Both rows are always written, so a second try repeats both; the dialog closes only
    // when both took the name.
    void Button1Click();

    TRenomeacao m_renomeacao;
};
