#include "views/pacientes/paginapacientes.h"

#include "componentes/colunasnalargura.h"
#include "componentes/dica.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/fusohorario.h"
#include "platform/memtable/fieldtype.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/agendamentos/agendamento.h"
#include "views/exames/paineisdeexames.h"
#include "views/exames/painelaviso.h"
#include "views/pacientes/frmalterarnomepaciente.h"
#include "views/pacientes/frmcadastropaciente.h"
#include "views/pacientes/paciente.h"
#include "views/pacientes/pacientecontroller.h"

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

// Appointments older than this no longer offer the rename.
constexpr int DiasParaRenomear = 90;

QVariant centrada(const TRecordView&, int role) {
    return role == Qt::TextAlignmentRole ? QVariant(int(Qt::AlignCenter)) : QVariant();
}

TGridColumn acao(const QString& campo, const QString& titulo, std::function<void()> onClick) {
    // Wide enough for the longest title, "Ver agendamentos", in the window's font.
    return TGridColumn::action(campo, titulo, std::move(onClick))
        .setWidth(150)
        .setRoleData(centrada);
}

// A time stamp as the back end writes it, in the clinic's zone (whatever zone the reply used),
// read to the minute.
QDateTime MinutoEscrito(const QString& texto) {
    const QDateTime momento = memtable::coerce(texto, TFieldType::DateTime).toDateTime();
    return momento.addSecs(-momento.time().second()).addMSecs(-momento.time().msec());
}

} // namespace

TPaginaPacientes::TPaginaPacientes(const TPacienteController& controller, TPaineisDeExames& exames,
                                   QWidget* parent)
    : QWidget(parent), m_controller(controller), m_exames(exames) {
    setObjectName("tabPacientes");
    auto* layout = new QVBoxLayout(this);

    auto* cabecalho = new QHBoxLayout;
    edtPacientesProcurar = NovaCaixa(this, "edtPacientesProcurar");
    btnProcurarPaciente = new QPushButton(QIcon::fromTheme("edit-find"), {}, this);
    btnProcurarPaciente->setObjectName("btnProcurarPaciente");
    Dica(btnProcurarPaciente, "Procurar");
    // Without an icon theme (Windows has none) the picture would be blank: the word stands in.
    if (btnProcurarPaciente->icon().isNull())
        btnProcurarPaciente->setText("Procurar");
    btnNovoPAciente = NovoBotao(this, "btnNovoPAciente", "Novo paciente");
    cabecalho->addWidget(NovoRotulo(this, nullptr, "Procurar"));
    cabecalho->addWidget(edtPacientesProcurar, 1);
    cabecalho->addWidget(btnProcurarPaciente);
    cabecalho->addWidget(btnNovoPAciente);
    layout->addLayout(cabecalho);

    pageControlPacientes = Novo<QTabWidget>(this, "pageControlPacientes");
    tabListaPacientes = NovoPainel(pageControlPacientes, "tabListaPacientes");
    tabListaAgendamentos = NovoPainel(pageControlPacientes, "tabListaAgendamentos");
    tabJuntarProntuario = NovoPainel(pageControlPacientes, "tabJuntarProntuario");
    tabVerExames = NovoPainel(pageControlPacientes, "tabVerExames");
    pageControlPacientes->addTab(tabListaPacientes, "Lista de pacientes");
    pageControlPacientes->addTab(tabListaAgendamentos, "Agendamentos");
    pageControlPacientes->addTab(tabJuntarProntuario, "Juntar prontuário");
    pageControlPacientes->addTab(tabVerExames, "Exames");
    layout->addWidget(pageControlPacientes, 1);

    mListaPacientes = NovaListaDePacientes(this);
    gridListaPacientes = NovaGrade(
        tabListaPacientes, "gridListaPacientes", mListaPacientes,
        {TGridColumn::data("id", "Prontuário").setWidth(110).setFooter(TFooter::Count),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(300).setPeso(3),
         TGridColumn::data("telefone_celular", "Telefone").setWidth(150),
         acao("ver_agendamentos", "Ver agendamentos", [this] { Abrir_Tab_ListaAgendamentos(); }),
         acao("ver_cadastro", "Ver cadastro", [this] { VerCadastro(); }),
         acao("juntar_prontuario", "Juntar prontuário",
              [this] { pageControlPacientes->setCurrentWidget(tabJuntarProntuario); }),
         acao("ver_exames", "Ver exames", [this] { Abrir_Tab_VerExames(); })});
    // Every action whole and in view; the name takes what is left.
    new TColunasNaLargura(gridListaPacientes);
    (new QVBoxLayout(tabListaPacientes))->addWidget(gridListaPacientes);

    mPacientesListaAgendamentos = NovaListaDeAgendamentosDoPaciente(this);
    // "Ver prontuário" and "Óculos" carry no action on this page.
    gridPacientesListaAgendamentos = NovaGrade(
        tabListaAgendamentos, "gridPacientesListaAgendamentos", mPacientesListaAgendamentos,
        {TGridColumn::data("data", "Data").setWidth(130).setFooter(TFooter::Count),
         TGridColumn::data("paciente_nome", "Paciente").setWidth(300).setPeso(3),
         TGridColumn::data("plano_de_saude_nome", "Plano de saúde").setWidth(180).setPeso(2),
         TGridColumn::data("situacao_atendimento", "Atendimento").setWidth(110),
         TGridColumn::data("deletado", "Apagada").setWidth(130),
         acao("ver_prontuario", "Ver prontuário", {}), acao("prescricao_oculos", "Óculos", {}),
         acao("medicamentos", "Medicamentos",
              [this] { AbrirPrescricao(&TfrmPrescricao::AbrirReceitasPorPaciente); }),
         acao("pedir_exames", "Exames",
              [this] { AbrirPrescricao(&TfrmPrescricao::AbrirExamesPorPaciente); }),
         acao("atestados", "Atestados",
              [this] { AbrirPrescricao(&TfrmPrescricao::AbrirAtestadosPorPaciente); }),
         acao("laudos", "Laudos",
              [this] { AbrirPrescricao(&TfrmPrescricao::AbrirLaudosPorPaciente); }),
         acao("alterar_nome_paciente", {}, [this] { AlterarNome(); })});
    // The date with its time, the situation and every action ("Alterar nome" last) whole; the
    // names share what is left.
    new TColunasNaLargura(gridPacientesListaAgendamentos);
    (new QVBoxLayout(tabListaAgendamentos))->addWidget(gridPacientesListaAgendamentos);

    CriarPaginaExames();
    EsconderDetalhes();

    connect(btnProcurarPaciente, &QPushButton::clicked, this,
            &TPaginaPacientes::btnProcurarPacienteClick);
    connect(edtPacientesProcurar, &QLineEdit::returnPressed, this,
            &TPaginaPacientes::btnProcurarPacienteClick);
    connect(btnNovoPAciente, &QPushButton::clicked, this, &TPaginaPacientes::btnNovoPAcienteClick);
    connect(pageControlPacientes, &QTabWidget::tabBarClicked, this,
            &TPaginaPacientes::pageControlPacientesChange);
}

void TPaginaPacientes::Carregar_PacienteListaAgendamentos(TMemoryTable& tabela,
                                                          const QByteArray& json,
                                                          const QDate& hoje) {
    const QDateTime limite = fusohorario::MeiaNoite(hoje.addDays(-DiasParaRenomear));
    tabela.appendJson(json, [&tabela, &limite](const QJsonObject& linha) {
        const QString date = linha.value("date").toString();
        if (!date.isEmpty()) {
            const QDateTime data(
                QDate::fromString(date, Qt::ISODate),
                QTime::fromString(linha.value("horario").toString().left(5), "HH:mm"),
                fusohorario::Zona());
            tabela.field("data").setValue(data);
            if (data > limite)
                tabela.field("alterar_nome_paciente").setValue("Alterar nome");
        }
        const QString apagada = linha.value("deleted_at").toString();
        if (!apagada.isEmpty()) {
            tabela.field("deletado").setValue(MinutoEscrito(apagada));
            return;
        }
        // A deleted appointment offers no documents.
        tabela.field("ver_prontuario").setValue("Ver prontuário");
        tabela.field("pedir_exames").setValue("Exames");
        tabela.field("medicamentos").setValue("Medicamentos");
        tabela.field("atestados").setValue("Atestados");
        tabela.field("laudos").setValue("Laudos");
        tabela.field("prescricao_oculos").setValue("Óculos");
    });
    tabela.sortOnFields(QStringList{"data"}, true);
    tabela.first();
}

void TPaginaPacientes::btnProcurarPacienteClick() {
    EsconderDetalhes();
    Carregar_ListaPacientes_DataSet(m_controller.Get_ListaPacientes(edtPacientesProcurar->text()));
}

void TPaginaPacientes::Carregar_ListaPacientes_DataSet(const QByteArray& json) {
    // A skipped or failed search gives no text: the list is only emptied.
    if (json.isEmpty()) {
        mListaPacientes->emptyTable();
    } else {
        {
            // The grid is reset once, by the load.
            const QSignalBlocker semTela(mListaPacientes);
            mListaPacientes->emptyTable();
        }
        mListaPacientes->appendJson(json, [this](const QJsonObject&) {
            mListaPacientes->field("ver_agendamentos").setValue("Ver agendamentos");
            mListaPacientes->field("ver_cadastro").setValue("Ver cadastro");
            mListaPacientes->field("juntar_prontuario").setValue("Juntar prontuário");
            mListaPacientes->field("ver_exames").setValue("Ver exames");
        });
        mListaPacientes->first();
    }
    pageControlPacientes->setCurrentWidget(tabListaPacientes);
}

void TPaginaPacientes::btnNovoPAcienteClick() {
    TfrmCadastroPaciente::Abrir(window(), 0);
}

void TPaginaPacientes::VerCadastro() {
    TfrmCadastroPaciente::Abrir(window(), mListaPacientes->field("id").asInteger());
    // Saved or not: the list shows the register as it now is.
    btnProcurarPacienteClick();
}

void TPaginaPacientes::Abrir_Tab_ListaAgendamentos() {
    Get_PacientesListaAgendamentos(mListaPacientes->field("id").asInteger());
    pageControlPacientes->setTabVisible(pageControlPacientes->indexOf(tabListaAgendamentos), true);
    pageControlPacientes->setTabVisible(pageControlPacientes->indexOf(tabVerExames), true);
    pageControlPacientes->setCurrentWidget(tabListaAgendamentos);
}

void TPaginaPacientes::Get_PacientesListaAgendamentos(qint64 pacienteId) {
    const RestResponse r = Ler("agendamentos?select=*,plano_de_saude_tabelas(plano_de_saude(nome))"
                               "&paciente_id=eq." +
                               QString::number(pacienteId));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    {
        const QSignalBlocker semTela(mPacientesListaAgendamentos);
        mPacientesListaAgendamentos->emptyTable();
    }
    Carregar_PacienteListaAgendamentos(*mPacientesListaAgendamentos, r.body, relogio::Hoje());
}

void TPaginaPacientes::AlterarNome() {
    TRenomeacao renomeacao;
    renomeacao.pacienteId = mPacientesListaAgendamentos->field("paciente_id").asInteger();
    renomeacao.pacienteNome = mPacientesListaAgendamentos->field("paciente_nome").asString();
    renomeacao.agendamentoId = mPacientesListaAgendamentos->field("id").asInteger();
    renomeacao.agendamentoVersao = mPacientesListaAgendamentos->field("versao").asInteger();
    if (mListaPacientes->locate("id", renomeacao.pacienteId))
        renomeacao.pacienteVersao = mListaPacientes->field("versao").asInteger();
    if (!TfrmAlterarNomePaciente::Abrir(window(), renomeacao))
        return;
    // Both lists show the new name: the search runs again and the appointments are read again.
    Carregar_ListaPacientes_DataSet(m_controller.Get_ListaPacientes(edtPacientesProcurar->text()));
    mListaPacientes->locate("id", renomeacao.pacienteId);
    Get_PacientesListaAgendamentos(renomeacao.pacienteId);
    pageControlPacientes->setCurrentWidget(tabListaAgendamentos);
}

void TPaginaPacientes::CriarPaginaExames() {
    Button9 = NovoBotao(tabVerExames, "Button9", "Inserir arquivos");
    Button10 = NovoBotao(tabVerExames, "Button10", "Abrir todos os exames");
    lblPacienteId = NovoRotulo(tabVerExames, "lblPacienteId");
    lblPacienteNome = NovoRotulo(tabVerExames, "lblPacienteNome");
    QFont negrito = lblPacienteNome->font();
    negrito.setBold(true);
    lblPacienteNome->setFont(negrito);
    pnlUpload = new TPainelAviso("pnlUpload", {}, tabVerExames);

    auto* cabecalho = new QHBoxLayout;
    cabecalho->addWidget(Button9);
    cabecalho->addSpacing(24);
    cabecalho->addWidget(NovoRotulo(tabVerExames, nullptr, "Prontuário"));
    cabecalho->addWidget(lblPacienteId);
    cabecalho->addSpacing(12);
    cabecalho->addWidget(lblPacienteNome);
    cabecalho->addStretch();
    cabecalho->addWidget(Button10);
    auto* layout = new QVBoxLayout(tabVerExames);
    layout->addLayout(cabecalho);
    layout->addWidget(m_exames.CriarGrid("gridExames", lblPacienteId, tabVerExames), 1);
    connect(Button9, &QPushButton::clicked, this,
            [this] { m_exames.InserirArquivos(lblPacienteId, pnlUpload); });
    connect(Button10, &QPushButton::clicked, this,
            [this] { m_exames.AbrirTodosOsExames(pnlUpload); });
}

void TPaginaPacientes::Abrir_Tab_VerExames() {
    const qint64 id = mListaPacientes->field("id").asInteger();
    lblPacienteId->setText(QString::number(id));
    lblPacienteNome->setText(mListaPacientes->field("paciente_nome").asString());
    // Files go to the folder of the patient the label shows; without one, nowhere.
    Button9->setEnabled(TPaineisDeExames::PacienteDoRotulo(lblPacienteId) > 0);
    m_exames.Get_Exames(id);
    pageControlPacientes->setTabVisible(pageControlPacientes->indexOf(tabListaAgendamentos), true);
    pageControlPacientes->setTabVisible(pageControlPacientes->indexOf(tabVerExames), true);
    pageControlPacientes->setCurrentWidget(tabVerExames);
    m_exames.GerarListaDeExames();
}

void TPaginaPacientes::AbrirPrescricao(TfrmPrescricao::Abertura abertura) {
    const TPrescricaoPaciente paciente{
        mPacientesListaAgendamentos->field("paciente_id").asInteger(),
        mPacientesListaAgendamentos->field("paciente_nome").asString()};
    // No consultation of its own: whatever a record window named before must not be taken for
    // this patient's. New pages show today's date.
    const TPrescricaoProntuario semConsulta{0, fusohorario::MeiaNoite(relogio::Hoje())};
    TfrmPrescricao::Abrir(window(), paciente, semConsulta, abertura);
}

void TPaginaPacientes::pageControlPacientesChange(int index) {
    QWidget* escolhida = pageControlPacientes->widget(index);
    if (escolhida == tabListaPacientes)
        EsconderDetalhes();
    else if (escolhida == tabListaAgendamentos)
        Abrir_Tab_ListaAgendamentos();
    else if (escolhida == tabVerExames)
        Abrir_Tab_VerExames();
}

void TPaginaPacientes::EsconderDetalhes() {
    pageControlPacientes->setTabVisible(pageControlPacientes->indexOf(tabListaAgendamentos), false);
    pageControlPacientes->setTabVisible(pageControlPacientes->indexOf(tabVerExames), false);
}

void TPaginaPacientes::Limpar() {
    edtPacientesProcurar->clear();
    mListaPacientes->emptyTable();
    mPacientesListaAgendamentos->emptyTable();
    EsconderDetalhes();
    pageControlPacientes->setCurrentWidget(tabListaPacientes);
}
