#pragma once

#include "views/pacientes/paciente.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The patient register: creates, edits and deletes one patient. Each box writes its value
// into the record as it changes; the name of a stored patient is only changed after a
// question, and a birth date that is no date never reaches the back end.
class TfrmCadastroPaciente : public QDialog {
    Q_OBJECT
public:
    // pacienteID 0 opens an empty register for a new patient.
    explicit TfrmCadastroPaciente(qint64 pacienteID, QWidget* parent = nullptr);

    // Creates the register owned by `owner` on the patient and shows it modally; returns once
    // it is closed.
    static void Abrir(QWidget* owner, qint64 pacienteID);

    void Novo_Paciente();
    void Editar_Paciente(qint64 id);
    void Get_Paciente(qint64 id);
    void Carregar_Paciente_Record(const QByteArray& json);
    // Checks the name, the phone and the birth date, then PATCHes the stored patient or POSTs
    // a new one and loads the stored row, so a second save PATCHes. True when it was stored.
    bool SalvarOuAtualizarPaciente();
    // DELETE; the window closes when the back end took it.
    void Apagar_Paciente(qint64 id);

    TPaciente paciente;

    QLabel* lblCabecalho = nullptr;
    QLineEdit* edtCadastroId = nullptr;
    QLineEdit* edtCadastroNome = nullptr;
    QLineEdit* edtCadastroTelefoneCelular = nullptr;
    QLineEdit* edtCadastroDataDeNascimento = nullptr;
    QLineEdit* edtCadastroCPF = nullptr;
    QLineEdit* edtCadastroRG = nullptr;
    QLineEdit* edtCadastroCNS = nullptr;
    QLineEdit* edtCadastroNumeroDoProntuario = nullptr;
    QLineEdit* edtCadastroNomeSocial = nullptr;
    QComboBox* cbCadastroSexo = nullptr;
    QComboBox* cbCadastroEstadoCivil = nullptr;
    QLineEdit* edtCadastroProfissao = nullptr;
    QLineEdit* edtCadastroDoencasPrevias = nullptr;
    QLineEdit* edtCadastroNomeDaMae = nullptr;
    QLineEdit* edtCadastroNomeDoPai = nullptr;
    QLineEdit* edtCadastroCEP = nullptr;
    QPushButton* btnProcurarCEP = nullptr;
    QLineEdit* edtCadastroEndereco = nullptr;
    QLineEdit* edtCadastroEmail = nullptr;
    QComboBox* cbCadastroRedeSocial1 = nullptr;
    QLineEdit* edtCadastroRedeSocialEndereco1 = nullptr;
    QComboBox* cbCadastroRedeSocial2 = nullptr;
    QLineEdit* edtCadastroRedeSocialEndereco2 = nullptr;
    QPlainTextEdit* mmCadastroMaisInformacoes = nullptr;
    QPushButton* btnSalvarEAgendar = nullptr;
    QPushButton* btnApagar = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriarCampos();
    void ExibirPaciente();
    void edtCadastroNomeExit();
    void edtCadastroDataDeNascimentoExit();
    void btnApagarClick();

    QString MudancaDeNome;   // the name as it was when the name box was entered
    bool m_exibindo = false; // the boxes are being filled from the record
};
