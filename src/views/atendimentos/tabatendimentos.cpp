/*
 * A tab that shows a doctor's day as a grid beside a panel with one patient's past records. The
 * tab reads the appointments and agendas tables it is given but never changes them; carregarDia
 * reloads the day and returns its date. AbrirAtendimentos picks the agenda, fills the grid and
 * sets the heading. A click on a name opens the patient's record window and then reloads the day.
 * A click on a button shows past records in the side panel.
 */
#include "views/atendimentos/tabatendimentos.h"

#include "componentes/gradedodia.h"
#include "componentes/kit.h"
#include "core/signinstate.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "views/atendimentos/atendimentos.h"
#include "views/maindm.h"
#include "views/prontuario/frmprontuario.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Both tables are kept as pointers rather than copied, so they must outlive the tab.
TTabAtendimentos::TTabAtendimentos(const TMemoryTable* agendamentos, const TMemoryTable* agendas,
                                   TCarregarDia carregarDia, const QPixmap& botaoDetalhes,
                                   const TExamesController& exames, QWidget* parent)
    : QWidget(parent), m_agendamentos(agendamentos), m_agendas(agendas),
      m_carregarDia(std::move(carregarDia)), m_exames(exames) {
    setObjectName("tabAtendimentos");
    lblAtendimentosCabecalho = NovoTitulo(this, "lblAtendimentosCabecalho", {});
    btnConsultasAtualizarPreExame1 =
        Nomeado(new QPushButton("Atualizar", this), "btnConsultasAtualizarPreExame1");
    KGridAtendimentos = Novo<TGradeDoDia>(this, "KGridAtendimentos");
    KGridAtendimentos->SetBotao(botaoDetalhes);
    // The grid asks, for every cell it paints, what the cell is; the answer comes from the grid's
    // own contents.
    KGridAtendimentos->SetDescreverCelula([this](int col, int row) {
        return AtendimentosDescreverCelula(*KGridAtendimentos, col, row);
    });
    // With the filter on the grid, its resizes reach eventFilter and the name columns are
    // recomputed.
    KGridAtendimentos->installEventFilter(this);

    auto* topo = new QHBoxLayout;
    topo->addWidget(lblAtendimentosCabecalho);
    topo->addStretch();
    topo->addWidget(btnConsultasAtualizarPreExame1);
    auto* corpo = new QHBoxLayout;
    corpo->addWidget(KGridAtendimentos, 1);
    corpo->addWidget(CriarPainelProntuarios(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(topo);
    layout->addLayout(corpo, 1);

    connect(btnConsultasAtualizarPreExame1, &QPushButton::clicked, this,
            &TTabAtendimentos::btnConsultasAtualizarPreExame1Click);
    connect(KGridAtendimentos, &QTableWidget::cellClicked, this,
            [this](int row, int col) { KGridAtendimentosMouseClickCell(col, row); });
}

QWidget* TTabAtendimentos::CriarPainelProntuarios() {
    pnlAtendimentoProntuarios = NovoPainel(this, "pnlAtendimentoProntuarios");
    // The patient's name wraps: however long, it leaves the day's list beside it its room.
    lblAtendimentoNome = NovoTextoGuardado(pnlAtendimentoProntuarios, "lblAtendimentoNome",
                                           TTextoGuardado::Forma::Quebra);
    QFont grande = lblAtendimentoNome->font();
    // The name is three points larger than the label's default font, and bold.
    grande.setPointSize(grande.pointSize() + 3);
    grande.setBold(true);
    lblAtendimentoNome->setFont(grande);
    lblAtendimentoId = NovoRotulo(pnlAtendimentoProntuarios, "lblAtendimentoId");
    lblAtendimentoProfissional =
        NovoRotulo(pnlAtendimentoProntuarios, "lblAtendimentoProfissional");
    ScrollBoxAtendimentosProntuarios =
        Novo<QScrollArea>(pnlAtendimentoProntuarios, "ScrollBoxAtendimentosProntuarios");
    auto* layout = new QVBoxLayout(pnlAtendimentoProntuarios);
    layout->addWidget(lblAtendimentoNome);
    auto* linha = new QHBoxLayout;
    linha->addWidget(lblAtendimentoId);
    linha->addSpacing(24);
    linha->addWidget(lblAtendimentoProfissional);
    linha->addStretch();
    layout->addLayout(linha);
    layout->addWidget(ScrollBoxAtendimentosProntuarios, 1);
    // Hidden until a patient's past visits are first shown; then it stays.
    pnlAtendimentoProntuarios->hide();
    return pnlAtendimentoProntuarios;
}

bool TTabAtendimentos::eventFilter(QObject* watched, QEvent* event) {
    if (watched == KGridAtendimentos && event->type() == QEvent::Resize)
        AjustarLargurasAtendimentos(KGridAtendimentos);
    // Every event is passed on, so the resize is handled here and still reaches the grid.
    return QWidget::eventFilter(watched, event);
}

void TTabAtendimentos::AbrirAtendimentos(bool recarregar) {
    // The returned date only affects the heading; the grid is filled from the appointments table
    // as the callback left it.
    const QDate dia = m_carregarDia(recarregar);
    QString profissional;
    const qint64 agenda = AgendaDosAtendimentos(&profissional);
    PreencherGridAtendimentos(agenda, *m_agendamentos, KGridAtendimentos);
    QString cabecalho = "Atendimentos";
    if (dia.isValid())
        cabecalho += " de " + dia.toString("dd/MM/yyyy");
    if (!profissional.isEmpty())
        cabecalho += " - " + profissional;
    lblAtendimentosCabecalho->setText(cabecalho);
}

qint64 TTabAtendimentos::AgendaDosAtendimentos(QString* nome) const {
    // Defaults to the first agenda and takes the first one whose user_id is the signed-in user's
    // instead. With no agendas it returns 0, and `nome` is left as it was.
    int linha = m_agendas->recordCount() > 0 ? 0 : -1;
    for (int i = 0; i < m_agendas->recordCount(); ++i) {
        if (!signinstate::USER_ID.isEmpty() &&
            m_agendas->record(i).asString("user_id") == signinstate::USER_ID) {
            linha = i;
            break;
        }
    }
    if (linha < 0)
        return 0;
    if (nome)
        *nome = m_agendas->record(linha).asString("profissional_nome");
    return m_agendas->record(linha).asInteger("id");
}

void TTabAtendimentos::btnConsultasAtualizarPreExame1Click() {
    AbrirAtendimentos(true);
}

int TTabAtendimentos::LinhaDoAgendamento(qint32 agendamentoId) const {
    // A linear search returning the first matching record, or -1 when the id is no longer in the
    // table.
    for (int i = 0; i < m_agendamentos->recordCount(); ++i)
        if (m_agendamentos->record(i).asInteger("id") == agendamentoId)
            return i;
    return -1;
}

void TTabAtendimentos::KGridAtendimentosMouseClickCell(int ACol, int ARow) {
    const TGradeDoDia& grade = *KGridAtendimentos;
    const struct {
        int nome, paciente;
        const char* aviso;
    } nomes[] = {{ColNome1, colPacienteId1, "A-"}, {colNome2, colPAcienteId2, "B-"}};
    for (const auto& n : nomes) {
        if (ACol != n.nome)
            continue;
        if (grade.Cells(n.nome, ARow).isEmpty())
            return;
        // An empty id cell reads as 0, so a booking with no registered patient is refused before
        // anything opens.
        if (grade.Cells(n.paciente, ARow).toInt() <= 0) {
            Dialogs::Warning(QString::fromLatin1(n.aviso) +
                             "Agendamento incorreto. Solicite à recepção a correção e seleção "
                             "correta dos dados do paciente.");
            return;
        }
    }
    const qint32 id = AtendimentosMouseClickCell(ACol, ARow, grade);
    // Only buttons and names act; a click on any other column does nothing.
    if (ACol == colBtn1 || ACol == colBtn2)
        AtendimentosAbrirDetalhes(id, ACol, ARow);
    else if (ACol == ColNome1 || ACol == colNome2)
        AtendimentosAbrirProntuario(id);
}

void TTabAtendimentos::AtendimentosAbrirProntuario(qint32 agendamentoId) {
    const int linha = LinhaDoAgendamento(agendamentoId);
    if (linha < 0)
        return;
    const qint32 pacienteId = qint32(m_agendamentos->record(linha).asInteger("paciente_id"));
    TfrmProntuario::Abrir(this, m_exames, pacienteId, agendamentoId);
    // Whatever happened there, the day is read again: the situation may have moved on.
    AbrirAtendimentos(true);
}

void TTabAtendimentos::AtendimentosAbrirDetalhes(qint32 agendamentoId, int ACol, int ARow) {
    // An empty button (id 0) skips the search entirely.
    const int linha = agendamentoId > 0 ? LinhaDoAgendamento(agendamentoId) : -1;
    if (linha < 0) {
        // With no appointment, the label shows whatever the first name cell holds, for example
        // "Fechado" or nothing. The panel keeps its visibility.
        lblAtendimentoNome->setText(KGridAtendimentos->Cells(ColNome1, ARow));
        lblAtendimentoId->clear();
        lblAtendimentoProfissional->clear();
        maindm::Main_DM->LimparRichMemoProntuarios();
        return;
    }
    const TRecordView a = m_agendamentos->record(linha);
    if (a.asInteger("paciente_id") > 0) {
        lblAtendimentoNome->setText(a.asString("paciente_nome"));
        lblAtendimentoId->setText(QString::number(a.asInteger("paciente_id")));
        lblAtendimentoProfissional->setText(a.asString("agendas_profissional"));
        pnlAtendimentoProntuarios->show();
        maindm::Main_DM->AbrirProntuarios(qint32(a.asInteger("paciente_id")),
                                          ScrollBoxAtendimentosProntuarios);
        return;
    }
    // ACol - 1 is the name column left of the clicked button: 9 gives 8 (ColNome1), 12 gives 11
    // (colNome2).
    lblAtendimentoNome->setText(KGridAtendimentos->Cells(ACol - 1, ARow));
    lblAtendimentoId->setText("Paciente não cadastrado.");
    lblAtendimentoProfissional->clear();
    maindm::Main_DM->LimparRichMemoProntuarios();
}

void TTabAtendimentos::EsconderDetalhes() {
    // Clears the three labels and hides the panel; the records already shown in the scroll box
    // stay there.
    lblAtendimentoNome->clear();
    lblAtendimentoId->clear();
    lblAtendimentoProfissional->clear();
    pnlAtendimentoProntuarios->hide();
}
