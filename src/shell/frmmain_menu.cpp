// The main menu. An entry whose window is not part of the program yet is shown greyed out, so
// the menu keeps its final shape and nothing opens an empty window.
#include "shell/frmmain.h"

#include "core/frmabrindo.h"
#include "core/frmusers.h"
#include "core/signinstate.h"
#include "shell/agendadoeditor.h"
#include "shell/frmalterarhorarios.h"
#include "shell/quadroagendas.h"
#include "views/cirurgia/paginacirurgias.h"
#include "views/estoque/frmcadastrodeprodutos.h"
#include "views/estoque/frmfabricantes.h"
#include "views/estoque/frmfornecedores.h"
#include "views/estoque/frmimportarnotafiscalentrada.h"
#include "views/estoque/frmprodutosentrada.h"
#include "views/estoque/frmprodutosestoque.h"
#include "views/estoque/frmprodutossaida.h"
#include "views/faturamento/frmcirurgiaguiassadt.h"
#include "views/faturamento/frmconferircirurgiasprodutos.h"
#include "views/faturamento/frmconferircirurgiastaxas.h"
#include "views/financeiro/frmcadastrotiposdepagamentos.h"
#include "views/financeiro/frmcirurgiasrealizadas.h"
#include "views/financeiro/frmcontasrecebimento.h"
#include "views/financeiro/frmextrato.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/financeiro/frmlocaldadespesa.h"
#include "views/financeiro/frmplanodecontas.h"
#include "views/financeiro/frmplanodesaude.h"
#include "views/financeiro/frmreembolsos.h"
#include "views/financeiro/frmrepassecompleto.h"
#include "views/rastreio/frmrastreamentomedicamentos.h"
#include "views/rastreio/frmrastreamentosaida.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QMenuBar>

namespace {

struct Entrada {
    const char* menu;
    const char* texto;
    const char* nome;
    bool separadorAntes;
    // Entries that do nothing by design are available; entries waiting for their window are not.
    bool disponivel;
    void (TfrmMain::*acao)();
};

const Entrada entradas[] = {
    {"Consultas", "Agendamento de consultas", "MenuItem9", false, true, &TfrmMain::MenuItem9Click},
    {"Centro cirúrgico", "Agendamento de cirurgias", "MenuItem3", false, true,
     &TfrmMain::MenuItem3Click},
    {"Centro cirúrgico", "Saída de produtos", "MenuItem8", true, true, &TfrmMain::MenuItem8Click},
    {"Estoque", "Estoque", "MenuItem4", false, true, &TfrmMain::MenuItem4Click},
    {"Estoque", "Entrada de produtos", "MenuItem10", false, true, &TfrmMain::MenuItem10Click},
    {"Estoque", "Importar nota fiscal", "MenuItem34", false, true, &TfrmMain::MenuItem34Click},
    {"Estoque", "Saída de produtos", "MenuItem11", false, true, &TfrmMain::MenuItem8Click},
    {"Estoque", "Rastreio de medicamentos", "MenuItem27", true, true, &TfrmMain::MenuItem27Click},
    {"Estoque", "Rastreio de saída", "MenuItem28", false, true, &TfrmMain::MenuItem28Click},
    {"Estoque", "Produtos", "MenuItem12", true, true, &TfrmMain::MenuItem12Click},
    {"Estoque", "Fabricantes", "MenuItem29", false, true, &TfrmMain::MenuItem29Click},
    {"Estoque", "Fornecedores", "MenuItem7", false, true, &TfrmMain::MenuItem7Click},
    {"Faturamento", "Cirurgias", "MenuItem21", false, true, &TfrmMain::MenuItem21Click},
    {"Faturamento", "Conferir pagamentos", "MenuItem33", false, true, &TfrmMain::MenuItem33Click},
    {"Faturamento", "Conferir taxas", "MenuItem36", false, true, &TfrmMain::MenuItem33Click},
    {"Faturamento", "Guias Cirurgia - SADT", "MenuItem32", true, true, &TfrmMain::MenuItem32Click},
    {"Financeiro", "Extrato bancário", "mItemExtrato", false, true, &TfrmMain::mItemExtratoClick},
    {"Financeiro", "Lista de pagamentos", "MenuItem15", true, true, &TfrmMain::MenuItem15Click},
    {"Financeiro", "Reembolsos", "MenuItem30", false, true, &TfrmMain::MenuItem30Click},
    {"Financeiro", "Repasse completo", "MenuItem31", false, true, &TfrmMain::MenuItem31Click},
    {"Financeiro", "Cirurgias e taxas de sala", "MenuItem14", true, true,
     &TfrmMain::MenuItem14Click},
    {"Financeiro", "Contas bancárias", "mnContasBancarias", false, true,
     &TfrmMain::mnContasBancariasClick},
    {"Financeiro", "Local da despesa", "MenuItem17", false, true, &TfrmMain::MenuItem17Click},
    {"Financeiro", "Plano de contas", "MenuItem16", false, true, &TfrmMain::MenuItem16Click},
    {"Financeiro", "Tipo de pagamento", "mnTipoPagamento", false, true,
     &TfrmMain::mnTipoPagamentoClick},
    {"Financeiro", "Planos de saúde", "MenuItem18", true, true, &TfrmMain::MenuItem18Click},
    {"Configurações", "Usuários", "MenuItem20", false, true, &TfrmMain::MenuItem20Click},
    {"Configurações", "Agendas", "MenuItem22", false, true, &TfrmMain::MenuItem22Click},
    {"Configurações", "Atualizar banco de dados local", "MenuItem23", true, true,
     &TfrmMain::MenuItem23Click},
    {"Configurações", "Alterar fonte", "MenuItem24", false, true, &TfrmMain::MenuItem24Click},
};

} // namespace

void TfrmMain::MenuItem22Click() {
    // The editor works on the board's times of the calendar's day: a board built for another
    // day is built again first (or left empty when that fails).
    if (tabConsultas->DiaDoQuadro() != calendario->selectedDate())
        tabConsultas->RecarregarQuadro(calendario->selectedDate());
    TfrmAlterarHorarios::Abrir(this, calendario->selectedDate(),
                               AgendasDoEditor(*tabConsultas->mAgendas,
                                               tabConsultas->ExibirAgendas(),
                                               tabConsultas->exibirPrimeiraAgenda));
    tabConsultas->RecarregarQuadro(calendario->selectedDate());
}

void TfrmMain::CriarMenu() {
    QMenu* menu = nullptr;
    for (const Entrada& entrada : entradas) {
        const QString title = QString::fromUtf8(entrada.menu);
        if (!menu || menu->title() != title)
            menu = menuBar()->addMenu(title);
        if (entrada.separadorAntes)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromUtf8(entrada.texto));
        action->setObjectName(entrada.nome);
        action->setEnabled(entrada.disponivel);
        if (entrada.acao)
            connect(action, &QAction::triggered, this, entrada.acao);
    }
}

void TfrmMain::MenuItem9Click() {
    pgControl->setCurrentWidget(tabConsultas);
}

void TfrmMain::MenuItem3Click() {
    pgControl->setCurrentWidget(tabCirurgias);
}

void TfrmMain::MenuItem20Click() {
    TfrmUsers::Abrir(this);
}

void TfrmMain::MenuItem14Click() {
    TfrmCirurgiasRealizadas::Abrir(this);
}

void TfrmMain::MenuItem30Click() {
    TfrmReembolsos::Abrir(this);
}

void TfrmMain::MenuItem31Click() {
    TfrmRepasseCompleto::Abrir(this);
}

void TfrmMain::mnContasBancariasClick() {
    TfrmContasRecebimento::Abrir(this);
}

void TfrmMain::MenuItem17Click() {
    TfrmLocalDaDespesa::Abrir(this);
}

void TfrmMain::MenuItem16Click() {
    TfrmPlanoDeContas::Abrir(this);
}

void TfrmMain::mnTipoPagamentoClick() {
    TfrmCadastroTiposDePagamentos::Abrir(this);
}

void TfrmMain::MenuItem18Click() {
    TfrmPlanoDeSaude::Abrir(this);
}

void TfrmMain::MenuItem15Click() {
    TfrmFinanceiroListaPagamentos::Abrir(this);
}

void TfrmMain::MenuItem32Click() {
    TfrmCirurgiaGuiasSADT::Abrir(this);
}

void TfrmMain::MenuItem21Click() {
    TfrmConferirCirurgiasProdutos::Abrir(this);
}

void TfrmMain::MenuItem33Click() {
    TfrmConferirCirurgiasTaxas::Abrir(this);
}

void TfrmMain::mItemExtratoClick() {
    TfrmExtrato::Abrir(this);
}

void TfrmMain::MenuItem27Click() {
    TfrmRastreamentoMedicamentos::Abrir(this);
}

void TfrmMain::MenuItem28Click() {
    TfrmRastreamentoSaida::Abrir(this);
}

void TfrmMain::MenuItem23Click() {
    TfrmAbrindo::AbrirCopiaCompleta(this);
}

void TfrmMain::AtualizarMenuDoUsuario() {
    // The windows only an Admin can use are greyed out for other roles; the back end refuses
    // their writes all the same.
    const bool admin = signinstate::USER_ROLE.contains("Admin");
    for (const char* nome : {"MenuItem20", "MenuItem22"}) {
        if (auto* action = findChild<QAction*>(nome))
            action->setEnabled(admin);
    }
    // The font entry needs the bundled font file.
    if (auto* action = findChild<QAction*>("MenuItem24"))
        action->setEnabled(!m_familiasDaFonte.isEmpty());
}

void TfrmMain::MenuItem8Click() {
    TfrmProdutosSaida::Abrir(this);
}

void TfrmMain::MenuItem4Click() {
    TfrmProdutosEstoque::Abrir(this);
}

void TfrmMain::MenuItem12Click() {
    TfrmCadastroDeProdutos::Abrir(this);
}

void TfrmMain::MenuItem29Click() {
    TfrmFabricantes::Abrir(this);
}

void TfrmMain::MenuItem7Click() {
    TfrmFornecedores::Abrir(this);
}

void TfrmMain::MenuItem10Click() {
    TfrmProdutosEntrada::Abrir(this);
}

void TfrmMain::MenuItem34Click() {
    TfrmImportarNotaFiscalEntrada::Abrir(this);
}
