#include "views/consultas/frmmarcarconsulta.h"

#include "componentes/cordotexto.h"
#include "componentes/dica.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/situacaoatendimento.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "views/consultas/horariosdocombo.h"
#include "views/pacientes/cadastropaciente.h"
#include "views/pacientes/semacentos.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString Fechado = QStringLiteral("Fechado");
const QString HorarioExtra = QStringLiteral("Horario extra");
const QString Marcado = QStringLiteral("Marcado");

// A phone shorter than "(00) 0000-0000" cannot be called back.
constexpr qsizetype TelefoneMinimo = 14;

// Where the patient's fields sit on their row, in pixels.
constexpr int EsquerdaDoNome = 132;
constexpr int LarguraDoNome = 410;
constexpr int EsquerdaDoTelefone = EsquerdaDoNome + LarguraDoNome + 8;
constexpr int LarguraDoTelefone = 150;

// Each situation button: its hint (shown as its caption too) and the text it stores.
struct TBotaoDeSituacao {
    QToolButton* TfrmMarcarConsulta::*botao;
    const char* nome;
    const char* dica;
    TSituacaoAtendimento situacao;
};

const TBotaoDeSituacao BotoesDeSituacao[] = {
    {&TfrmMarcarConsulta::btnMarcado, "btnMarcado", "Marcado", TSituacaoAtendimento::Marcado},
    {&TfrmMarcarConsulta::btnConfirmado, "btnConfirmado", "Confirmado",
     TSituacaoAtendimento::Confirmado},
    {&TfrmMarcarConsulta::btnRecepcao, "btnRecepcao", "Na recepção",
     TSituacaoAtendimento::Recepcao},
    {&TfrmMarcarConsulta::btnPreConsulta, "btnPreConsulta", "Pré consulta",
     TSituacaoAtendimento::PreConsulta},
    {&TfrmMarcarConsulta::btnEmConsulta, "btnEmConsulta", "Em consulta",
     TSituacaoAtendimento::EmConsulta},
    {&TfrmMarcarConsulta::btnExames, "btnExames", "Exames", TSituacaoAtendimento::Exames},
    {&TfrmMarcarConsulta::btnLiberado, "btnLiberado", "Liberado", TSituacaoAtendimento::Liberado},
    {&TfrmMarcarConsulta::btnCancelado, "btnCancelado", "Cancelado",
     TSituacaoAtendimento::Cancelado},
    {&TfrmMarcarConsulta::btnFechado, "btnFechado", "Horário fechado",
     TSituacaoAtendimento::Fechado},
    {&TfrmMarcarConsulta::btnHorarioExtra, "btnHorarioExtra", "Horário extra",
     TSituacaoAtendimento::HorarioExtra},
};

// The situation's colour, with dark or light text as it reads best; the pressed one framed.
QString estiloDaSituacao(TSituacaoAtendimento situacao) {
    const QColor fundo = CorDoTexto(CorDaSituacao(situacao));
    const QString texto = fundo.lightness() < 128 ? "white" : "black";
    return QString("QToolButton { background: %1; color: %2; border: 1px solid #9a9a9a;"
                   " padding: 4px 3px; }"
                   "QToolButton:checked { border: 3px solid #1b2a4e; font-weight: bold; }")
        .arg(fundo.name(), texto);
}

} // namespace

TfrmMarcarConsulta::TfrmMarcarConsulta(QWidget* parent) : QDialog(parent) {
    setObjectName("frmMarcarConsulta");
    setWindowTitle("Marcar consulta");
    TamanhoNaTela(this, 1200, 720);

    // Until the opening window loads the price tables at start-up, the first booking of the
    // run does.
    if (!dm::listaPlanosDeSaude)
        dm::DM->Get_PlanosDeSaude_DM();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriarCabecalho());
    pgControl = Novo<QTabWidget>(this, "pgControl");
    pgControl->tabBar()->hide();
    pgControl->addTab(CriarPaginaDePesquisa(), "Pesquisar paciente");
    pgControl->addTab(CriarPaginaDoAgendamento(), "Agendamento");
    pgControl->addTab(CriarPaginaDoCadastro(), "Cadastro");
    layout->addWidget(pgControl, 1);
    layout->addWidget(CriarRodape());

    cbPlanosDeSaude->addItem(QString());
    if (dm::listaPlanosDeSaude)
        cbPlanosDeSaude->addItems(dm::listaPlanosDeSaude->items());
    if (dm::ListaAgendamentosTipos)
        cbAgendamentosTipos->addItems(dm::ListaAgendamentosTipos->items());
}

QWidget* TfrmMarcarConsulta::CriarCabecalho() {
    pnlHeader = Novo<QFrame>(this, "pnlHeader");
    pnlHeader->setFrameShape(QFrame::StyledPanel);
    // The date, hour and professional on one row, the ten situations on the next: a doctor's
    // long name is cut before it pushes "Salvar" off the screen.
    auto* linhas = new QVBoxLayout(pnlHeader);
    auto* layout = new QHBoxLayout;
    linhas->addLayout(layout);
    lblTitulo = NovoRotulo(pnlHeader, "lblTitulo");
    lblTitulo->setText("Data");
    edtData = NovaCaixa(pnlHeader, "edtData");
    edtData->setReadOnly(true);
    edtData->setFixedWidth(90);
    cbHorario = NovaLista(pnlHeader, "cbHorario");
    cbHorario->setMinimumWidth(80);
    lblProfissional =
        NovoTextoGuardado(pnlHeader, "lblProfissional", TTextoGuardado::Forma::Reticencias);
    lblHorarioFechado = NovoRotulo(pnlHeader, "lblHorarioFechado");
    lblHorarioFechado->setText("Horário fechado");
    lblHorarioFechado->setStyleSheet("QLabel { color: #b71c1c; font-weight: bold; }");
    lblHorarioFechado->hide();
    layout->addWidget(lblTitulo);
    layout->addWidget(edtData);
    layout->addWidget(cbHorario);
    layout->addSpacing(12);
    layout->addWidget(lblProfissional);
    layout->addSpacing(12);
    layout->addWidget(lblHorarioFechado);
    layout->addStretch();

    pnlSituacaoAtendimento = NovoPainel(pnlHeader, "pnlSituacaoAtendimento");
    auto* situacoes = new QHBoxLayout(pnlSituacaoAtendimento);
    situacoes->setContentsMargins(0, 0, 0, 0);
    situacoes->setSpacing(2);
    m_situacoes = new QButtonGroup(this);
    for (const TBotaoDeSituacao& b : BotoesDeSituacao) {
        auto* botao = Novo<QToolButton>(pnlSituacaoAtendimento, b.nome);
        botao->setText(QString::fromUtf8(b.dica));
        Dica(botao, QString::fromUtf8(b.dica));
        botao->setCheckable(true);
        botao->setStyleSheet(estiloDaSituacao(b.situacao));
        m_situacoes->addButton(botao);
        situacoes->addWidget(botao);
        this->*b.botao = botao;
    }
    situacoes->addStretch();
    btnMarcado->setChecked(true);
    linhas->addWidget(pnlSituacaoAtendimento);

    connect(cbHorario, &QComboBox::activated, this, &TfrmMarcarConsulta::cbHorarioChange);
    connect(m_situacoes, &QButtonGroup::buttonClicked, this,
            &TfrmMarcarConsulta::HandleSituacaoAtendimento);
    return pnlHeader;
}

QWidget* TfrmMarcarConsulta::CriarPaginaDoAgendamento() {
    tabExibirAgendamento = NovoPainel(this, "tabExibirAgendamento");
    auto* layout = new QVBoxLayout(tabExibirAgendamento);

    // The patient's row is placed by hand: its fields move with the kind of patient.
    m_linhaDoPaciente = new QWidget(tabExibirAgendamento);
    edtPacienteId = NovaCaixa(m_linhaDoPaciente, "edtPacienteId");
    edtPacienteId->setReadOnly(true);
    lblNomePaciente = NovoRotulo(m_linhaDoPaciente, "lblNomePaciente");
    lblNomePaciente->setText("Nome");
    edtNome = NovaCaixa(m_linhaDoPaciente, "edtNome");
    edtTelefone = NovaCaixa(m_linhaDoPaciente, "edtTelefone");
    edtTelefone->setPlaceholderText("(00) 00000-0000");
    UsarMascaraTelefone(edtTelefone);
    btnTrocarPaciente = NovoBotao(m_linhaDoPaciente, "btnTrocarPaciente", "Procurar");
    btnEditarPaciente = NovoBotao(m_linhaDoPaciente, "btnEditarPaciente", "Editar");
    btnListaDeEspera = NovoBotao(m_linhaDoPaciente, "btnListaDeEspera", "Lista de espera");
    btnListaDeEspera->setEnabled(false);
    m_linhaDoPaciente->setFixedHeight(edtNome->sizeHint().height() + 8);
    layout->addWidget(m_linhaDoPaciente);

    auto* listas = new QHBoxLayout;
    cbPlanosDeSaude = NovaLista(tabExibirAgendamento, "cbPlanosDeSaude");
    cbPlanosDeSaude->setMinimumWidth(320);
    cbAgendamentosTipos = NovaLista(tabExibirAgendamento, "cbAgendamentosTipos");
    cbAgendamentosTipos->setMinimumWidth(260);
    listas->addWidget(NovoRotulo(tabExibirAgendamento, nullptr, "Plana de saúde"));
    listas->addWidget(cbPlanosDeSaude);
    listas->addSpacing(16);
    listas->addWidget(NovoRotulo(tabExibirAgendamento, nullptr, "Tipo de agendamento"));
    listas->addWidget(cbAgendamentosTipos);
    listas->addStretch();
    layout->addLayout(listas);
    layout->addWidget(CriarDadosDoAtendimento());

    layout->addWidget(NovoRotulo(tabExibirAgendamento, nullptr, "Mais informações"));
    mmMaisInformacoes = Novo<QPlainTextEdit>(tabExibirAgendamento, "mmMaisInformacoes");
    mmMaisInformacoes->setMaximumHeight(140);
    layout->addWidget(mmMaisInformacoes);
    layout->addWidget(CriarProcedimentos(), 1);

    // What the user types goes into the record at once; filling the page from the record
    // writes nothing back.
    connect(edtNome, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!m_exibindo)
            agendamento.paciente_nome = texto;
    });
    connect(edtTelefone, &QLineEdit::textChanged, this, [this](const QString& texto) {
        if (!m_exibindo)
            agendamento.telefone = texto;
    });
    connect(mmMaisInformacoes, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_exibindo)
            agendamento.mais_informacoes =
                NotasParaGravar(mmMaisInformacoes->toPlainText().split(u'\n'));
    });
    connect(cbPlanosDeSaude, &QComboBox::activated, this,
            &TfrmMarcarConsulta::cbPlanosDeSaudeChange);
    connect(cbAgendamentosTipos, &QComboBox::activated, this,
            &TfrmMarcarConsulta::EscolherAgendamentosTipos);
    connect(btnTrocarPaciente, &QPushButton::clicked, this,
            &TfrmMarcarConsulta::btnTrocarPacienteClick);
    connect(btnEditarPaciente, &QPushButton::clicked, this,
            [this] { Editar_Paciente(agendamento.paciente_id); });
    return tabExibirAgendamento;
}

QWidget* TfrmMarcarConsulta::CriarRodape() {
    pnlRodape = NovoPainel(this, "pnlRodape");
    auto* layout = new QHBoxLayout(pnlRodape);
    btnProcurar = NovoBotao(pnlRodape, "btnProcurar", "Procurar");
    btnProcurar->hide();
    btnVoltar = NovoBotao(pnlRodape, "btnVoltar", "Voltar");
    btnVoltar->hide();
    btnSalvarEAgendar = NovoBotao(pnlRodape, "btnSalvarEAgendar", "Salvar e agendar");
    btnApagar = NovoBotao(pnlRodape, "btnApagar", "Apagar");
    btnFechar = NovoBotao(pnlRodape, "btnFechar", "Fechar");
    layout->addWidget(btnProcurar);
    layout->addWidget(btnVoltar);
    layout->addStretch();
    layout->addWidget(btnSalvarEAgendar);
    layout->addWidget(btnApagar);
    layout->addWidget(btnFechar);
    connect(btnSalvarEAgendar, &QPushButton::clicked, this,
            &TfrmMarcarConsulta::btnSalvarEAgendarClick);
    connect(btnApagar, &QPushButton::clicked, this, &TfrmMarcarConsulta::btnApagarClick);
    // The booking's boxes, lists and time, and the register page's patient, each against
    // what was loaded: typing not saved is dropped only when the user says so. What is typed
    // into the search is no data.
    PerguntarAoFechar(this, btnFechar, [this] {
        return m_texto.Alterado(this, {tabPesquisarPaciente, tabCadastroPaciente}) ||
               Cadastro->Alterado();
    });
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmMarcarConsulta::Procurar_paciente);
    connect(btnVoltar, &QPushButton::clicked, this,
            &TfrmMarcarConsulta::MostrarPaginaDoAgendamento);
    return pnlRodape;
}

void TfrmMarcarConsulta::PosicionarCamposDoPaciente() {
    const int altura = edtNome->sizeHint().height();
    const bool cadastrado = agendamento.paciente_id >= 1;
    edtPacienteId->setGeometry(8, 4, EsquerdaDoNome - 16, altura);
    edtPacienteId->setVisible(cadastrado);
    lblNomePaciente->setGeometry(8, 4, lblNomePaciente->sizeHint().width(), altura);
    lblNomePaciente->setVisible(!cadastrado);
    const int esquerda = cadastrado ? EsquerdaDoNome : lblNomePaciente->geometry().right() + 8;
    edtNome->setGeometry(esquerda, 4, EsquerdaDoTelefone - 8 - esquerda, altura);
    edtTelefone->setGeometry(EsquerdaDoTelefone, 4, LarguraDoTelefone, altura);
    int x = EsquerdaDoTelefone + LarguraDoTelefone + 8;
    for (QPushButton* b : {btnTrocarPaciente, btnEditarPaciente, btnListaDeEspera}) {
        if (b->isHidden())
            continue;
        const int largura = b->sizeHint().width();
        b->setGeometry(x, 4, largura, altura);
        x += largura + 8;
    }
}

bool TfrmMarcarConsulta::Abrir(QWidget* owner, const TAberturaAgendamento& abertura) {
    TfrmMarcarConsulta frm(owner);
    frm.InserirHorariosNoComboBox(abertura.horariosTodos, abertura.horariosOcupados,
                                  abertura.horario, abertura.horariosFechados);
    frm.lblProfissional->setText(abertura.profissional);
    // A free slot that the agenda's hours close: booking it is the user's choice, told here.
    frm.lblHorarioFechado->setVisible(
        abertura.agendamentoId == 0 &&
        abertura.horariosFechados.contains(abertura.horario.toString("HH:mm")));
    if (!frm.Abrir_Agendamento(abertura.agendamentoId, abertura.agendaId, abertura.userID,
                               abertura.data, abertura.horario))
        return true;
    frm.exec();
    return true;
}

void TfrmMarcarConsulta::InserirHorariosNoComboBox(const QStringList& horariosTodos,
                                                   const QStringList& horariosOcupados,
                                                   const QTime& horario,
                                                   const QStringList& horariosFechados) {
    m_horariosTodos = horariosTodos;
    m_horariosOcupados = horariosOcupados;
    m_horariosFechados = horariosFechados;
    cbHorario->clear();
    cbHorario->addItems(
        HorariosDoCombo(horariosTodos, horariosOcupados, horario, horariosFechados));
}

void TfrmMarcarConsulta::MostrarDataEHorarioGravados(const QTime& horarioLido) {
    // The time lists are those of the board's day: there the time this window read is free now,
    // and the stored one is the booking's. Of another day only the stored time is known.
    QStringList ocupados = m_horariosOcupados;
    ocupados.removeAll(horarioLido.toString("HH:mm:ss"));
    const bool mesmoDia = agendamento.date == m_diaDosHorarios;
    cbHorario->clear();
    cbHorario->addItems(mesmoDia ? HorariosDoCombo(m_horariosTodos, ocupados, agendamento.horario,
                                                   m_horariosFechados)
                                 : HorariosDoCombo({}, {}, agendamento.horario));
    edtData->setText(agendamento.date.toString("dd/MM/yyyy"));
    cbHorario->setCurrentIndex(cbHorario->findText(agendamento.horario.toString("HH:mm")));
}

bool TfrmMarcarConsulta::Abrir_Agendamento(int agendamentoId, qint64 agendaId,
                                           const QString& userID, const QDate& data,
                                           const QTime& horario) {
    m_diaDosHorarios = data;
    agendamento.date = data;
    agendamento.horario = horario;
    agendamento.agenda_id = agendaId;
    agendamento.user_id = userID;
    edtData->setText(data.toString("dd/MM/yyyy"));
    cbHorario->setCurrentIndex(cbHorario->findText(horario.toString("HH:mm")));
    if (agendamentoId > 0) {
        if (!Get_Agendamento(agendamentoId))
            return false;
        Exibir_Agendamento();
        Get_AgendamentosAutorizacoes();
        Carregado();
        return true;
    }
    agendamento.id = 0;
    m_texto.Guardar(this);
    Procurar_paciente();
    return true;
}

bool TfrmMarcarConsulta::Get_Agendamento(qint64 agendamentoId) {
    const RestResponse r = Ler("agendamentos?id=eq." + QString::number(agendamentoId) +
                               "&select=*,agendas(id,profissional_nome)");
    const bool lido = r.status == 200 && Carregar_Agendamento_Record(r.body);
    GetRestError("get", r.status, QString::fromUtf8(r.body));
    return lido;
}

bool TfrmMarcarConsulta::Carregar_Agendamento_Record(const QByteArray& body) {
    const QJsonArray linhas = JsonParseArray(body);
    for (const QJsonValue linha : linhas)
        CarregarAgendamento(agendamento, linha.toObject());
    return !linhas.isEmpty();
}

void TfrmMarcarConsulta::Exibir_Agendamento() {
    const QScopedValueRollback exibindo(m_exibindo, true);
    edtPacienteId->setText(QString::number(agendamento.paciente_id));
    edtNome->setText(agendamento.paciente_nome);
    edtTelefone->setText(agendamento.telefone);
    btnTrocarPaciente->setVisible(agendamento.paciente_id < 1);

    int plano = -1;
    if (agendamento.plano_saude_tabela_id >= 1 &&
        dm::DM->mPlanosDeSaude->locate("plano_de_saude_tabelas_id",
                                       agendamento.plano_saude_tabela_id)) {
        // A table closed since is no choice, but the appointment that holds it still shows it.
        const QString texto = dm::DM->mPlanosDeSaude->field("PlanoETabela").asString();
        if (cbPlanosDeSaude->findText(texto) < 0)
            cbPlanosDeSaude->addItem(texto);
        plano = cbPlanosDeSaude->findText(texto);
    }
    cbPlanosDeSaude->setCurrentIndex(plano);
    AbrirProcedimentosAposEscolhaDoPlanoDeSaude();
    ExibirDadosDoAtendimento();

    mmMaisInformacoes->setPlainText(LinhasDasNotas(agendamento.mais_informacoes).join(u'\n'));

    btnEditarPaciente->setVisible(agendamento.paciente_id >= 1);
    PosicionarCamposDoPaciente();

    QAbstractButton* situacao = btnMarcado;
    for (const TBotaoDeSituacao& b : BotoesDeSituacao) {
        if (TextoDaSituacao(b.situacao) == agendamento.situacao_atendimento)
            situacao = this->*b.botao;
    }
    if (situacao == btnMarcado)
        agendamento.situacao_atendimento = Marcado;
    situacao->setChecked(true);
    AtualizarEdicaoDoPaciente();

    // The first, empty type is the one of a booking without a type.
    int tipo = 0;
    if (agendamento.agendamento_tipo >= 1 &&
        dm::DM->mAgendamentosTipos->locate("id", agendamento.agendamento_tipo))
        tipo = cbAgendamentosTipos->findText(
            dm::DM->mAgendamentosTipos->field("descricao").asString());
    cbAgendamentosTipos->setCurrentIndex(tipo);
    m_agendamentoExibido = true;
    MostrarPaginaDoAgendamento();
}

void TfrmMarcarConsulta::MostrarPaginaDoAgendamento() {
    btnProcurar->hide();
    btnVoltar->hide();
    pnlSituacaoAtendimento->show();
    btnSalvarEAgendar->show();
    btnApagar->show();
    pgControl->setCurrentWidget(tabExibirAgendamento);
}

void TfrmMarcarConsulta::AtualizarEdicaoDoPaciente() {
    // A closed slot carries no patient to type; a registered patient's name comes from the
    // register. The phone follows the situation shown.
    const bool fechado = agendamento.situacao_atendimento == Fechado;
    edtNome->setReadOnly(fechado || agendamento.paciente_id >= 1);
    edtTelefone->setReadOnly(fechado);
    // A name only read shows its start, as a read-only box of the kit does.
    for (QLineEdit* caixa : {edtNome, edtTelefone})
        if (caixa->isReadOnly())
            caixa->setCursorPosition(0);
}

void TfrmMarcarConsulta::cbHorarioChange() {
    agendamento.horario = QTime::fromString(cbHorario->currentText() + ":00", "HH:mm:ss");
}

void TfrmMarcarConsulta::cbPlanosDeSaudeChange() {
    // The empty item takes the price table off the booking.
    agendamento.plano_saude_tabela_id = 0;
    AbrirProcedimentosAposEscolhaDoPlanoDeSaude();
}

void TfrmMarcarConsulta::EscolherAgendamentosTipos() {
    // The empty item writes no type, whatever row the type list stands on.
    agendamento.agendamento_tipo = 0;
    const QString texto = cbAgendamentosTipos->currentText();
    if (!texto.isEmpty() && dm::DM->mAgendamentosTipos->locate("descricao", texto))
        agendamento.agendamento_tipo = dm::DM->mAgendamentosTipos->field("id").asInteger();
}

void TfrmMarcarConsulta::HandleSituacaoAtendimento(QAbstractButton* botao) {
    for (const TBotaoDeSituacao& b : BotoesDeSituacao) {
        if (this->*b.botao == botao)
            agendamento.situacao_atendimento = TextoDaSituacao(b.situacao);
    }
    if (agendamento.situacao_atendimento == Fechado &&
        (agendamento.paciente_id < 1 || Dialogs::Question("Deseja cancelar o agendamento de " +
                                                          agendamento.paciente_nome + "?"))) {
        agendamento.paciente_id = 0;
        agendamento.paciente_nome = Fechado;
        agendamento.telefone.clear();
        const QScopedValueRollback exibindo(m_exibindo, true);
        edtNome->setText(Fechado);
        edtTelefone->clear();
    }
    AtualizarEdicaoDoPaciente();
}

void TfrmMarcarConsulta::btnSalvarEAgendarClick() {
    if (pgControl->currentWidget() == tabCadastroPaciente)
        SalvarPacienteNoAgendamento();
    else
        Salvar_Agendamento(true);
}

void TfrmMarcarConsulta::Salvar_Agendamento(bool fechar) {
    const QString& situacao = agendamento.situacao_atendimento;
    // A name of blanks or invisible characters only is no name, nor a phone of blanks a phone.
    if (NomeSemLetra(edtNome->text()) && situacao != HorarioExtra) {
        Dialogs::Message("Informe o nome do paciente.");
        edtNome->setFocus();
        return;
    }
    if (edtTelefone->text().trimmed().size() < TelefoneMinimo && situacao != Fechado &&
        situacao != HorarioExtra) {
        Dialogs::Message("Informe o telefone de contato do paciente.");
        edtTelefone->setFocus();
        return;
    }
    const bool novo = agendamento.id <= 0;
    if (novo && !HorarioAindaLivre())
        return;
    // The stored booking changes only as it was loaded: another desk's change in between (or
    // its deletion) is said, never written over.
    if (!Gravado(novo ? InserirAgendamento(agendamento)
                      : GravarAgendamento(m_carregado, agendamento),
                 "Não foi possível salvar o agendamento."))
        return;
    if (novo && agendamento.id > 0)
        Get_Agendamento(agendamento.id);
    Carregado();
    if (fechar)
        accept();
}

bool TfrmMarcarConsulta::Gravado(const TGravacao& gravacao, const QString& falha) {
    AvisarGravacao(gravacao, falha);
    switch (gravacao.resultado) {
    case TResultadoDaGravacao::Gravado:
        // The new id and version come with the reply, so a second save changes this row even
        // when a read that follows fails.
        CarregarAgendamento(agendamento, gravacao.linha());
        return true;
    case TResultadoDaGravacao::AlteradoEmOutraEstacao: {
        const QHash<QString, QString> digitado = m_texto.Digitado(this);
        const QTime horarioLido = m_carregado.horario;
        TAgendamento gravado = m_carregado;
        CarregarAgendamento(gravado, gravacao.linha());
        agendamento = gravado;
        Exibir_Agendamento();
        // Another desk may have moved the booking: the day and time shown are the stored ones,
        // so a save again does not move it back.
        MostrarDataEHorarioGravados(horarioLido);
        Carregado();
        TTextoDigitado::Devolver(this, digitado);
        // The guide's boxes reach the record when left; put back, they are left now.
        const QList<QObject*> guia{edtNumeroDaCarteira, edtSenha, edtNumeroDaGuiaPrincipal,
                                   edtValidadeDaCarteira, edtValidadeDaSenha};
        for (QObject* campo : guia) {
            if (digitado.contains(campo->objectName()))
                DadoDoAtendimentoExit(campo);
        }
        return false;
    }
    case TResultadoDaGravacao::ApagadoEmOutraEstacao:
        // Saving again would book anew what the other desk deleted; nor are procedures added
        // to it or taken from it.
        btnSalvarEAgendar->setEnabled(false);
        btnApagar->setEnabled(false);
        gridProcedimentos->setEnabled(false);
        gridAutorizacoes->setEnabled(false);
        return false;
    case TResultadoDaGravacao::Recusado:
        break;
    }
    return false;
}

void TfrmMarcarConsulta::Carregado() {
    m_carregado = agendamento;
    m_texto.Guardar(this);
}

bool TfrmMarcarConsulta::HorarioAindaLivre() {
    if (agendamento.situacao_atendimento == HorarioExtra)
        return true;
    const RestResponse r =
        Ler("agendamentos?agenda_id=eq." + QString::number(agendamento.agenda_id) + "&date=eq." +
            agendamento.date.toString("yyyy-MM-dd") + "&horario=eq." +
            agendamento.horario.toString("HH:mm:ss") +
            "&deleted_at=is.null&select=paciente_nome,situacao_atendimento&order=id");
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return false;
    // An extra booking of the same time leaves the slot free, as the board shows it.
    for (const QJsonValue linha : JsonParseArray(r.body)) {
        if (JsonText(linha, "situacao_atendimento") == HorarioExtra)
            continue;
        return Dialogs::Question("Este horário foi ocupado por " +
                                 JsonText(linha, "paciente_nome") + ". Marcar como encaixe?");
    }
    return true;
}

void TfrmMarcarConsulta::btnMarcarSemCadastrarClick() {
    // The name and phone of a registered patient are not the ones of a booking without a
    // register: they are typed again.
    if (agendamento.paciente_id >= 1) {
        agendamento.paciente_nome.clear();
        agendamento.telefone.clear();
    }
    agendamento.paciente_id = 0;
    if (agendamento.situacao_atendimento.isEmpty())
        agendamento.situacao_atendimento = Marcado;
    Exibir_Agendamento();
    edtNome->setFocus();
}

void TfrmMarcarConsulta::btnApagarClick() {
    if (pgControl->currentWidget() == tabCadastroPaciente) {
        ApagarCadastro();
        return;
    }
    const QString pergunta = agendamento.situacao_atendimento == Fechado
                                 ? QString("Horário FECHADO. Deseja abrí-lo?")
                                 : "Deseja apagar a consulta de " + agendamento.paciente_nome + "?";
    if (Dialogs::Question(pergunta))
        Apagar_Agendamento(agendamento.id);
}

void TfrmMarcarConsulta::Apagar_Agendamento(qint64 id) {
    TAgendamento carregado = m_carregado;
    carregado.id = id;
    if (Gravado(ApagarAgendamento(carregado, relogio::Agora()), FalhaAoApagar))
        accept();
}
