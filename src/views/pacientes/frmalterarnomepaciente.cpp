#include "views/pacientes/frmalterarnomepaciente.h"

#include "componentes/kit.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonwriter.h"
#include "views/pacientes/semacentos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

bool gravou(const RestResponse& r) {
    return !GetRestError("patch", r.status, QString::fromUtf8(r.body));
}

} // namespace

TfrmAlterarNomePaciente::TfrmAlterarNomePaciente(const TRenomeacao& renomeacao, QWidget* parent)
    : QDialog(parent), m_renomeacao(renomeacao) {
    setObjectName("frmAlterarNomePaciente");
    setWindowTitle("Alterar nome");
    auto* layout = new QVBoxLayout(this);

    auto* campos = new QFormLayout;
    edtProntuario = NovaCaixa(this, "edtProntuario");
    edtProntuario->setReadOnly(true);
    edtNome = NovaCaixa(this, "edtNome");
    edtNome->setReadOnly(true);
    edtNovoNome = NovaCaixa(this, "edtNovoNome");
    campos->addRow("Prontuário", edtProntuario);
    campos->addRow("Nome atual", edtNome);
    campos->addRow(new QLabel("Alterar o nome do paciente para", this));
    campos->addRow("Novo nome", edtNovoNome);
    layout->addLayout(campos);

    auto* rodape = new QHBoxLayout;
    Button1 = NovoBotao(this, "Button1", "Alterar nome");
    btnFechar = NovoBotao(this, "btnFechar", "Fechar");
    rodape->addStretch();
    rodape->addWidget(Button1);
    rodape->addWidget(btnFechar);
    layout->addLayout(rodape);

    edtProntuario->setText(QString::number(m_renomeacao.pacienteId));
    edtNome->setText(m_renomeacao.pacienteNome);

    connect(Button1, &QPushButton::clicked, this, &TfrmAlterarNomePaciente::Button1Click);
    // Enter in the new name renames, as "Alterar nome" does.
    connect(edtNovoNome, &QLineEdit::returnPressed, this, &TfrmAlterarNomePaciente::Button1Click);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmAlterarNomePaciente::Abrir(QWidget* owner, const TRenomeacao& renomeacao) {
    TfrmAlterarNomePaciente frm(renomeacao, owner);
    return frm.exec() == QDialog::Accepted;
}

void TfrmAlterarNomePaciente::Button1Click() {
    const QString nome = edtNovoNome->text();
    // An empty name, or one of invisible characters, would leave the patient impossible to
    // find by name.
    if (NomeSemLetra(nome)) {
        Dialogs::Message("Favor inserir o nome do paciente.");
        return;
    }
    const bool paciente =
        gravou(RestPatch("pacientes?id=eq." + QString::number(m_renomeacao.pacienteId),
                         JsonObjectWriter::Spaced().text("nome", nome).toJson()));
    const bool agendamento =
        gravou(RestPatch("agendamentos?id=eq." + QString::number(m_renomeacao.agendamentoId),
                         JsonObjectWriter::Spaced().text("paciente_nome", nome).toJson()));
    if (paciente && agendamento) {
        Dialogs::Message("Nome alterado com sucesso.");
        accept();
    } else {
        Dialogs::Warning("Erro ao alterar o nome do paciente. Tente novamente.");
    }
}
