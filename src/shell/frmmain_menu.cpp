// The main menu. An entry whose window is not part of the program yet is shown greyed out, so
// the menu keeps its final shape and nothing opens an empty window.
#include "shell/frmmain.h"

#include "core/signinstate.h"
#include "shell/agendadoeditor.h"
#include "shell/frmalterarhorarios.h"
#include "shell/quadroagendas.h"
#include "views/acesso/frmabrindo.h"
#include "views/acesso/frmusers.h"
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

// One entry of the main menu: where it stands, its object name and what it opens. The comment at
// the end of each row names the entry's handler by the name it has always had.
struct TEntradaDoMenu {
    const char* menu;
    const char* texto;
    const char* nome;
    bool separadorAntes;
    // Entries that do nothing by design are available; entries waiting for their window are not.
    bool disponivel;
    void (*abrir)(TfrmMain&);
};

} // namespace

void TfrmMain::CriarMenu() {
    // Built here so the openers may reach what the main window keeps to itself.
    static const TEntradaDoMenu entradas[] = {
        {"Consultas", "Agendamento de consultas", "MenuItem9", false, true,
         [](TfrmMain& m) { m.pgControl->setCurrentWidget(m.tabConsultas); }}, // MenuItem9Click
        {"Centro cirúrgico", "Agendamento de cirurgias", "MenuItem3", false, true,
         [](TfrmMain& m) { m.pgControl->setCurrentWidget(m.tabCirurgias); }}, // MenuItem3Click
        {"Centro cirúrgico", "Saída de produtos", "MenuItem8", true, true,
         [](TfrmMain& m) { TfrmProdutosSaida::Abrir(&m); }}, // MenuItem8Click
        {"Estoque", "Estoque", "MenuItem4", false, true,
         [](TfrmMain& m) { TfrmProdutosEstoque::Abrir(&m); }}, // MenuItem4Click
        {"Estoque", "Entrada de produtos", "MenuItem10", false, true,
         [](TfrmMain& m) { TfrmProdutosEntrada::Abrir(&m); }}, // MenuItem10Click
        {"Estoque", "Importar nota fiscal", "MenuItem34", false, true,
         [](TfrmMain& m) { TfrmImportarNotaFiscalEntrada::Abrir(&m); }}, // MenuItem34Click
        {"Estoque", "Saída de produtos", "MenuItem11", false, true,
         [](TfrmMain& m) { TfrmProdutosSaida::Abrir(&m); }}, // MenuItem8Click
        {"Estoque", "Rastreio de medicamentos", "MenuItem27", true, true,
         [](TfrmMain& m) { TfrmRastreamentoMedicamentos::Abrir(&m); }}, // MenuItem27Click
        {"Estoque", "Rastreio de saída", "MenuItem28", false, true,
         [](TfrmMain& m) { TfrmRastreamentoSaida::Abrir(&m); }}, // MenuItem28Click
        {"Estoque", "Produtos", "MenuItem12", true, true,
         [](TfrmMain& m) { TfrmCadastroDeProdutos::Abrir(&m); }}, // MenuItem12Click
        {"Estoque", "Fabricantes", "MenuItem29", false, true,
         [](TfrmMain& m) { TfrmFabricantes::Abrir(&m); }}, // MenuItem29Click
        {"Estoque", "Fornecedores", "MenuItem7", false, true,
         [](TfrmMain& m) { TfrmFornecedores::Abrir(&m); }}, // MenuItem7Click
        {"Faturamento", "Cirurgias", "MenuItem21", false, true,
         [](TfrmMain& m) { TfrmConferirCirurgiasProdutos::Abrir(&m); }}, // MenuItem21Click
        // The fee check is behind both "Conferir" entries.
        {"Faturamento", "Conferir pagamentos", "MenuItem33", false, true,
         [](TfrmMain& m) { TfrmConferirCirurgiasTaxas::Abrir(&m); }}, // MenuItem33Click
        {"Faturamento", "Conferir taxas", "MenuItem36", false, true,
         [](TfrmMain& m) { TfrmConferirCirurgiasTaxas::Abrir(&m); }}, // MenuItem33Click
        {"Faturamento", "Guias Cirurgia - SADT", "MenuItem32", true, true,
         [](TfrmMain& m) { TfrmCirurgiaGuiasSADT::Abrir(&m); }}, // MenuItem32Click
        {"Financeiro", "Extrato bancário", "mItemExtrato", false, true,
         [](TfrmMain& m) { TfrmExtrato::Abrir(&m); }}, // mItemExtratoClick
        {"Financeiro", "Lista de pagamentos", "MenuItem15", true, true,
         [](TfrmMain& m) { TfrmFinanceiroListaPagamentos::Abrir(&m); }}, // MenuItem15Click
        {"Financeiro", "Reembolsos", "MenuItem30", false, true,
         [](TfrmMain& m) { TfrmReembolsos::Abrir(&m); }}, // MenuItem30Click
        {"Financeiro", "Repasse completo", "MenuItem31", false, true,
         [](TfrmMain& m) { TfrmRepasseCompleto::Abrir(&m); }}, // MenuItem31Click
        {"Financeiro", "Cirurgias e taxas de sala", "MenuItem14", true, true,
         [](TfrmMain& m) { TfrmCirurgiasRealizadas::Abrir(&m); }}, // MenuItem14Click
        {"Financeiro", "Contas bancárias", "mnContasBancarias", false, true,
         [](TfrmMain& m) { TfrmContasRecebimento::Abrir(&m); }}, // mnContasBancariasClick
        {"Financeiro", "Local da despesa", "MenuItem17", false, true,
         [](TfrmMain& m) { TfrmLocalDaDespesa::Abrir(&m); }}, // MenuItem17Click
        {"Financeiro", "Plano de contas", "MenuItem16", false, true,
         [](TfrmMain& m) { TfrmPlanoDeContas::Abrir(&m); }}, // MenuItem16Click
        {"Financeiro", "Tipo de pagamento", "mnTipoPagamento", false, true,
         [](TfrmMain& m) { TfrmCadastroTiposDePagamentos::Abrir(&m); }}, // mnTipoPagamentoClick
        {"Financeiro", "Planos de saúde", "MenuItem18", true, true,
         [](TfrmMain& m) { TfrmPlanoDeSaude::Abrir(&m); }}, // MenuItem18Click
        {"Configurações", "Usuários", "MenuItem20", false, true,
         [](TfrmMain& m) { TfrmUsers::Abrir(&m); }}, // MenuItem20Click
        {"Configurações", "Agendas", "MenuItem22", false, true,
         [](TfrmMain& m) { m.EditarAgendasDoDia(); }}, // MenuItem22Click
        {"Configurações", "Atualizar banco de dados local", "MenuItem23", true, true,
         [](TfrmMain& m) { TfrmAbrindo::AbrirCopiaCompleta(&m); }}, // MenuItem23Click
        {"Configurações", "Alterar fonte", "MenuItem24", false, true,
         [](TfrmMain& m) { m.UsarFonteDoPrograma(); }}, // MenuItem24Click
    };
    QMenu* menu = nullptr;
    for (const TEntradaDoMenu& entrada : entradas) {
        const QString title = QString::fromUtf8(entrada.menu);
        if (!menu || menu->title() != title)
            menu = menuBar()->addMenu(title);
        if (entrada.separadorAntes)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromUtf8(entrada.texto));
        action->setObjectName(entrada.nome);
        action->setEnabled(entrada.disponivel);
        connect(action, &QAction::triggered, this, [this, abrir = entrada.abrir] { abrir(*this); });
    }
}

void TfrmMain::EditarAgendasDoDia() {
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
