// The patient search page of the booking dialog.
#include "views/consultas/frmmarcarconsulta.h"

#include "platform/memtable/memorytablemodel.h"
#include "views/pacientes/pacientecontroller.h"

#include <QBrush>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QColor Verde(0x2e, 0x7d, 0x32);

QPushButton* botao(const QString& texto, const char* nome, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

// "Selecionar" in bold white on green.
QVariant celulaVerde(const TRecordView&, int role) {
    switch (role) {
    case Qt::BackgroundRole:
        return QBrush(Verde);
    case Qt::ForegroundRole:
        return QBrush(Qt::white);
    case Qt::FontRole: {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    default:
        return {};
    }
}

// "Editar" waits for the booking's patient register: shown, greyed, no action.
QVariant celulaDesligada(const TRecordView&, int role) {
    if (role == Qt::ForegroundRole)
        return QBrush(Qt::gray);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

} // namespace

QWidget* TfrmMarcarConsulta::CriarPaginaDePesquisa() {
    tabPesquisarPaciente = new QWidget(this);
    tabPesquisarPaciente->setObjectName("tabPesquisarPaciente");
    auto* layout = new QVBoxLayout(tabPesquisarPaciente);

    auto* procura = new QHBoxLayout;
    edtProcurarPaciente = new QLineEdit(tabPesquisarPaciente);
    edtProcurarPaciente->setObjectName("edtProcurarPaciente");
    BitBtn6 = botao("Procurar", "BitBtn6", tabPesquisarPaciente);
    btnMarcarSemCadastrar =
        botao("Marcar sem cadastrar", "btnMarcarSemCadastrar", tabPesquisarPaciente);
    // New patients are registered from the booking once its patient register is there.
    btnNovoPaciente = botao("Novo paciente", "btnNovoPaciente", tabPesquisarPaciente);
    btnNovoPaciente->setEnabled(false);
    procura->addWidget(new QLabel("Procurar", tabPesquisarPaciente));
    procura->addWidget(edtProcurarPaciente, 1);
    procura->addWidget(BitBtn6);
    procura->addSpacing(24);
    procura->addWidget(btnMarcarSemCadastrar);
    procura->addWidget(btnNovoPaciente);
    layout->addLayout(procura);

    mListaPacientes = new TMemoryTable({{"id", TFieldType::Integer},
                                        {"id_paciente", TFieldType::Integer},
                                        {"paciente_nome", TFieldType::Text, "nome"},
                                        {"telefone_celular", TFieldType::Text},
                                        {"selecionar", TFieldType::Text},
                                        {"editar", TFieldType::Text}},
                                       this);
    mListaPacientes->setObjectName("mListaPacientes");
    gridListaPacientes = new QTableView(tabPesquisarPaciente);
    gridListaPacientes->setObjectName("gridListaPacientes");
    gridListaPacientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridListaPacientes->setSelectionMode(QAbstractItemView::SingleSelection);
    gridListaPacientes->verticalHeader()->hide();
    auto* modelo = new TMemoryTableModel(
        mListaPacientes,
        {TGridColumn::data("id_paciente", "Prontuário").setWidth(100),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(520),
         TGridColumn::data("telefone_celular", "Telefone").setWidth(160),
         TGridColumn::action("selecionar", "", [this] { SelecionarPaciente(); })
             .setWidth(110)
             .setRoleData(celulaVerde),
         TGridColumn::data("editar", "").setWidth(90).setRoleData(celulaDesligada)},
        this);
    modelo->attach(gridListaPacientes);
    layout->addWidget(gridListaPacientes, 1);

    connect(BitBtn6, &QPushButton::clicked, this, &TfrmMarcarConsulta::BitBtn6Click);
    connect(btnMarcarSemCadastrar, &QPushButton::clicked, this,
            &TfrmMarcarConsulta::btnMarcarSemCadastrarClick);
    return tabPesquisarPaciente;
}

void TfrmMarcarConsulta::Procurar_paciente() {
    pgControl->setCurrentWidget(tabPesquisarPaciente);
    btnProcurar->hide();
    pnlSituacaoAtendimento->hide();
    btnSalvarEAgendar->hide();
    btnApagar->hide();
}

void TfrmMarcarConsulta::btnTrocarPacienteClick() {
    edtProcurarPaciente->setText(edtNome->text());
    Procurar_paciente();
}

void TfrmMarcarConsulta::BitBtn6Click() {
    Get_ListaPacientes(edtProcurarPaciente->text());
}

void TfrmMarcarConsulta::Get_ListaPacientes(const QString& lNome) {
    const QByteArray lista = TPacienteController().Get_ListaPacientes(lNome);
    if (!lista.isEmpty())
        Carregar_Pacientes_DataSet(lista);
}

void TfrmMarcarConsulta::Carregar_Pacientes_DataSet(const QByteArray& body) {
    {
        // The grid is reset once, by the load.
        const QSignalBlocker semTela(mListaPacientes);
        mListaPacientes->emptyTable();
    }
    mListaPacientes->appendJson(body, [this](const QJsonObject&) {
        mListaPacientes->field("selecionar").setValue("Selecionar");
        mListaPacientes->field("editar").setValue("Editar");
    });
    mListaPacientes->first();
}

void TfrmMarcarConsulta::SelecionarPaciente() {
    agendamento.paciente_id = mListaPacientes->field("id").asInteger();
    agendamento.paciente_nome = mListaPacientes->field("paciente_nome").asString();
    agendamento.telefone = mListaPacientes->field("telefone_celular").asString();
    agendamento.situacao_atendimento = "Marcado";
    Exibir_Agendamento();
}
