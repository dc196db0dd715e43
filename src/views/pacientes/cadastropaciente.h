#pragma once

#include "componentes/textodigitado.h"
#include "views/pacientes/paciente.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The boxes of one patient's register, shared by the register window and the booking
// dialog's register page. Each box writes its value into the record as it changes; the name of
// a stored patient is only changed after a question, and a birth date that is no date never
// reaches the back end.
class TCadastroPaciente : public QWidget {
    Q_OBJECT
public:
    // The lookup "Procurar CEP" and Enter in a full postal code run with the code typed and
    // the address box.
    using BuscaDeCEP = std::function<void(const QString& cep, QLineEdit* endereco)>;

    TCadastroPaciente(BuscaDeCEP procurarCEP, QWidget* parent = nullptr);

    // Every box emptied and the record reset, the caret at the start of the name.
    void Novo_Paciente();
    // A new patient's name and phone, as typed elsewhere, in their boxes and the record; the
    // window they were typed in asks about them, so here they count as loaded.
    void PreencherContato(const QString& nome, const QString& telefone);
    // Reads the stored patient and shows it. False, with the boxes left as they were, when the
    // read failed: an empty register there would store its save as a new patient.
    bool Editar_Paciente(qint64 id);
    // False when the read failed (the error routine has told the user).
    bool Get_Paciente(qint64 id);
    void Carregar_Paciente_Record(const QByteArray& json);
    void ExibirPaciente();
    // Checks the name, the phone and the birth date, then PATCHes the stored patient (as it was
    // loaded) or POSTs a new one and loads the stored row, so a second save PATCHes. True when
    // it was stored. A patient another station changed meanwhile is shown as stored, with what
    // was typed here put back; one it deleted is said, and never stored again as a new one.
    bool SalvarOuAtualizarPaciente();
    // DELETE of the patient as loaded; true when the back end took it.
    bool Apagar_Paciente(qint64 id);

    // The patient as read or saved, with what was typed since.
    const TPaciente& Paciente() const { return paciente; }
    // Whether a box or list differs from the patient as loaded, emptied or saved: closing asks
    // before that typing is dropped.
    bool Alterado() const { return m_texto.Alterado(this); }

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriarCampos();
    void edtCadastroNomeExit();
    void edtCadastroDataDeNascimentoExit();

    TPaciente paciente;
    TLinhaCarregada m_carregado; // the stored row the boxes were filled from
    TTextoDigitado m_texto;
    BuscaDeCEP m_procurarCEP;
    QString MudancaDeNome;   // the name as it was when the name box was entered
    bool m_exibindo = false; // the boxes are being filled from the record
};
