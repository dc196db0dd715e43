// The agenda board's page and its reload: the loads of the day's appointments and of the shown
// agendas, and the build of the day's slots.
#include "shell/quadroagendas.h"

#include "componentes/cabecalhodepagina.h"
#include "core/filtros.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/settings.h"
#include "platform/memtable/memorytable.h"
#include "shell/consulta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

TQuadroAgendas::TQuadroAgendas(QWidget* parent) : QWidget(parent) {
    setObjectName("tabConsultas");
    CriarTabelas();

    pnlConsultasTop = CabecalhoDePagina("pnlConsultasTop", this);
    btnConsultasAtualizar = new QPushButton("Atualizar", this);
    btnConsultasAtualizar->setObjectName("btnConsultasAtualizar");
    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(0, 0, 8, 0);
    topo->addWidget(pnlConsultasTop, 1);
    topo->addWidget(btnConsultasAtualizar);
    scrollAgenda2 = new QScrollArea(this);
    scrollAgenda2->setObjectName("scrollAgenda2");
    scrollAgenda2->setWidgetResizable(true);
    auto* grids = new QWidget;
    grids->setObjectName("scrollAgenda2Conteudo");
    scrollAgenda2->setWidget(grids);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(topo);
    layout->addWidget(scrollAgenda2, 1);

    connect(btnConsultasAtualizar, &QPushButton::clicked, this,
            &TQuadroAgendas::btnConsultasAtualizarClick);
}

void TQuadroAgendas::AbrirConfiguracoes() {
    configuracoesAgendas = LerConfiguracoesAgendas(ReadSettingsSection("Consultas"));
}

void TQuadroAgendas::RecarregarQuadro(const QDate& dia) {
    MontarQuadro(dia, std::nullopt);
}

void TQuadroAgendas::MontarPrimeiroQuadro(const QDate& dia, const QByteArray& agendas) {
    MontarQuadro(dia, agendas);
}

void TQuadroAgendas::MontarQuadro(const QDate& dia, const std::optional<QByteArray>& agendas) {
    m_dia = dia;
    // Without an agenda list there is nothing to ask for: "in." with no list is refused. The
    // day has no appointments to show, and the tables say so.
    if (filtros::Filtros.AgendasExibidas.isEmpty()) {
        LimparQuadro();
        m_diaDasTabelas = dia;
        return;
    }
    // A reload for another day that stops on the way, refused or thrown because the back end
    // cannot be reached, leaves the grids empty under their headers; the error box tells why.
    auto outroDia = qScopeGuard([this, dia] {
        if (m_diaDoQuadro != dia)
            LimparQuadro();
    });
    // The build reads the day's appointments and the agendas: both are read at once, and
    // without either there is nothing to build. The appointments are handled first, as the
    // board has always loaded them: a refused one stops there, with one message.
    QList<TLeituraJunta> leituras{LeituraDosAgendamentos(dia)};
    if (!agendas)
        leituras << LeituraDasAgendas(dia);
    if (!LerJuntas(leituras))
        return;
    if (agendas)
        Carregar_Agendas_NoDataSet(*agendas);
    outroDia.dismiss();
    CriarAgendas(dia);
    ExibirQuadro();
}

void TQuadroAgendas::PaginaExibida(const QDate& dia) {
    m_dia = dia;
    if (m_diaDoQuadro == dia) {
        // The grids keep what they show until the next build.
        GetAgendamentos(dia);
        return;
    }
    // The grids show another day (the calendar moved while another page was current) or none.
    RecarregarQuadro(dia);
}

bool TQuadroAgendas::GetAgendamentos(const QDate& data) {
    return !filtros::Filtros.AgendasExibidas.isEmpty() && LerJuntas({LeituraDosAgendamentos(data)});
}

bool TQuadroAgendas::GetAgendas(const QDate& dia) {
    return !filtros::Filtros.AgendasExibidas.isEmpty() && LerJuntas({LeituraDasAgendas(dia)});
}

TLeituraJunta TQuadroAgendas::LeituraDosAgendamentos(const QDate& data) {
    return {ConsultaAgendamentos(filtros::Filtros.AgendasExibidas, data),
            [this, data](const RestResponse& reply) {
                if (GetRestError("get", reply.status, QString::fromUtf8(reply.body)))
                    return false;
                Carregar_Agendamentos_NoDataSet(reply.body);
                m_diaDasTabelas = data;
                return true;
            }};
}

TLeituraJunta TQuadroAgendas::LeituraDasAgendas(const QDate& dia) {
    return {ConsultaAgendas(filtros::Filtros.AgendasExibidas, dia),
            [this](const RestResponse& reply) {
                if (GetRestError("get", reply.status, QString::fromUtf8(reply.body)))
                    return false;
                Carregar_Agendas_NoDataSet(reply.body);
                return true;
            }};
}

void TQuadroAgendas::CriarAgendas(const QDate& dia) {
    m_quadro = ::CriarAgendas(AgendasDoQuadro(), AgendamentosDoQuadro(), dia);
    m_diaDaMontagem = dia;
    exibirAgendas.clear();
    QVector<TAgendamentoDoQuadro> livres;
    for (const auto& montada : m_quadro) {
        exibirAgendas << montada.exibir;
        livres << montada.horariosLivres;
    }
    InserirHorariosLivres(livres);
}

void TQuadroAgendas::btnConsultasAtualizarClick() {
    RecarregarQuadro(m_dia);
}
