// The patient pages of the booking dialog: the search and the register.
#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "views/consultas/frmmarcarconsulta.h"

#include "core/procurarcep.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "views/pacientes/cadastropaciente.h"
#include "views/pacientes/enderecodocadastro.h"
#include "views/pacientes/listadepacientes.h"
#include "views/pacientes/pacientecontroller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

// The search runs by name from "Procurar" or Enter. Each row of the result offers "Selecionar"
// (put on the booking) and "Editar" (open in the register).
QWidget* TfrmMarcarConsulta::CriarPaginaDePesquisa() {
    tabPesquisarPaciente = NovoPainel(this, "tabPesquisarPaciente");
    auto* layout = new QVBoxLayout(tabPesquisarPaciente);

    auto* procura = new QHBoxLayout;
    edtProcurarPaciente = NovaCaixa(tabPesquisarPaciente, "edtProcurarPaciente");
    BitBtn6 = NovoBotao(tabPesquisarPaciente, "BitBtn6", "Procurar");
    btnMarcarSemCadastrar =
        NovoBotao(tabPesquisarPaciente, "btnMarcarSemCadastrar", "Marcar sem cadastrar");
    btnNovoPaciente = NovoBotao(tabPesquisarPaciente, "btnNovoPaciente", "Novo paciente");
    procura->addWidget(NovoRotulo(tabPesquisarPaciente, nullptr, "Procurar"));
    procura->addWidget(edtProcurarPaciente, 1);
    procura->addWidget(BitBtn6);
    procura->addSpacing(24);
    procura->addWidget(btnMarcarSemCadastrar);
    procura->addWidget(btnNovoPaciente);
    layout->addLayout(procura);

    mListaPacientes = NovaTabelaDePacientes(this);
    mListaPacientes->setObjectName("mListaPacientes");
    // The number column shows id_paciente titled "Prontuário". "Editar" opens the patient of the
    // row current at the click.
    gridListaPacientes = NovaGrade(
        tabPesquisarPaciente, "gridListaPacientes", mListaPacientes,
        ColunasDePacientes(
            {.larguras = {100, 520, 160},
             .selecionar = [this] { SelecionarPaciente(); },
             .editar = [this] { Editar_Paciente(mListaPacientes->field("id").asInteger()); },
             .campoDoNumero = "id_paciente",
             .tituloDoNumero = "Prontuário",
             .tituloDoTelefone = "Telefone"}));
    // "Selecionar" and "Editar" whole and in view; the name takes what is left.
    new TColunasNaLargura(gridListaPacientes);
    layout->addWidget(gridListaPacientes, 1);

    // Enter in the search box does the same as the button.
    connect(BitBtn6, &QPushButton::clicked, this, &TfrmMarcarConsulta::BitBtn6Click);
    connect(edtProcurarPaciente, &QLineEdit::returnPressed, this,
            &TfrmMarcarConsulta::BitBtn6Click);
    connect(btnMarcarSemCadastrar, &QPushButton::clicked, this,
            &TfrmMarcarConsulta::btnMarcarSemCadastrarClick);
    connect(btnNovoPaciente, &QPushButton::clicked, this, &TfrmMarcarConsulta::Novo_Paciente);
    return tabPesquisarPaciente;
}

QWidget* TfrmMarcarConsulta::CriarPaginaDoCadastro() {
    tabCadastroPaciente = NovoPainel(this, "tabCadastroPaciente");
    // The postal code callback ignores the box it is given. ProcurarCEP always fills
    // edtCadastroEndereco.
    Cadastro = new TCadastroPaciente([this](const QString& cep, QLineEdit*) { ProcurarCEP(cep); },
                                     tabCadastroPaciente);
    (new QVBoxLayout(tabCadastroPaciente))->addWidget(Cadastro);
    return tabCadastroPaciente;
}

void TfrmMarcarConsulta::Procurar_paciente() {
    // The search page hides the save, delete and situation controls. "Voltar" appears only once
    // the appointment page has been shown; a fresh slot has nothing to go back to.
    pgControl->setCurrentWidget(tabPesquisarPaciente);
    btnProcurar->hide();
    btnVoltar->setVisible(m_agendamentoExibido);
    pnlSituacaoAtendimento->hide();
    btnSalvarEAgendar->hide();
    btnApagar->hide();
}

void TfrmMarcarConsulta::btnTrocarPacienteClick() {
    // The booking's name fills the search box, but the search waits for the user.
    edtProcurarPaciente->setText(edtNome->text());
    Procurar_paciente();
}

void TfrmMarcarConsulta::BitBtn6Click() {
    Get_ListaPacientes(edtProcurarPaciente->text());
}

void TfrmMarcarConsulta::Get_ListaPacientes(const QString& lNome) {
    // An empty reply leaves the former list in place.
    const QByteArray lista = TPacienteController().Get_ListaPacientes(lNome);
    if (!lista.isEmpty())
        Carregar_Pacientes_DataSet(lista);
}

void TfrmMarcarConsulta::Carregar_Pacientes_DataSet(const QByteArray& body) {
    CarregarPacientes(*mListaPacientes, body);
}

void TfrmMarcarConsulta::SelecionarPaciente() {
    // Reads the current row of the list. The phone comes from telefone_celular, and the situation
    // is set back to "Marcado".
    agendamento.paciente_id = mListaPacientes->field("id").asInteger();
    agendamento.paciente_nome = mListaPacientes->field("nome").asString();
    agendamento.telefone = mListaPacientes->field("telefone_celular").asString();
    agendamento.situacao_atendimento = "Marcado";
    Exibir_Agendamento();
}

// apagar is true only for a stored patient opened by Editar_Paciente.
void TfrmMarcarConsulta::ExibirCadastro(bool apagar) {
    btnProcurar->show();
    btnVoltar->setVisible(m_agendamentoExibido);
    btnSalvarEAgendar->show();
    btnApagar->setVisible(apagar);
    pnlSituacaoAtendimento->hide();
    pgControl->setCurrentWidget(tabCadastroPaciente);
}

void TfrmMarcarConsulta::Novo_Paciente() {
    Cadastro->Novo_Paciente();
    // A name and phone typed on the booking need not be typed again.
    if (!agendamento.paciente_nome.trimmed().isEmpty() && agendamento.paciente_id == 0) {
        Cadastro->PreencherContato(agendamento.paciente_nome, agendamento.telefone);
    }
    ExibirCadastro(false);
    // The cursor goes to position 0, so a carried-over name shows from its start.
    Cadastro->edtCadastroNome->setFocus();
    Cadastro->edtCadastroNome->setCursorPosition(0);
}

void TfrmMarcarConsulta::Editar_Paciente(qint64 pacienteId) {
    // A failed read keeps the dialog where it was.
    if (!Cadastro->Editar_Paciente(pacienteId))
        return;
    ExibirCadastro(true);
    Cadastro->edtCadastroNome->setFocus();
}

void TfrmMarcarConsulta::SalvarPacienteNoAgendamento() {
    // A failed save stays on the register page. On success the stored patient replaces the one on
    // the booking.
    if (!Cadastro->SalvarOuAtualizarPaciente())
        return;
    agendamento.paciente_id = Cadastro->Paciente().Id;
    agendamento.paciente_nome = Cadastro->Paciente().Nome;
    agendamento.telefone = Cadastro->Paciente().TelefoneCelular;
    Exibir_Agendamento();
}

void TfrmMarcarConsulta::ApagarCadastro() {
    // Both the question and the deletion must succeed. The whole dialog then closes with accept.
    if (Dialogs::Question("Deseja apagar o cadastro do paciente " + Cadastro->Paciente().Nome +
                          "?") &&
        Cadastro->Apagar_Paciente(Cadastro->Paciente().Id))
        accept();
}

void TfrmMarcarConsulta::ProcurarCEP(const QString& cep) {
    const TEnderecoCEP endereco = ConsultarCEP(cep);
    QLineEdit* edit = Cadastro->edtCadastroEndereco;
    // An address typed by hand stays when the service fails.
    if (!endereco.respondeu)
        return;
    // Once the service replied, the box is cleared even when the code is not found, so an unknown
    // code leaves it empty.
    edit->clear();
    if (!endereco.encontrado)
        return;
    edit->setText(EnderecoDoCadastro(endereco));
    edit->setFocus();
    // The cursor is placed where the house number is to be typed.
    edit->setCursorPosition(PosicaoDoNumero(endereco));
}

QString TfrmMarcarConsulta::EnderecoDoCadastro(const TEnderecoCEP& endereco) {
    return ::EnderecoDoCadastro(endereco);
}

// For example, a logradouro "Rua A" of 5 characters gives 9, just after "Rua A, n.".
int TfrmMarcarConsulta::PosicaoDoNumero(const TEnderecoCEP& endereco) {
    // Right after ", n.", counted in characters.
    return int(endereco.logradouro.size()) + 4;
}
