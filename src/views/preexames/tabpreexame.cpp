/*
 * Builds and runs the pre-exam tab: a header with the situation filter and a refresh button, the
 * day's worklist, and a detail panel for the chosen appointment with a pre-exam page and an exams
 * page. A click on a row first asks MedidasGuardadas whether unsaved measurements may be left,
 * then opens or creates the record row, shows it and loads the appointment's authorisations. Typed
 * values reach PreExameProntuario only when a field is left or on Salvar. m_gravado holds the
 * state last loaded or stored, and comparing it with PreExameProntuario decides whether changing
 * patient needs a question.
 */
#include "views/preexames/tabpreexame.h"

#include "componentes/caixadenumero.h"
#include "componentes/combocheckbox.h"
#include "componentes/gradedodia.h"
#include "componentes/gravadoas.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/calcularidade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/questionwithcancel.h"
#include "views/agendamentos/agendamento.h"
#include "views/exames/paineisdeexames.h"
#include "views/exames/painelaviso.h"
#include "views/preexames/preexameprontuario.h"
#include "views/preexames/preexames.h"
#include "views/prontuario/prontuario.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// m_agendamentos is only read here, and m_carregarDia loads the day and returns its date. The
// authorisation list is created before CriarDetalhes, which builds a grid on it.
TTabPreExame::TTabPreExame(const TMemoryTable* agendamentos, TCarregarDia carregarDia,
                           const QPixmap& botaoDetalhes, TPaineisDeExames& exames, QWidget* parent)
    : QWidget(parent), m_agendamentos(agendamentos), m_carregarDia(std::move(carregarDia)),
      m_exames(exames) {
    setObjectName("tabPreExame");
    mPreExameAgendamentosAutorizacoes = NovaListaDeAutorizacoesDoAgendamento(this);

    KGridPreExames = Novo<TGradeDoDia>(this, "KGridPreExames");
    KGridPreExames->SetBotao(botaoDetalhes);
    KGridPreExames->SetDescreverCelula(
        [this](int col, int row) { return PreExamesDescreverCelula(*KGridPreExames, col, row); });
    // The filter catches the grid's resizes so the column widths follow its width.
    KGridPreExames->installEventFilter(this);
    // cellClicked gives the row first, while the handler takes the column first.
    connect(KGridPreExames, &QTableWidget::cellClicked, this,
            [this](int row, int col) { KGridPreExamesMouseClickCell(col, row); });

    m_escolha = NovoRotulo(this, nullptr, "Escolha um paciente");
    m_escolha->setAlignment(Qt::AlignCenter);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(KGridPreExames, 1);
    corpo->addWidget(CriarDetalhes(), 1);
    corpo->addWidget(m_escolha, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CriarCabecalho());
    layout->addLayout(corpo, 1);
    // The tab starts with the prompt shown and the details hidden until a patient is chosen.
    EsconderDetalhes();
}

QWidget* TTabPreExame::CriarCabecalho() {
    auto* cabecalho = new QWidget(this);
    auto* layout = new QHBoxLayout(cabecalho);
    btnConsultasAtualizarPreExame =
        NovoBotao(cabecalho, "btnConsultasAtualizarPreExame", "Atualizar");
    ckPreExamesSituacaoAtendimento =
        Novo<TComboCheckBox>(cabecalho, "ckPreExamesSituacaoAtendimento");
    ckPreExamesSituacaoAtendimento->AddItems(SituacoesDoPreExame);
    ckPreExamesSituacaoAtendimento->setMinimumWidth(360);
    lblPreExameCabecalho = NovoTitulo(cabecalho, "lblPreExameCabecalho", {});
    layout->addWidget(lblPreExameCabecalho);
    layout->addSpacing(16);
    layout->addWidget(ckPreExamesSituacaoAtendimento);
    layout->addStretch();
    layout->addWidget(btnConsultasAtualizarPreExame);
    connect(btnConsultasAtualizarPreExame, &QPushButton::clicked, this,
            &TTabPreExame::btnConsultasAtualizarPreExameClick);
    connect(ckPreExamesSituacaoAtendimento, &TComboCheckBox::ItemChange, this,
            &TTabPreExame::ckPreExamesSituacaoAtendimentoItemChange);
    return cabecalho;
}

QWidget* TTabPreExame::CriarDetalhes() {
    pnlPreExameDetalhes = NovoPainel(this, "pnlPreExameDetalhes");
    // The patient's name wraps: however long, it leaves the day's list beside it its room.
    lblPreExameNome =
        NovoTextoGuardado(pnlPreExameDetalhes, "lblPreExameNome", TTextoGuardado::Forma::Quebra);
    QFont grande = lblPreExameNome->font();
    grande.setPointSize(grande.pointSize() + 3);
    grande.setBold(true);
    lblPreExameNome->setFont(grande);
    lblPreExameId = NovoRotulo(pnlPreExameDetalhes, "lblPreExameId");
    lblPreExameDataNascimento = NovoRotulo(pnlPreExameDetalhes, "lblPreExameDataNascimento");

    // The grid shows the authorisations of the chosen appointment, refilled by
    // PreExame_AbrirAgendamentosAutorizacoes.
    gridExamesAutorizados =
        NovaGrade(pnlPreExameDetalhes, "gridExamesAutorizados", mPreExameAgendamentosAutorizacoes,
                  {TGridColumn::data("plano_de_saude_nome", "Plano de saúde").setWidth(220),
                   TGridColumn::data("descricao", "Exames").setWidth(260)});
    gridExamesAutorizados->horizontalHeader()->setStretchLastSection(true);
    gridExamesAutorizados->setMaximumHeight(120);

    PageControlPreExame = Novo<QTabWidget>(pnlPreExameDetalhes, "PageControlPreExame");
    tabPreExames = CriarPaginaPreExames();
    tabPreExamesExame = CriarPaginaExames();
    // Choosing a patient brings "Pré exames" to front; its tab brings it back from "Exames".
    PageControlPreExame->addTab(tabPreExames, "Pré exames");
    PageControlPreExame->addTab(tabPreExamesExame, "Exames");
    // Each click on the Exames tab reloads that patient's exams, even when the tab is already
    // current.
    connect(PageControlPreExame->tabBar(), &QTabBar::tabBarClicked, this,
            &TTabPreExame::PageControlPreExameChanging);

    auto* layout = new QVBoxLayout(pnlPreExameDetalhes);
    layout->addWidget(lblPreExameNome);
    auto* linha = new QHBoxLayout;
    linha->addWidget(lblPreExameId);
    linha->addSpacing(24);
    linha->addWidget(lblPreExameDataNascimento);
    linha->addStretch();
    layout->addLayout(linha);
    layout->addWidget(gridExamesAutorizados);
    layout->addWidget(PageControlPreExame, 1);
    return pnlPreExameDetalhes;
}

QWidget* TTabPreExame::CriarPaginaPreExames() {
    auto* pagina = NovoPainel(this, "tabPreExames");
    edtPreExameTonometriaOd = NovoNumero(pagina, "edtPreExameTonometriaOd",
                                         *TabelaDoProntuario().coluna("tonometria_od"));
    edtPreExameTonometriaOe = NovoNumero(pagina, "edtPreExameTonometriaOe",
                                         *TabelaDoProntuario().coluna("tonometria_oe"));
    edtPreExameTonometriaHorario = NovaCaixa(pagina, "edtPreExameTonometriaHorario");
    // Shown until a record is displayed, which then replaces it with the stored time.
    edtPreExameTonometriaHorario->setText("12:00");
    UsarMascaraHorario(edtPreExameTonometriaHorario);
    btnPreExameTonometriaSopro = Novo<QToolButton>(pagina, "btnPreExameTonometriaSopro");
    btnPreExameTonometriaAplanacao = Novo<QToolButton>(pagina, "btnPreExameTonometriaAplanacao");
    btnPreExameTonometriaPascal = Novo<QToolButton>(pagina, "btnPreExameTonometriaPascal");
    btnPreExameTonometriaTonoPen = Novo<QToolButton>(pagina, "btnPreExameTonometriaTonoPen");
    btnPreExameSalvar = NovoBotao(pagina, "btnPreExameSalvar", "Salvar");
    // Stays off until a record row is loaded.
    btnPreExameSalvar->setEnabled(false);
    PreExameAR_Esf_OD = NovaCaixa(pagina, "PreExameAR_Esf_OD");
    PreExameAR_Cil_OD = NovaCaixa(pagina, "PreExameAR_Cil_OD");
    PreExameAR_Eixo_OD = NovaCaixa(pagina, "PreExameAR_Eixo_OD");
    PreExameAR_Esf_OE = NovaCaixa(pagina, "PreExameAR_Esf_OE");
    PreExameAR_Cil_OE = NovaCaixa(pagina, "PreExameAR_Cil_OE");
    PreExameAR_Eixo_OE = NovaCaixa(pagina, "PreExameAR_Eixo_OE");

    auto* grade = new QGridLayout(pagina);
    grade->addWidget(NovoTitulo(pagina, nullptr, "Tonometria"), 0, 0, 1, 4);
    auto* tonometria = new QHBoxLayout;
    tonometria->addWidget(NovoRotulo(pagina, nullptr, "OD"));
    tonometria->addWidget(edtPreExameTonometriaOd);
    tonometria->addWidget(NovoRotulo(pagina, nullptr, "OE"));
    tonometria->addWidget(edtPreExameTonometriaOe);
    tonometria->addWidget(NovoRotulo(pagina, nullptr, "às"));
    tonometria->addWidget(edtPreExameTonometriaHorario);
    tonometria->addStretch();
    grade->addLayout(tonometria, 1, 0, 1, 6);
    // The method and "Salvar" on a line of their own: on one line with the pressures they made
    // the patient's side wider than half a laptop's screen, and the day's list beside it kept a
    // few letters of each name.
    auto* metodo = new QHBoxLayout;
    for (QToolButton* b : {btnPreExameTonometriaSopro, btnPreExameTonometriaAplanacao,
                           btnPreExameTonometriaPascal, btnPreExameTonometriaTonoPen})
        metodo->addWidget(b);
    metodo->addStretch();
    metodo->addWidget(btnPreExameSalvar);
    grade->addLayout(metodo, 2, 0, 1, 6);

    grade->addWidget(NovoTitulo(pagina, nullptr, "Auto Refração"), 3, 0, 1, 4);
    const struct {
        const char* olho;
        QLineEdit *esf, *cil, *eixo;
    } olhos[] = {{"OD", PreExameAR_Esf_OD, PreExameAR_Cil_OD, PreExameAR_Eixo_OD},
                 {"OE", PreExameAR_Esf_OE, PreExameAR_Cil_OE, PreExameAR_Eixo_OE}};
    int linha = 4;
    for (const auto& o : olhos) {
        grade->addWidget(NovoRotulo(pagina, nullptr, o.olho), linha, 0);
        grade->addWidget(o.esf, linha, 1);
        grade->addWidget(o.cil, linha, 2);
        grade->addWidget(NovoRotulo(pagina, nullptr, "x"), linha, 3);
        grade->addWidget(o.eixo, linha, 4);
        ++linha;
    }
    // "Salvar" says it stored in this line, with no message box to close between patients.
    m_gravadoAs = NovaLinhaGravadoAs(pagina, "lblPreExameGravado");
    grade->addWidget(m_gravadoAs, linha, 0, 1, 6);
    ++linha;
    grade->setColumnStretch(5, 1);
    grade->setRowStretch(linha, 1);

    // These boxes reach the record when they lose focus, through eventFilter and SairDoCampo.
    for (QLineEdit* e :
         {edtPreExameTonometriaHorario, PreExameAR_Esf_OD, PreExameAR_Cil_OD, PreExameAR_Eixo_OD,
          PreExameAR_Esf_OE, PreExameAR_Cil_OE, PreExameAR_Eixo_OE}) {
        e->setFixedWidth(70);
        e->installEventFilter(this);
    }
    // A pressure is taken once its box has read it: a refused text has gone back to the stored
    // value by then.
    for (TCaixaDeNumero* pressao : {edtPreExameTonometriaOd, edtPreExameTonometriaOe}) {
        pressao->setFixedWidth(70);
        connect(pressao, &QAbstractSpinBox::editingFinished, this,
                [this, pressao] { SairDaPressao(pressao); });
    }
    const std::pair<QToolButton*, const char*> tipos[] = {
        {btnPreExameTonometriaSopro, "Sopro"},
        {btnPreExameTonometriaAplanacao, "Aplanação"},
        {btnPreExameTonometriaPascal, "Pascal"},
        {btnPreExameTonometriaTonoPen, "Tono-Pen"}};
    // The button's text is also the value stored in tonometria_tipo and compared in
    // PreExame_ExibirPacienteDetalhes.
    for (const auto& [botao, tipo] : tipos) {
        const QString texto = QString::fromUtf8(tipo);
        botao->setText(texto);
        botao->setCheckable(true);
        connect(botao, &QToolButton::clicked, this,
                [this, botao, texto] { PreExames_SelecionarTonometriaTipo(botao, texto); });
    }
    connect(btnPreExameSalvar, &QPushButton::clicked, this, &TTabPreExame::btnPreExameSalvarClick);
    return pagina;
}

QWidget* TTabPreExame::CriarPaginaExames() {
    auto* pagina = NovoPainel(this, "tabPreExamesExame");
    btnPreExameInserirArquivos =
        NovoBotao(pagina, "btnPreExameInserirArquivos", "Inserir arquivos");
    // Enabled only once a patient with an id is shown.
    btnPreExameInserirArquivos->setEnabled(false);
    btnPreExamesAbrirTodosOsExames =
        NovoBotao(pagina, "btnPreExamesAbrirTodosOsExames", "Abrir todos os exames");
    pnlPreExameUpload = new TPainelAviso("pnlPreExameUpload", {}, pagina);
    // The actions of m_exames report into this page's notice panel.
    m_exames.pnlPreExameUpload = pnlPreExameUpload;

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnPreExameInserirArquivos);
    botoes->addWidget(btnPreExamesAbrirTodosOsExames);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(pagina);
    layout->addLayout(botoes);
    // The exams grid takes its patient from lblPreExameId, so the label must show the id before
    // files are inserted.
    layout->addWidget(m_exames.CriarGrid("gridPreExamesExames", lblPreExameId, pagina), 1);
    connect(btnPreExameInserirArquivos, &QPushButton::clicked, this,
            [this] { m_exames.InserirArquivos(lblPreExameId, pnlPreExameUpload); });
    connect(btnPreExamesAbrirTodosOsExames, &QPushButton::clicked, this,
            [this] { m_exames.AbrirTodosOsExames(pnlPreExameUpload); });
    return pagina;
}

// Only the Exames tab triggers a load: the shown patient's exams, then the list built from them.
void TTabPreExame::PageControlPreExameChanging(int index) {
    if (PageControlPreExame->widget(index) != tabPreExamesExame)
        return;
    m_exames.Get_Exames(PreExamePaciente.Id);
    m_exames.GerarListaDeExames();
}

void TTabPreExame::EsconderDetalhes() {
    pnlPreExameDetalhes->hide();
    m_escolha->show();
}

void TTabPreExame::DiaTrocado() {
    // The details close on a new day only when unsaved measurements were saved or dropped; Cancel,
    // or a save that hits a conflict, keeps them on screen.
    if (MedidasGuardadas())
        EsconderDetalhes();
}

// The four default situations are ticked only when none is ticked. m_marcando stops each tick from
// refilling the grid through ItemChange, so the grid is filled once, by the caller.
void TTabPreExame::PreExamesPrePreencherSituacaoAtendimento() {
    if (!ckPreExamesSituacaoAtendimento->CheckedItems().isEmpty())
        return;
    m_marcando = true;
    for (const QString& situacao : SituacoesPadraoDoPreExame)
        ckPreExamesSituacaoAtendimento->SetChecked(int(SituacoesDoPreExame.indexOf(situacao)),
                                                   true);
    m_marcando = false;
}

void TTabPreExame::AbrirPreExames(bool recarregar) {
    // recarregar is passed on to m_carregarDia; an invalid date leaves the header without a day.
    const QDate dia = m_carregarDia(recarregar);
    lblPreExameCabecalho->setText(dia.isValid() ? "Pré exame de " + dia.toString("dd/MM/yyyy")
                                                : QString("Pré exame"));
    PreExamesPrePreencherSituacaoAtendimento();
    PreencherGridPreExames(*m_agendamentos, ckPreExamesSituacaoAtendimento->CheckedItems(),
                           KGridPreExames);
}

void TTabPreExame::ckPreExamesSituacaoAtendimentoItemChange() {
    if (!m_marcando)
        AbrirPreExames();
}

void TTabPreExame::btnConsultasAtualizarPreExameClick() {
    AbrirPreExames(true);
}

void TTabPreExame::KGridPreExamesMouseClickCell(int ACol, int ARow) {
    const qint32 id = PreExamesMouseClickCell(ACol, ARow, *KGridPreExames);
    // A header row returns 0. When MedidasGuardadas refuses, the current patient stays.
    if (id <= 0 || !MedidasGuardadas())
        return;
    int linha = -1;
    // Finds the table row with the clicked id, stopping at the first match; an id no longer in the
    // table does nothing.
    for (int i = 0; i < m_agendamentos->recordCount() && linha < 0; ++i)
        if (m_agendamentos->record(i).asInteger("id") == id)
            linha = i;
    if (linha < 0)
        return;
    const TRecordView a = m_agendamentos->record(linha);
    if (a.asInteger("paciente_id") <= 0) {
        EsconderDetalhes();
        return;
    }
    // The result is not checked here: a failed read leaves Id at 0, which turns Salvar off below.
    AbrirOuCriarProntuario(qint32(a.asInteger("paciente_id")), qint32(a.asInteger("agenda_id")), id,
                           a.asString("user_id"), a.asString("paciente_nome"),
                           a.asString("agendas_profissional"), PreExamePaciente,
                           PreExameProntuario);
    // A freshly loaded row counts as saved, so MesmasMedidas holds until something is typed.
    m_gravado = PreExameProntuario;
    m_gravadoAs->clear();
    PreExame_ExibirPacienteDetalhes();
    // Without a loaded row there is nothing "Salvar" could store the values into.
    btnPreExameSalvar->setEnabled(PreExameProntuario.Id > 0);
    // Files go to the folder of the patient the label shows; without one, nowhere.
    btnPreExameInserirArquivos->setEnabled(TPaineisDeExames::PacienteDoRotulo(lblPreExameId) > 0);
    m_escolha->hide();
    pnlPreExameDetalhes->show();
    // Runs after the panel is shown; on a read error the previous patient's authorisations stay in
    // the grid.
    PreExame_AbrirAgendamentosAutorizacoes(id);
    // Each choice brings "Pré exames" to the front, even if "Exames" was showing.
    PageControlPreExame->setCurrentWidget(tabPreExames);
}

void TTabPreExame::PreExame_ExibirPacienteDetalhes() {
    // Every choice shows its own patient, with or without a birth date: values left on screen
    // from the last patient would be saved into this one's record.
    lblPreExameNome->setText(PreExamePaciente.Nome);
    lblPreExameId->setText(QString::number(PreExamePaciente.Id));
    const QDate nascimento = PreExamePaciente.DataNascimento;
    // Shows the birth date followed by the age as of today, or blank when there is none.
    lblPreExameDataNascimento->setText(nascimento.isValid()
                                           ? nascimento.toString("dd/MM/yyyy") + " - " +
                                                 CalcularIdade(nascimento, relogio::Hoje())
                                           : QString());
    edtPreExameTonometriaOd->setTexto(PreExameProntuario.TonometriaOd);
    edtPreExameTonometriaOe->setTexto(PreExameProntuario.TonometriaOe);
    // Seconds from the stored time are dropped, so the box shows hh:mm.
    edtPreExameTonometriaHorario->setText(PreExameProntuario.TonometriaHorario.left(5));
    PreExameAR_Esf_OD->setText(PreExameProntuario.AR_Esf_OD);
    PreExameAR_Esf_OE->setText(PreExameProntuario.AR_Esf_OE);
    PreExameAR_Cil_OD->setText(PreExameProntuario.AR_Cil_OD);
    PreExameAR_Cil_OE->setText(PreExameProntuario.AR_Cil_OE);
    PreExameAR_Eixo_OD->setText(PreExameProntuario.AR_Eixo_OD);
    PreExameAR_Eixo_OE->setText(PreExameProntuario.AR_Eixo_OE);
    // A stored type that is not one of the four leaves all four buttons up.
    const QString& tipo = PreExameProntuario.TonometriaTipo;
    btnPreExameTonometriaSopro->setChecked(tipo == "Sopro");
    btnPreExameTonometriaAplanacao->setChecked(tipo == "Aplanação");
    btnPreExameTonometriaPascal->setChecked(tipo == "Pascal");
    btnPreExameTonometriaTonoPen->setChecked(tipo == "Tono-Pen");
}

void TTabPreExame::PreExame_AbrirAgendamentosAutorizacoes(qint32 agendamentoId) {
    const RestResponse resposta = Ler(
        QStringLiteral("agendamentos_autorizacoes?agendamento_id=eq.") +
        QString::number(agendamentoId) + QStringLiteral("&select=descricao,plano_de_saude_nome"));
    if (GetRestError("get", resposta.status, QString::fromUtf8(resposta.body)))
        return;
    // The list is emptied only after a successful read and then filled from the reply.
    mPreExameAgendamentosAutorizacoes->emptyTable();
    mPreExameAgendamentosAutorizacoes->appendJson(resposta.body);
    mPreExameAgendamentosAutorizacoes->first();
}

void TTabPreExame::PreExames_SelecionarTonometriaTipo(QToolButton* botao, const QString& tipo) {
    // One group: at most one button down; a click on the one down raises it.
    for (QToolButton* b : {btnPreExameTonometriaSopro, btnPreExameTonometriaAplanacao,
                           btnPreExameTonometriaPascal, btnPreExameTonometriaTonoPen})
        if (b != botao)
            b->setChecked(false);
    // The type reaches the record at once, unlike the boxes, which wait until they lose focus;
    // raising the only button down clears it.
    PreExameProntuario.TonometriaTipo = botao->isChecked() ? tipo : QString();
}

bool TTabPreExame::eventFilter(QObject* watched, QEvent* event) {
    // The grid is refitted on each resize.
    if (watched == KGridPreExames && event->type() == QEvent::Resize)
        AjustarLargurasPreExames(KGridPreExames);
    // Any watched line edit that loses focus is copied into the record; the grid is not a line
    // edit, so it never matches.
    if (event->type() == QEvent::FocusOut)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            SairDoCampo(edit);
    return QWidget::eventFilter(watched, event);
}

void TTabPreExame::SairDaPressao(TCaixaDeNumero* pressao) {
    TPreExameProntuario& p = PreExameProntuario;
    if (pressao == edtPreExameTonometriaOd) {
        // Leaving OD stores only its pressure.
        p.TonometriaOd = pressao->texto();
    } else {
        // Leaving OE also records the current time as the measurement time, overwriting the box.
        // For example, a reading taken at 14:07 sets 14:07.
        edtPreExameTonometriaHorario->setText(relogio::Agora().time().toString("hh:mm"));
        p.TonometriaOe = pressao->texto();
        p.TonometriaHorario = edtPreExameTonometriaHorario->text();
    }
}

void TTabPreExame::SairDoCampo(QLineEdit* campo) {
    TPreExameProntuario& p = PreExameProntuario;
    if (campo == edtPreExameTonometriaHorario) {
        const QString texto = campo->text();
        // An empty time is accepted and stored empty, and CorpoPreExame then leaves it out. A
        // non-empty time must parse; otherwise a message is shown, focus goes back and the record
        // keeps its previous time.
        try {
            if (!texto.isEmpty())
                TextoParaHorario(texto);
            p.TonometriaHorario = texto;
        } catch (const TEntradaInvalida& erro) {
            Dialogs::Message(erro.mensagem());
            campo->setFocus();
        }
    } else if (campo == PreExameAR_Esf_OD) {
        p.AR_Esf_OD = campo->text();
    } else if (campo == PreExameAR_Esf_OE) {
        p.AR_Esf_OE = campo->text();
    } else if (campo == PreExameAR_Cil_OD) {
        p.AR_Cil_OD = campo->text();
    } else if (campo == PreExameAR_Cil_OE) {
        p.AR_Cil_OE = campo->text();
    } else if (campo == PreExameAR_Eixo_OD) {
        p.AR_Eixo_OD = campo->text();
    } else if (campo == PreExameAR_Eixo_OE) {
        p.AR_Eixo_OE = campo->text();
    }
}

void TTabPreExame::btnPreExameSalvarClick() {
    // The field still being typed in is stored too, as if it had been left.
    if (auto* edit = qobject_cast<QLineEdit*>(focusWidget()); edit && isAncestorOf(edit))
        SairDoCampo(edit);
    // Cleared first, so a failed save never leaves an earlier time on screen.
    m_gravadoAs->clear();
    if (PreExames_Salvar(PreExameProntuario, m_gravado))
        GravadoAs(m_gravadoAs, relogio::Agora());
    else
        // What the back end holds now, when another station changed it, with what was typed.
        PreExame_ExibirPacienteDetalhes();
}

bool TTabPreExame::MedidasGuardadas() {
    // Changing patient may go ahead with no question when no details are shown, no row is loaded,
    // or nothing differs from m_gravado.
    if (pnlPreExameDetalhes->isHidden() || PreExameProntuario.Id <= 0 ||
        MesmasMedidas(PreExameProntuario, m_gravado))
        return true;
    switch (Dialogs::QuestionWithCancel("Gravar as medidas de " + PreExamePaciente.Nome +
                                        " antes de trocar de paciente?")) {
    // On Yes, a successful save lets the change go ahead. A conflict shows the merged values and
    // refuses, so the user sees them before leaving.
    case Dialogs::Answer::Yes:
        if (PreExames_Salvar(PreExameProntuario, m_gravado))
            return true;
        PreExame_ExibirPacienteDetalhes();
        return false;
    case Dialogs::Answer::No:
        // On No, the typing is dropped: the next patient's load overwrites it.
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}
