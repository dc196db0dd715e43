/*
 * Builds the patient register window around one shared TCadastroPaciente, which holds the boxes,
 * the record and the back-end calls; the window adds only a title and the Save, Delete and Close
 * buttons. The constructor reads the patient before the window opens, and Abrir shows the window
 * only when that read worked. Delete is shown only for a stored patient.
 */
#include "views/pacientes/frmcadastropaciente.h"

#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "core/procurarcep.h"
#include "platform/dialogs.h"
#include "views/pacientes/cadastropaciente.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmCadastroPaciente::TfrmCadastroPaciente(qint64 pacienteID, QWidget* parent) : QDialog(parent) {
    setObjectName("frmCadastroPaciente");
    setWindowTitle("Marcar consulta");
    TamanhoNaTela(this, 1200, 720);
    auto* layout = new QVBoxLayout(this);
    lblCabecalho = NovoRotulo(this, "lblCabecalho", "  Cadastro");
    QFont grande = lblCabecalho->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    lblCabecalho->setFont(grande);
    layout->addWidget(lblCabecalho);

    // The register's postal-code button and Enter in a full code run this lookup with the typed
    // code and the address box.
    Cadastro = new TCadastroPaciente(&ProcurarCEP, this);
    layout->addWidget(Cadastro, 1);

    auto* rodape = new QHBoxLayout;
    btnSalvarEAgendar = NovoBotao(this, "btnSalvarEAgendar", "Salvar");
    btnApagar = NovoBotao(this, "btnApagar", "Apagar");
    btnFechar = NovoBotao(this, "btnFechar", "Fechar");
    rodape->addStretch();
    rodape->addWidget(btnSalvarEAgendar);
    rodape->addWidget(btnApagar);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    // The connection drops the save's true or false, so the window stays open either way; since a
    // save loads the stored row, saving again PATCHes it.
    connect(btnSalvarEAgendar, &QPushButton::clicked, Cadastro,
            &TCadastroPaciente::SalvarOuAtualizarPaciente);
    connect(btnApagar, &QPushButton::clicked, this, &TfrmCadastroPaciente::btnApagarClick);
    // Typing not saved, a new patient's or after a refused save, is dropped only when the
    // user says so.
    PerguntarAoFechar(this, btnFechar, [this] { return Cadastro->Alterado(); });

    // Any id above zero is read for editing; zero or less opens an empty register. A failed read
    // leaves m_lido false.
    if (pacienteID > 0)
        m_lido = Editar_Paciente(pacienteID);
    else
        Novo_Paciente();
}

void TfrmCadastroPaciente::Abrir(QWidget* owner, qint64 pacienteID) {
    TfrmCadastroPaciente frm(pacienteID, owner);
    // When the read failed, the window is destroyed without being shown, because an empty register
    // there would save as a new patient.
    if (frm.m_lido)
        frm.exec();
}

// Nothing is stored yet, so there is nothing to delete.
void TfrmCadastroPaciente::Novo_Paciente() {
    Cadastro->Novo_Paciente();
    btnSalvarEAgendar->show();
    btnApagar->hide();
}

// On a failed read the buttons are left as they were, and Abrir keeps the window closed.
bool TfrmCadastroPaciente::Editar_Paciente(qint64 id) {
    if (!Cadastro->Editar_Paciente(id))
        return false;
    btnSalvarEAgendar->show();
    btnApagar->show();
    return true;
}

void TfrmCadastroPaciente::btnApagarClick() {
    if (!Dialogs::Question("Deseja apagar o cadastro do paciente " + Cadastro->Paciente().Nome +
                           "?"))
        return;
    // The id is that of the patient as loaded; a refused deletion leaves the window open.
    if (Cadastro->Apagar_Paciente(Cadastro->Paciente().Id))
        accept();
}
