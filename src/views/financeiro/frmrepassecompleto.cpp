// The payout statement's window: its header, the tree page and the five lists.
#include "views/financeiro/frmrepassecompleto.h"

#include "componentes/barradeperiodo.h"
#include "componentes/colunasnalargura.h"
#include "componentes/escolhadecolunas.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novaaba.h"
#include "componentes/novagrade.h"
#include "core/encodeurl.h"
#include "core/relogio.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/cirurgia/listademedicos.h"
#include "views/cirurgia/materialdacirurgia.h"
#include "views/cirurgia/repassesdacirurgia.h"
#include "views/cirurgia/taxas.h"
#include "views/financeiro/reembolso.h"
#include "views/pagamentos/calcularvalorliquido.h"
#include "views/pagamentos/cirurgiapagamento.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every "Salvar" action column of the five grids is drawn in this colour, through SalvarNoRepasse.
const QColor AzulDoRepasse(0x00, 0x64, 0xC8);

// A tab's filter line over its grid: the boxes with their captions, "Imprimir" at the right
// end.
QHBoxLayout* LinhaDeFiltros(QVBoxLayout* layout) {
    // The row is added to the tab's layout before the caller adds the grid, so the filters sit
    // above it. It comes back empty, and the caller fills it with captions, boxes, a stretch and
    // the tab's "Imprimir" button.
    auto* linha = new QHBoxLayout;
    layout->addLayout(linha);
    return linha;
}

// "Salvar" in the statement's blue, centred.
TGridColumn SalvarNoRepasse(TMemoryTable* tabela) {
    // Every grid gets the same 70-pixel save column, bound to its own table, so only the table
    // differs from tab to tab.
    return ColunaSalvar(tabela, 70).setRoleData(CelulaDeAcao(AzulDoRepasse));
}

// Columns are found by field name through the grid's model. Only the view hides them: the fields
// and their columns stay in the model.
void Esconder(QTableView* grade, const QStringList& campos) {
    for (const QString& campo : campos)
        grade->setColumnHidden(ModeloDaGrade(grade)->columnOf(campo), true);
}

} // namespace

void TfrmRepasseCompleto::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmRepasseCompleto>(owner);
}

// The order of steps matters here. The tables are built before the grids that show them.
// PageControl1 exists before CriarArvore, which uses it as the tree's parent. PrepararEdicao runs
// only once every grid exists.
TfrmRepasseCompleto::TfrmRepasseCompleto(QWidget* owner) : QDialog(owner) {
    setObjectName("frmRepasseCompleto");
    setWindowTitle("Financeiro - Repasse Completo");
    TamanhoNaTela(this, 1280, 760);

    mListaDeMedicos = NovaListaDeMedicos(this);
    mPagamentos = NovaListaDePagamentos(this, {"salvar", "editar"});
    mPagamentos->setObjectName("mPagamentos");
    // `valor_liquido` is computed from each row by ValorLiquidoDaLinha rather than read from the
    // back end. It feeds the "Valor líquido" column and that column's footer sum.
    mPagamentos->addCalculatedField(
        "valor_liquido", TFieldType::Money,
        [](const TRecordView& linha) { return QVariant(ValorLiquidoDaLinha(linha)); });
    mRepasses = NovaTabelaDeRepasses(this, {"salvar", "editar", "apagar"});
    mRepasses->setObjectName("mRepasses");
    mTaxas = NovaListaDeTaxas(this, {"salvar", "editar", "apagar"});
    mTaxas->setObjectName("mTaxas");
    mProdutos = NovaTabelaDeMateriais(this, {"salvar", "editar", "apagar"});
    mProdutos->setObjectName("mProdutos");
    // `medico`, the statement's doctor on every row, heads each section of the print.
    for (TMemoryTable* lista : {mPagamentos, mRepasses, mTaxas, mProdutos})
        lista->addCalculatedField("medico", TFieldType::Text,
                                  [this](const TRecordView&) { return QVariant(m_nomeDoMedico); });
    mReembolsos = NovaTabelaDeReembolsos(this);

    // It must be created before CriarArvore below, which parents the tree to it.
    PageControl1 = Novo<QTabWidget>(this, "PageControl1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriarCabecalho());
    layout->addWidget(PageControl1, 1);
    auto* rodape = new QHBoxLayout;
    // The footer button is captioned "Fechar" but runs btnSalvarClick.
    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmRepasseCompleto::btnSalvarClick);
    rodape->addStretch();
    rodape->addWidget(btnSalvar);
    layout->addLayout(rodape);

    // The tree's page has no tab: it shows on opening, and once a list is chosen it stays
    // behind.
    PageControl1->addTab(CriarArvore(), QString());
    PageControl1->tabBar()->setTabVisible(0, false);
    CriarAbaPagamentos();
    CriarAbaRepasses();
    CriarAbaProdutos();
    CriarAbaTaxas();
    CriarAbaReembolso();
    // Runs only after all five tabs are built, because each grid pointer is null until its tab
    // creates it.
    for (QTableView* grade :
         {gridPagamentos, gridRepasses, gridProdutos, gridTaxas, gridReembolsos})
        PermitirEscolherColunas(grade);
    PrepararEdicao();
    // This is connected after every tab is added. QTabWidget emits currentChanged when the first
    // tab goes in, so connecting earlier would run PageControl1Change during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this,
            &TfrmRepasseCompleto::PageControl1Change);

    LerAbertura();
    // Sets the window to open on the hidden tree page once the opening reads are done.
    PageControl1->setCurrentIndex(0);
}

TfrmRepasseCompleto::~TfrmRepasseCompleto() = default;

QWidget* TfrmRepasseCompleto::CriarCabecalho() {
    pnlCabecalho = NovoPainel(this, "pnlCabecalho");
    cbListaDeMedicos = NovaLista(pnlCabecalho, "cbListaDeMedicos");
    cbListaDeMedicos->setMinimumWidth(260);
    // `activated` fires only on a user's choice, not on setCurrentIndex from code. Filling or
    // resetting the list therefore never starts a reload.
    connect(cbListaDeMedicos, &QComboBox::activated, this,
            &TfrmRepasseCompleto::cbListaDeMedicosChange);
    auto* barra =
        new TBarraDePeriodo(pnlCabecalho, relogio::Agora, {.botoes = BotoesDoMesEDosTrimestres()});
    dtInicio = barra->inicio;
    dtFinal = barra->fim;
    // The bar's apply button reloads through BitBtn1Click.
    auto* BitBtn1 = barra->Aplicar("BitBtn1", QStyle::SP_BrowserReload, "Atualizar");
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmRepasseCompleto::BitBtn1Click);

    auto* medico = new QHBoxLayout;
    medico->addWidget(NovoRotulo(pnlCabecalho, nullptr, "Filtrar por"));
    medico->addWidget(cbListaDeMedicos);
    medico->addStretch();
    auto* periodo = new QHBoxLayout;
    barra->Dispor(periodo);
    // Choosing a period on the bar starts the full load: surgeries first, then everything that
    // depends on them.
    connect(barra, &TBarraDePeriodo::Escolhido, this, &TfrmRepasseCompleto::Get_Cirurgias);
    auto* btnVencidos = NovoBotao(pnlCabecalho, "btnVencidos", "Vencidos");
    connect(btnVencidos, &QPushButton::clicked, this, &TfrmRepasseCompleto::btnVencidosClick);
    auto* btnVerRepasse = NovoBotao(pnlCabecalho, "btnVerRepasse", "Ver repasse");
    connect(btnVerRepasse, &QPushButton::clicked, this, &TfrmRepasseCompleto::btnVerRepasseClick);
    periodo->addWidget(btnVencidos);
    periodo->addWidget(btnVerRepasse);
    periodo->addStretch();

    // The button is parented to the panel but placed in no layout; resizeEvent positions it by
    // hand.
    btnImprimir = NovoBotao(pnlCabecalho, "btnImprimir", "Imprimir");
    // Prints every section, unlike each tab's own button, which prints only its list.
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Imprimir(Secao::Todas); });

    auto* layout = new QVBoxLayout(pnlCabecalho);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(medico);
    layout->addLayout(periodo);
    // "Imprimir" is kept at the right edge by resizeEvent, over the row of buttons.
    pnlCabecalho->setMinimumHeight(70);
    return pnlCabecalho;
}

// The base class runs first so the panel has its new width. The button is then sized to its text
// and moved to the panel's top-right corner, 5 pixels from the edge. For example, with the panel
// 1260 wide and the button 90 wide, x = 1260 - 90 - 5 = 1165. raise keeps it above the widgets the
// panel's layouts place under it.
void TfrmRepasseCompleto::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    btnImprimir->adjustSize();
    btnImprimir->move(pnlCabecalho->width() - btnImprimir->width() - 5, 0);
    btnImprimir->raise();
}

QWidget* TfrmRepasseCompleto::CriarArvore() {
    treeCirurgias = Novo<QTreeWidget>(PageControl1, "treeCirurgias");
    // Six columns are set up, but only the first five get fixed widths; "Profissional" keeps the
    // header's default sizing.
    treeCirurgias->setColumnCount(6);
    // A surgery's node: its id and its doctor; each payment under it: the surgery's time,
    // patient and type, and the amount.
    treeCirurgias->setHeaderLabels(
        {"ID", "Data", "Nome do paciente", "Cirurgia", "Valor", "Profissional"});
    treeCirurgias->header()->resizeSection(0, 120);
    treeCirurgias->header()->resizeSection(1, 140);
    treeCirurgias->header()->resizeSection(2, 300);
    treeCirurgias->header()->resizeSection(3, 240);
    treeCirurgias->header()->resizeSection(4, 110);
    return treeCirurgias;
}

// The empty first item means "no filter", which is why item i maps to fragment i - 1. For example,
// choosing "Não" (index 2) gives `fragmentos[1]`, such as "&repasse_pago=is.false". The fragments
// must be listed in the same order as `itens`.
QComboBox* TfrmRepasseCompleto::NovoFiltro(QWidget* aba, const char* nome, const QStringList& itens,
                                           QString& filtro, const QStringList& fragmentos,
                                           std::function<void()> depois) {
    auto* caixa = NovaLista(aba, nome, QStringList{QString()} + itens);
    caixa->setMinimumWidth(110);
    // The box starts with no item shown at all, not even the empty one, until the user picks.
    caixa->setCurrentIndex(-1);
    // `filtro` is captured by reference. It is always a member string of this window, so it lives
    // as long as the box's connection. `fragmentos` and `depois` are copied into the lambda.
    connect(caixa, &QComboBox::activated, this, [&filtro, fragmentos, depois](int indice) {
        // QStringList::value returns an empty string for an index past the end, so a missing
        // fragment clears the filter instead of failing.
        filtro = indice > 0 ? fragmentos.value(indice - 1) : QString();
        depois();
    });
    return caixa;
}

QWidget* TfrmRepasseCompleto::CriarAbaPagamentos() {
    QWidget* aba = NovaAba(PageControl1, "tabPagamentos", "Pagamentos");
    auto* layout = new QVBoxLayout(aba);
    QHBoxLayout* linha = LinhaDeFiltros(layout);
    cbTipoPagamento = NovaLista(aba, "cbTipoPagamento");
    cbTipoPagamento->setMinimumWidth(180);
    // The filter is built from the chosen item's text, URL-encoded. Index 0, the blank item,
    // clears it. This box reloads payments only; per the header, that is payments and then fees,
    // payouts, materials and refunds, but not the surgeries.
    connect(cbTipoPagamento, &QComboBox::activated, this, [this](int indice) {
        filtroTipoPagamento =
            indice > 0 ? "&tipo_pagamento=eq." + EncodeUrl(cbTipoPagamento->itemText(indice))
                       : QString();
        Get_Pagamentos();
    });
    cbContasRecebimento = NovaLista(aba, "cbContasRecebimento");
    cbContasRecebimento->setMinimumWidth(220);
    // Works like the payment-type box, on the `conta` field.
    connect(cbContasRecebimento, &QComboBox::activated, this, [this](int indice) {
        filtroContasRecebimento =
            indice > 0 ? "&conta=eq." + EncodeUrl(cbContasRecebimento->itemText(indice))
                       : QString();
        Get_Pagamentos();
    });
    const QStringList simNao{"Sim", "Não"};
    // Unlike the type and account boxes, both paid-flag boxes rerun the full Get_Cirurgias load,
    // starting from the surgeries.
    cbPagamentoConfirmado =
        NovoFiltro(aba, "cbPagamentoConfirmado", simNao, filtroPagamentoConfirmado,
                   {"&pagamento_confirmado=is.true", "&pagamento_confirmado=is.false"},
                   [this] { Get_Cirurgias(); });
    cbPagamentoDoRepassePago = NovoFiltro(
        aba, "cbPagamentoDoRepassePago", simNao, filtroPagamentoRepassePago,
        {"&repasse_pago=is.true", "&repasse_pago=is.false"}, [this] { Get_Cirurgias(); });
    auto* imprimir = NovoBotao(aba, "btnImprimirPagamentos", "Imprimir");
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(Secao::Pagamentos); });
    linha->addWidget(NovoRotulo(aba, nullptr, "Tipo de pagamento"));
    linha->addWidget(cbTipoPagamento);
    linha->addWidget(NovoRotulo(aba, nullptr, "Conta"));
    linha->addWidget(cbContasRecebimento);
    linha->addWidget(NovoRotulo(aba, nullptr, "Pagamento confirmado"));
    linha->addWidget(cbPagamentoConfirmado);
    linha->addWidget(NovoRotulo(aba, nullptr, "Repasse pago"));
    linha->addWidget(cbPagamentoDoRepassePago);
    linha->addStretch();
    linha->addWidget(imprimir);

    // A right-aligned, editable-capable column 75 pixels wide. Later calls, such as setWidth(95)
    // on `valor`, override the width.
    const auto direita = [](const QString& campo, const QString& titulo) {
        return TGridColumn::data(campo, titulo).setWidth(75).setRoleData(CelulaADireita);
    };
    // The date column's footer counts rows, and `valor` and `valor_liquido` sum theirs. The
    // editable cells are the money and percentage fields and both check boxes.
    gridPagamentos = NovaGrade(
        aba, "gridPagamentos", mPagamentos,
        {TGridColumn::data("data_pagamento", "Data do pagamento")
             .setWidth(115)
             .setFooter(TFooter::Count),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(190).setPeso(3),
         TGridColumn::data("tipo_pagamento", "Tipo de pagamento").setWidth(130).setPeso(1),
         TGridColumn::data("conta", "Conta").setWidth(150).setPeso(2),
         direita("valor", "Valor").setWidth(95).setEditable().setFooter(TFooter::Sum).setPeso(1),
         direita("deducao", "Dedução").setEditable(),
         direita("imposto_percentual", "Imposto (%)").setEditable(),
         direita("taxa01_percentual", "Taxa (%)").setEditable(),
         direita("taxa02_valor", "Taxa ($)").setEditable(),
         direita("taxa03_valor", "Taxa ($)").setEditable(),
         direita("valor_liquido", "Valor líquido").setWidth(95).setFooter(TFooter::Sum).setPeso(1),
         TGridColumn::check("pagamento_confirmado", "Pagamento confirmado")
             .setWidth(140)
             .setEditable(),
         TGridColumn::check("repasse_pago", "Repasse pago").setWidth(95).setEditable(),
         SalvarNoRepasse(mPagamentos),
         TGridColumn::action("editar", "", [this] { gridPagamentosEditarClick(); })
             .setWidth(70)
             .setRoleData(CelulaCentrada)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(gridPagamentos);
    // The edit column, whose click runs gridPagamentosEditarClick, keeps its place in the model;
    // only its view column is hidden.
    Esconder(gridPagamentos, {"editar"});
    TMemoryTableModel* modelo = ModeloDaGrade(gridPagamentos);
    // Each footer is tied to a column index. The count sits under column 0, the date. The two sums
    // are found by field name, so reordering the columns keeps them under the right values.
    layout->addWidget(ComRodapes(gridPagamentos,
                                 {{"rodapePagamentosQuantidade", 0},
                                  {"rodapePagamentosValor", modelo->columnOf("valor")},
                                  {"rodapePagamentosLiquido", modelo->columnOf("valor_liquido")}}),
                      1);
    return aba;
}

QWidget* TfrmRepasseCompleto::CriarAbaRepasses() {
    QWidget* aba = NovaAba(PageControl1, "tabRepasses", "Repasses");
    auto* layout = new QVBoxLayout(aba);
    QHBoxLayout* linha = LinhaDeFiltros(layout);
    // The reload uses arrCirurgiasId as it is when the box is chosen, so it filters the payouts of
    // the surgeries from the last surgeries load.
    cbRepassePago = NovoFiltro(aba, "cbRepassePago", {"Sim", "Não"}, filtroRepassePago,
                               {"&repasse_pago=is.true", "&repasse_pago=is.false"},
                               [this] { Get_CirurgiaRepasses(arrCirurgiasId); });
    auto* imprimir = NovoBotao(aba, "btnImprimirRepasse", "Imprimir");
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(Secao::Repasses); });
    linha->addWidget(NovoRotulo(aba, nullptr, "Repasse pago"));
    linha->addWidget(cbRepassePago);
    linha->addStretch();
    linha->addWidget(imprimir);

    // Only the observations and the paid flag can be edited. Who is paid and how much are
    // read-only here.
    gridRepasses = NovaGrade(
        aba, "gridRepasses", mRepasses,
        {TGridColumn::data("cirurgia_horario", "Data").setWidth(100).setFooter(TFooter::Count),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(210).setPeso(3),
         TGridColumn::data("cirurgia_cirurgia", "Cirurgia").setWidth(150).setPeso(1),
         TGridColumn::data("cirurgia_profissional", "Profissional responsável")
             .setWidth(170)
             .setPeso(3),
         TGridColumn::data("username", "Repasse para").setWidth(170).setPeso(3),
         TGridColumn::data("observacoes", "Observações").setWidth(200).setEditable().setPeso(3),
         TGridColumn::data("valor", "Valor")
             .setWidth(110)
             .setFooter(TFooter::Sum)
             .setRoleData(CelulaADireita)
             .setPeso(1),
         TGridColumn::check("repasse_pago", "Repasse pago?").setWidth(100).setEditable(),
         SalvarNoRepasse(mRepasses), TGridColumn::data("editar", "").setWidth(70),
         TGridColumn::data("apagar", "").setWidth(70)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(gridRepasses);
    // Only the view columns of `editar` and `apagar` are hidden; the fields stay in the model.
    Esconder(gridRepasses, {"editar", "apagar"});
    layout->addWidget(ComRodapes(gridRepasses, {{"rodapeRepassesQuantidade", 0},
                                                {"rodapeRepassesValor",
                                                 ModeloDaGrade(gridRepasses)->columnOf("valor")}}),
                      1);
    return aba;
}

QWidget* TfrmRepasseCompleto::CriarAbaProdutos() {
    QWidget* aba = NovaAba(PageControl1, "tabProdutos", "Produtos");
    auto* layout = new QVBoxLayout(aba);
    QHBoxLayout* linha = LinhaDeFiltros(layout);
    // Each of the two boxes sets its own filter string, and both reload the materials of the
    // surgeries in arrCirurgiasId.
    cbFiltroProdutos = NovoFiltro(aba, "cbFiltroProdutos", {"Sim", "Não"}, filtroProdutos,
                                  {"&produto_pago=is.true", "&produto_pago=is.false"},
                                  [this] { Get_CirurgiaProdutos(arrCirurgiasId); });
    cbFiltroProdutosPacote =
        NovoFiltro(aba, "cbFiltroProdutosPacote", {"Pacote", "Extras"}, filtroProdutosPacote,
                   {"&incluido_pacote=is.true", "&incluido_pacote=is.false"},
                   [this] { Get_CirurgiaProdutos(arrCirurgiasId); });
    auto* imprimir = NovoBotao(aba, "btnImprimirProdutos", "Imprimir");
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(Secao::Produtos); });
    linha->addWidget(NovoRotulo(aba, nullptr, "Produtos pagos"));
    linha->addWidget(cbFiltroProdutos);
    linha->addWidget(NovoRotulo(aba, nullptr, "MatMed Pacotes/MatMed extra"));
    linha->addWidget(cbFiltroProdutosPacote);
    linha->addStretch();
    linha->addWidget(imprimir);

    // Unlike the other tabs, nothing is hidden here: the edit and delete columns stay visible.
    gridProdutos = NovaGrade(
        aba, "gridProdutos", mProdutos,
        {TGridColumn::data("cirurgia_horario", "Data").setWidth(100).setFooter(TFooter::Count),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(180).setPeso(3),
         TGridColumn::data("cirurgia_cirurgia", "Cirurgia").setWidth(130).setPeso(1),
         TGridColumn::data("descricao", "Descrição").setWidth(220).setPeso(3),
         TGridColumn::data("conteudo_apresentacao", "Apresentação").setWidth(100).setPeso(1),
         TGridColumn::data("quantidade", "Qdade").setWidth(70).setRoleData(CelulaADireita),
         TGridColumn::data("valor_por_unidade", "Valor por unidade")
             .setWidth(120)
             .setRoleData(CelulaADireita)
             .setPeso(1),
         TGridColumn::data("quantidade_gasta", "Qdade utilizada")
             .setWidth(110)
             .setEditable()
             .setRoleData(CelulaADireita),
         TGridColumn::data("valor_venda", "Valor")
             .setWidth(110)
             .setEditable()
             .setActiveWhen([this](const TRecordView&) { return !m_produtoTravado; })
             .setFooter(TFooter::Sum)
             .setRoleData(CelulaADireita)
             .setPeso(1),
         TGridColumn::check("incluido_pacote", "Incluído pacote")
             .setWidth(110)
             .setEditable()
             .setActiveWhen([this](const TRecordView&) { return !m_produtoTravado; }),
         TGridColumn::check("produto_pago", "Produto pago").setWidth(100).setEditable(),
         SalvarNoRepasse(mProdutos),
         TGridColumn::data("editar", "").setWidth(70).setRoleData(CelulaCentrada),
         TGridColumn::data("apagar", "").setWidth(70).setRoleData(CelulaCentrada)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(gridProdutos);
    // The sum footer goes under `valor_venda`, the sale value, since this grid has no `valor`
    // column.
    layout->addWidget(
        ComRodapes(gridProdutos,
                   {{"rodapeProdutosQuantidade", 0},
                    {"rodapeProdutosValor", ModeloDaGrade(gridProdutos)->columnOf("valor_venda")}}),
        1);
    return aba;
}

QWidget* TfrmRepasseCompleto::CriarAbaTaxas() {
    QWidget* aba = NovaAba(PageControl1, "tabTaxas", "Taxa de sala");
    auto* layout = new QVBoxLayout(aba);
    QHBoxLayout* linha = LinhaDeFiltros(layout);
    // Both boxes reload the fees of the surgeries in arrCirurgiasId, each with its own filter
    // string.
    cbFiltroTaxaSalaPaga = NovoFiltro(aba, "cbFiltroTaxaSalaPaga", {"Sim", "Não"}, filtroTaxaSala,
                                      {"&taxa_paga=is.true", "&taxa_paga=is.false"},
                                      [this] { Get_CirurgiaTaxas(arrCirurgiasId); });
    cbFiltroCobrarTaxa = NovoFiltro(aba, "cbFiltroCobrarTaxa", {"Sim", "Não"}, filtroCobrarTaxa,
                                    {"&cobrar_taxa=is.true", "&cobrar_taxa=is.false"},
                                    [this] { Get_CirurgiaTaxas(arrCirurgiasId); });
    auto* imprimir = NovoBotao(aba, "btnImprimirTaxa", "Imprimir");
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(Secao::Taxas); });
    linha->addWidget(NovoRotulo(aba, nullptr, "Taxa paga"));
    linha->addWidget(cbFiltroTaxaSalaPaga);
    linha->addWidget(NovoRotulo(aba, nullptr, "Cobrar taxa?"));
    linha->addWidget(cbFiltroCobrarTaxa);
    linha->addStretch();
    linha->addWidget(imprimir);

    // The fee's value is editable unless m_taxaTravada is set. The observations and both flags
    // stay editable either way.
    gridTaxas = NovaGrade(
        aba, "gridTaxas", mTaxas,
        {TGridColumn::data("cirurgia_horario", "Data").setWidth(100).setFooter(TFooter::Count),
         TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(240).setPeso(3),
         TGridColumn::data("descricao", "Cirurgia").setWidth(200).setPeso(3),
         TGridColumn::data("observacoes", "Observações").setWidth(240).setEditable().setPeso(3),
         TGridColumn::data("valor", "Valor")
             .setWidth(110)
             .setEditable()
             .setActiveWhen([this](const TRecordView&) { return !m_taxaTravada; })
             .setFooter(TFooter::Sum)
             .setRoleData(CelulaADireita)
             .setPeso(1),
         TGridColumn::check("cobrar_taxa", "Cobrar taxa?").setWidth(100).setEditable(),
         TGridColumn::check("taxa_paga", "Taxa paga?").setWidth(100).setEditable(),
         SalvarNoRepasse(mTaxas),
         TGridColumn::action("editar", "", [this] { gridTaxasEditarClick(); })
             .setWidth(70)
             .setRoleData(CelulaCentrada),
         TGridColumn::data("apagar", "").setWidth(70)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(gridTaxas);
    Esconder(gridTaxas, {"editar", "apagar"});
    layout->addWidget(
        ComRodapes(gridTaxas, {{"rodapeTaxasQuantidade", 0},
                               {"rodapeTaxasValor", ModeloDaGrade(gridTaxas)->columnOf("valor")}}),
        1);
    return aba;
}

QWidget* TfrmRepasseCompleto::CriarAbaReembolso() {
    QWidget* aba = NovaAba(PageControl1, "tabReembolso", "Reembolso");
    auto* layout = new QVBoxLayout(aba);
    QHBoxLayout* linha = LinhaDeFiltros(layout);
    // Refunds are not tied to surgeries, so this box reloads only the refunds and not the surgery
    // id list.
    cbReembolsoPago = NovoFiltro(aba, "cbReembolsoPago", {"Sim", "Não"}, filtroReembolsoPago,
                                 {"&pago=is.true", "&pago=is.false"}, [this] { Get_Reembolsos(); });
    auto* imprimir = NovoBotao(aba, "btnImprimirReembolso", "Imprimir");
    connect(imprimir, &QPushButton::clicked, this, [this] { Imprimir(Secao::Reembolsos); });
    linha->addWidget(NovoRotulo(aba, nullptr, "Reembolso pago"));
    linha->addWidget(cbReembolsoPago);
    linha->addStretch();
    linha->addWidget(imprimir);

    // Only the paid flag can be changed here. The date, professional, description and value are
    // read-only in this grid.
    gridReembolsos =
        NovaGrade(aba, "gridReembolsos", mReembolsos,
                  {TGridColumn::data("data", "Data").setWidth(100).setFooter(TFooter::Count),
                   TGridColumn::data("profissional", "Reembolso para").setWidth(240).setPeso(3),
                   TGridColumn::data("descricao", "Descrição").setWidth(320).setPeso(3),
                   TGridColumn::data("valor", "Valor")
                       .setWidth(110)
                       .setFooter(TFooter::Sum)
                       .setRoleData(CelulaADireita)
                       .setPeso(1),
                   TGridColumn::check("pago", "Pago?").setWidth(70).setEditable(),
                   SalvarNoRepasse(mReembolsos)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(gridReembolsos);
    // As on the other tabs, the count sits under column 0 and the sum under `valor`, found by
    // name.
    layout->addWidget(
        ComRodapes(gridReembolsos,
                   {{"rodapeReembolsosQuantidade", 0},
                    {"rodapeReembolsosValor", ModeloDaGrade(gridReembolsos)->columnOf("valor")}}),
        1);
    return aba;
}
