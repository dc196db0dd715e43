#include "views/pacientes/frmalterarnomepaciente.h"

#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "platform/dialogs.h"
#include "views/agendamentos/agendamento.h"
#include "views/pacientes/paciente.h"
#include "views/pacientes/semacentos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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
    // Both names read whole, the longest a clinic stores (seventy letters) included.
    for (QLineEdit* nome : {edtNome, edtNovoNome})
        nome->setMinimumWidth(nome->fontMetrics().averageCharWidth() * 70);
    campos->addRow("Prontuário", edtProntuario);
    campos->addRow("Nome atual", edtNome);
    campos->addRow(NovoRotulo(this, nullptr, "Alterar o nome do paciente para"));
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
    // A new name typed and not stored (never tried, or refused) is dropped only when the user
    // says so.
    PerguntarAoFechar(this, btnFechar, [this] { return !edtNovoNome->text().isEmpty(); });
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
    // The appointment first, as the list read it: one changed or deleted at another desk
    // meanwhile is said, and the patient keeps the name too.
    const TGravacao g =
        GravarNomeNoAgendamento(m_renomeacao.agendamentoId, m_renomeacao.agendamentoVersao, nome);
    AvisarGravacao(g, "Erro ao alterar o nome do paciente. Tente novamente.");
    if (g.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao) {
        // The stored name shows, the new one stays typed, and another click names the version
        // stored now.
        m_renomeacao.agendamentoVersao = g.linha().value("versao").toInteger();
        m_renomeacao.pacienteNome = g.linha().value("paciente_nome").toString();
        edtNome->setText(m_renomeacao.pacienteNome);
    }
    if (g.resultado == TResultadoDaGravacao::ApagadoEmOutraEstacao)
        Button1->setEnabled(false);
    if (!g.gravado())
        return;
    // Stored: a second click, after the patient's row refused, names the appointment's new
    // version.
    m_renomeacao.agendamentoVersao = g.linha().value("versao").toInteger();
    const TGravacao paciente =
        GravarNomeDoPaciente({m_renomeacao.pacienteId, m_renomeacao.pacienteVersao, {}}, nome);
    AvisarGravacao(paciente, "Erro ao alterar o nome do paciente. Tente novamente.");
    if (paciente.resultado == TResultadoDaGravacao::AlteradoEmOutraEstacao) {
        m_renomeacao.pacienteVersao = paciente.linha().value("versao").toInteger();
        edtNome->setText(paciente.linha().value("nome").toString());
    }
    if (paciente.resultado == TResultadoDaGravacao::ApagadoEmOutraEstacao)
        Button1->setEnabled(false);
    if (!paciente.gravado())
        return;
    Dialogs::Message("Nome alterado com sucesso.");
    accept();
}
