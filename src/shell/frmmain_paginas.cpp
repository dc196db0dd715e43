// The main window's panels and pages, built once when the window is created.
#include "shell/frmmain.h"

#include "componentes/kit.h"
#include "shell/quadroagendas.h"
#include "views/atendimentos/tabatendimentos.h"
#include "views/cirurgia/cirurgiasdodia.h"
#include "views/cirurgia/paginacentrocirurgico.h"
#include "views/cirurgia/paginacirurgias.h"
#include "views/estoque/paginaestoque.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/pacientes/paginapacientes.h"
#include "views/preexames/tabpreexame.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The day lists' details button: a small sheet with lines of text.
QPixmap BotaoDetalhes() {
    QPixmap botao(22, 22);
    botao.fill(Qt::transparent);
    QPainter p(&botao);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x4a, 0x5a, 0x7a), 1.2));
    p.setBrush(QColor(0xf4, 0xf6, 0xfa));
    p.drawRoundedRect(QRectF(4.5, 2.5, 13, 17), 2, 2);
    for (int y : {7, 10, 13, 16})
        p.drawLine(QPointF(7.5, y), QPointF(y == 16 ? 12.5 : 14.5, y));
    return botao;
}

} // namespace

QWidget* TfrmMain::CriarTopo() {
    pnlTop = NovoPainel(this, "pnlTop");
    pnlTop->setAutoFillBackground(true);
    QPalette blue = pnlTop->palette();
    blue.setColor(QPalette::Window, QColor(0x1b, 0x2a, 0x4e));
    blue.setColor(QPalette::WindowText, Qt::white);
    pnlTop->setPalette(blue);

    // A thin running bar along the top edge, shown only while a long step is under way.
    auto* band = new QVBoxLayout(pnlTop);
    band->setContentsMargins(0, 0, 0, 0);
    band->setSpacing(0);
    Progress = Novo<QProgressBar>(pnlTop, "Progress");
    Progress->setRange(0, 0);
    Progress->setTextVisible(false);
    Progress->setFixedHeight(4);
    Progress->hide();
    band->addWidget(Progress);
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(9, 9, 9, 9);
    band->addLayout(layout);
    Button6 = Nomeado(new QPushButton("Login", pnlTop), "Button6");
    // Name and roles are two framed panels apart, so they never read as one word.
    pnlUsername = NovoRotulo(pnlTop, "pnlUsername", "usuário");
    pnlRole = NovoRotulo(pnlTop, "pnlRole", "credenciais");
    for (QLabel* painel : {pnlUsername, pnlRole}) {
        painel->setFrameShape(QFrame::Panel);
        painel->setFrameShadow(QFrame::Sunken);
        painel->setMargin(4);
        painel->setMinimumWidth(120);
    }
    layout->setSpacing(12);
    layout->addWidget(Button6);
    layout->addWidget(pnlUsername);
    layout->addWidget(pnlRole);
    layout->addStretch();
    connect(Button6, &QPushButton::clicked, this, &TfrmMain::Button6Click);
    return pnlTop;
}

QWidget* TfrmMain::CriarColunaDoCalendario() {
    pnlCalendar = NovoPainel(this, "pnlCalendar");
    auto* layout = new QVBoxLayout(pnlCalendar);

    calendario = Novo<QCalendarWidget>(pnlCalendar, "calendario");
    calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);

    Button4 = Nomeado(new QPushButton("Procurar paciente", pnlCalendar), "Button4");
    ckFiltroListaAgendas = Novo<QListWidget>(pnlCalendar, "ckFiltroListaAgendas");

    layout->addWidget(calendario);
    layout->addWidget(Button4);
    layout->addWidget(ckFiltroListaAgendas, 1);
    pnlCalendar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return pnlCalendar;
}

QTabWidget* TfrmMain::CriarPaginas() {
    pgControl = Novo<QTabWidget>(this, "pgControl");

    tabConsultas = new TQuadroAgendas(pgControl);

    FGridDetalhesButton = BotaoDetalhes();
    // The day lists are made from the board's tables, which hold the calendar's day once this
    // has run: the calendar may have moved while another page was current.
    const auto carregarDia = [this](bool recarregar) {
        const QDate dia = calendario->selectedDate();
        if (recarregar || tabConsultas->DiaDasTabelas() != dia)
            tabConsultas->RecarregarQuadro(dia);
        return tabConsultas->DiaDasTabelas();
    };
    tabAtendimentos =
        new TTabAtendimentos(tabConsultas->mAgendamentos, tabConsultas->mAgendas, carregarDia,
                             FGridDetalhesButton, *ExamesController, pgControl);
    tabPreExame = new TTabPreExame(tabConsultas->mAgendamentos, carregarDia, FGridDetalhesButton,
                                   *PaineisDeExames, pgControl);
    tabPacientes = new TPaginaPacientes(*PacienteController, *PaineisDeExames, pgControl);

    // The two surgery pages show one list of the day's surgeries.
    auto* cirurgias = new TCirurgiasDoDia(this);
    tabCirurgias = new TPaginaCirurgias(cirurgias, pgControl);

    tabFaturamento = NovoPainel(pgControl, "tabFaturamento");
    Button3 = NovoBotao(tabFaturamento, "Button3", "Lista de pagamentos");
    // The window of the menu's "Lista de pagamentos".
    connect(Button3, &QPushButton::clicked, this,
            [this] { TfrmFinanceiroListaPagamentos::Abrir(this); });
    auto* faturamento = new QVBoxLayout(tabFaturamento);
    faturamento->addWidget(Button3, 0, Qt::AlignLeft);
    faturamento->addStretch();

    tabCentroCirurgico = new TPaginaCentroCirurgico(cirurgias, pgControl);
    tabEstoque = new TPaginaEstoque(pgControl);

    pgControl->addTab(tabConsultas, "Consultas");
    pgControl->addTab(tabAtendimentos, "Atendimentos");
    pgControl->addTab(tabPreExame, "Pré exame");
    pgControl->addTab(tabPacientes, "Pacientes");
    pgControl->addTab(tabCirurgias, "Cirurgias");
    pgControl->addTab(tabFaturamento, "Financeiro");
    pgControl->addTab(tabCentroCirurgico, "Centro cirúrgico");
    pgControl->addTab(tabEstoque, "Estoque");
    return pgControl;
}
