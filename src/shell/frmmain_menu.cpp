// The main menu.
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
#include "views/financeiro/cadastros.h"
#include "views/financeiro/frmextrato.h"
#include "views/financeiro/frmfinanceirolistapagamentos.h"
#include "views/financeiro/frmplanodesaude.h"
#include "views/financeiro/frmreembolsos.h"
#include "views/financeiro/frmrepassecompleto.h"
#include "views/rastreio/frmrastreamentomedicamentos.h"
#include "views/rastreio/frmrastreamentosaida.h"

#include <QAction>
#include <QCalendarWidget>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

// One entry of the main menu: where it stands, its object name and what it opens. The comment at
// the end of each row names the entry's handler by the name it has always had.
struct TEntradaDoMenu {
    const char* menu;
    QString texto;
    const char* nome;
    bool separadorAntes = false;
    std::function<void(TfrmMain&)> abrir;
};

} // namespace

void TfrmMain::CriarMenu() {
    // Built here so the openers may reach what the main window keeps to itself.
    QList<TEntradaDoMenu> entradas{
        {.menu = "Consultas",
         .texto = "Agendamento de consultas",
         .nome = "MenuItem9",
         .abrir =
             [](TfrmMain& m) { m.pgControl->setCurrentWidget(m.tabConsultas); }}, // MenuItem9Click
        {.menu = "Centro cirúrgico",
         .texto = "Agendamento de cirurgias",
         .nome = "MenuItem3",
         .abrir =
             [](TfrmMain& m) { m.pgControl->setCurrentWidget(m.tabCirurgias); }}, // MenuItem3Click
        {.menu = "Centro cirúrgico",
         .texto = "Saída de produtos",
         .nome = "MenuItem8",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmProdutosSaida::Abrir(&m); }}, // MenuItem8Click
        {.menu = "Estoque",
         .texto = "Estoque",
         .nome = "MenuItem4",
         .abrir = [](TfrmMain& m) { TfrmProdutosEstoque::Abrir(&m); }}, // MenuItem4Click
        {.menu = "Estoque",
         .texto = "Entrada de produtos",
         .nome = "MenuItem10",
         .abrir = [](TfrmMain& m) { TfrmProdutosEntrada::Abrir(&m); }}, // MenuItem10Click
        {.menu = "Estoque",
         .texto = "Importar nota fiscal",
         .nome = "MenuItem34",
         .abrir = [](TfrmMain& m) { TfrmImportarNotaFiscalEntrada::Abrir(&m); }}, // MenuItem34Click
        {.menu = "Estoque",
         .texto = "Saída de produtos",
         .nome = "MenuItem11",
         .abrir = [](TfrmMain& m) { TfrmProdutosSaida::Abrir(&m); }}, // MenuItem8Click
        {.menu = "Estoque",
         .texto = "Rastreio de medicamentos",
         .nome = "MenuItem27",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmRastreamentoMedicamentos::Abrir(&m); }}, // MenuItem27Click
        {.menu = "Estoque",
         .texto = "Rastreio de saída",
         .nome = "MenuItem28",
         .abrir = [](TfrmMain& m) { TfrmRastreamentoSaida::Abrir(&m); }}, // MenuItem28Click
        {.menu = "Estoque",
         .texto = "Produtos",
         .nome = "MenuItem12",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmCadastroDeProdutos::Abrir(&m); }}, // MenuItem12Click
        {.menu = "Estoque",
         .texto = "Fabricantes",
         .nome = "MenuItem29",
         .abrir = [](TfrmMain& m) { TfrmFabricantes::Abrir(&m); }}, // MenuItem29Click
        {.menu = "Estoque",
         .texto = "Fornecedores",
         .nome = "MenuItem7",
         .abrir = [](TfrmMain& m) { TfrmFornecedores::Abrir(&m); }}, // MenuItem7Click
        {.menu = "Faturamento",
         .texto = "Cirurgias",
         .nome = "MenuItem21",
         .abrir = [](TfrmMain& m) { TfrmConferirCirurgiasProdutos::Abrir(&m); }}, // MenuItem21Click
        // The fee check is behind both "Conferir" entries.
        {.menu = "Faturamento",
         .texto = "Conferir pagamentos",
         .nome = "MenuItem33",
         .abrir = [](TfrmMain& m) { TfrmConferirCirurgiasTaxas::Abrir(&m); }}, // MenuItem33Click
        {.menu = "Faturamento",
         .texto = "Conferir taxas",
         .nome = "MenuItem36",
         .abrir = [](TfrmMain& m) { TfrmConferirCirurgiasTaxas::Abrir(&m); }}, // MenuItem33Click
        {.menu = "Faturamento",
         .texto = "Guias Cirurgia - SADT",
         .nome = "MenuItem32",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmCirurgiaGuiasSADT::Abrir(&m); }}, // MenuItem32Click
        {.menu = "Financeiro",
         .texto = "Extrato bancário",
         .nome = "mItemExtrato",
         .abrir = [](TfrmMain& m) { TfrmExtrato::Abrir(&m); }}, // mItemExtratoClick
        {.menu = "Financeiro",
         .texto = "Lista de pagamentos",
         .nome = "MenuItem15",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmFinanceiroListaPagamentos::Abrir(&m); }}, // MenuItem15Click
        {.menu = "Financeiro",
         .texto = "Reembolsos",
         .nome = "MenuItem30",
         .abrir = [](TfrmMain& m) { TfrmReembolsos::Abrir(&m); }}, // MenuItem30Click
        {.menu = "Financeiro",
         .texto = "Repasse completo",
         .nome = "MenuItem31",
         .abrir = [](TfrmMain& m) { TfrmRepasseCompleto::Abrir(&m); }}, // MenuItem31Click
    };
    // The finance registers, a group of their own, from their one list.
    for (const TCadastro& cadastro : Cadastros())
        entradas.append({.menu = "Financeiro",
                         .texto = cadastro.nome,
                         .nome = cadastro.acao,
                         .separadorAntes = &cadastro == &Cadastros().front(),
                         .abrir = [abrir = cadastro.abrir](TfrmMain& m) { abrir(&m); }});
    entradas += {
        {.menu = "Financeiro",
         .texto = "Planos de saúde",
         .nome = "MenuItem18",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmPlanoDeSaude::Abrir(&m); }}, // MenuItem18Click
        {.menu = "Configurações",
         .texto = "Usuários",
         .nome = "MenuItem20",
         .abrir = [](TfrmMain& m) { TfrmUsers::Abrir(&m); }}, // MenuItem20Click
        {.menu = "Configurações",
         .texto = "Agendas",
         .nome = "MenuItem22",
         .abrir = [](TfrmMain& m) { m.EditarAgendasDoDia(); }}, // MenuItem22Click
        {.menu = "Configurações",
         .texto = "Atualizar banco de dados local",
         .nome = "MenuItem23",
         .separadorAntes = true,
         .abrir = [](TfrmMain& m) { TfrmAbrindo::AbrirCopiaCompleta(&m); }}, // MenuItem23Click
        {.menu = "Configurações",
         .texto = "Alterar fonte",
         .nome = "MenuItem24",
         .abrir = [](TfrmMain& m) { m.UsarFonteDoPrograma(); }}, // MenuItem24Click
    };
    QMenu* menu = nullptr;
    for (const TEntradaDoMenu& entrada : entradas) {
        const QString title = QString::fromUtf8(entrada.menu);
        if (!menu || menu->title() != title)
            menu = menuBar()->addMenu(title);
        if (entrada.separadorAntes)
            menu->addSeparator();
        QAction* action = menu->addAction(entrada.texto);
        action->setObjectName(entrada.nome);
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
