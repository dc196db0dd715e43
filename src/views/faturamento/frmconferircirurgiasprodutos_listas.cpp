// The four lists the billing staff corrects: what each row saves when it is posted, the locks of
// paid rows, the action cells, and the payouts and room fees added and deleted.
#include "views/faturamento/frmconferircirurgiasprodutos.h"

#include "componentes/colunasnalargura.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novaaba.h"
#include "componentes/novagrade.h"
#include "core/dm.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/autorizacoes/autorizacoes.h"
#include "views/cirurgia/repassesdacirurgia.h"
#include "views/cirurgia/taxas.h"
#include "views/pagamentos/calcularvalorliquido.h"
#include "views/pagamentos/cirurgiapagamento.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using T = TFieldType;

// A paid row keeps its amounts: those cells take no typing and its action cells are empty.
std::function<bool(const TRecordView&)> NaoPago(const QString& campo) {
    return [campo](const TRecordView& linha) { return !linha.asBoolean(campo); };
}

const QColor Azul(0x00, 0x64, 0xC8);

// "Salvar" in these lists' blue, centred.
TGridColumn Salvar(TMemoryTable* tabela) {
    return ColunaSalvar(tabela).setRoleData(CelulaDeAcao(Azul));
}

// A cell that shows its text and does nothing.
TGridColumn Inerte(const QString& campo) {
    return TGridColumn::data(campo).setWidth(70).setRoleData(CelulaCentrada);
}

TGridColumn Valor(const QString& campo, const QString& titulo) {
    return TGridColumn::data(campo, titulo).setWidth(90).setEditable().setRoleData(CelulaADireita);
}

// A list's tab: the grid over its footers, and under them what the tab adds.
void AbaDaLista(QTabWidget* paginas, const QString& titulo, QTableView* grade,
                const QList<std::pair<const char*, int>>& rodapes, QLayout* adicionar = nullptr) {
    auto* layout = new QVBoxLayout(NovaAba(paginas, nullptr, titulo));
    layout->addWidget(ComRodapes(grade, rodapes), 1);
    if (adicionar)
        layout->addLayout(adicionar);
}

} // namespace

void TfrmConferirCirurgiasProdutos::CriarAutorizacoes() {
    mAutorizacoes =
        NovaListaDeAutorizacoesDaCirurgia(this, {"salvar", "editar", "guia_sadt", "receber"});
    mAutorizacoes->setObjectName("mAutorizacoes");
    gridAutorizacoes = NovaGrade(
        this, "gridAutorizacoes", mAutorizacoes,
        {TGridColumn::data("descricao", "Descrição")
             .setWidth(260)
             .setFooter(TFooter::Count)
             .setPeso(3),
         TGridColumn::data("plano_de_saude_nome", "Plano de saúde").setWidth(160).setPeso(2),
         TGridColumn::data("quantidade", "Q solic").setWidth(60).setEditable(),
         TGridColumn::data("quantidade_autorizada", "Q aut").setWidth(60).setEditable(),
         TGridColumn::data("fator", "Fator").setWidth(60).setEditable().setRoleData(CelulaADireita),
         Valor("valor", "Valor").setFooter(TFooter::Sum),
         TGridColumn::check("conferido", "Conferido").setWidth(75).setEditable(),
         TGridColumn::check("faturado", "Faturado").setWidth(70).setEditable(),
         // Shown only: no save carries it.
         TGridColumn::data("financeiro_situacao", "Financeiro situação").setWidth(130),
         Inerte("guia_sadt").setWidth(80),
         TGridColumn::action("receber", {},
                             [this] {
                                 Receber(mAutorizacoes->field("cirurgia_id").asInteger(),
                                         mAutorizacoes->field("id").asInteger());
                             })
             .setWidth(70)
             .setRoleData(CelulaCentrada),
         Salvar(mAutorizacoes), Inerte("editar")});
    ModeloDaGrade(gridAutorizacoes)->setPosting(TPosting::Pending);
    // "Receber" and "Salvar" whole and in view; the procedure and the plan share what is left.
    new TColunasNaLargura(gridAutorizacoes);
    mAutorizacoes->setSaveHook([this] { return SalvarCirurgiasAutorizacoes(); });
    AbaDaLista(pagControl, "Autorizações", gridAutorizacoes,
               {{"rodapeAutorizacoes", 0}, {"rodapeAutorizacoesValor", 5}});
}

void TfrmConferirCirurgiasProdutos::CriarPagamentos() {
    mPagamentos = NovaListaDePagamentos(this, {"salvar", "apagar", "editar"});
    mPagamentos->setObjectName("mPagamentos");
    mPagamentos->addCalculatedField("valor_liquido", T::Money,
                                    [](const TRecordView& r) { return ValorLiquidoDaLinha(r); });
    const auto aberto = NaoPago("repasse_pago");
    gridPagamentos = NovaGrade(
        this, "gridPagamentos", mPagamentos,
        {// Shown only: the payment's date is changed in the receipt, which saves it.
         TGridColumn::data("data_pagamento", "Data").setWidth(90).setFooter(TFooter::Count),
         TGridColumn::data("tipo_pagamento", "Tipo de pagamento").setWidth(150).setPeso(2),
         TGridColumn::data("conta", "Conta").setWidth(120).setPeso(2),
         TGridColumn::data("observacoes", "Observações").setWidth(0).setEditable(),
         TGridColumn::check("pagamento_confirmado", "Pagamento confirmado")
             .setWidth(90)
             .setEditable()
             .setActiveWhen(aberto),
         TGridColumn::check("repasse_pago", "Repasse pago?").setWidth(90),
         Valor("valor", "Valor").setActiveWhen(aberto).setFooter(TFooter::Sum),
         Valor("deducao", "Dedução").setActiveWhen(aberto),
         Valor("imposto_percentual", "Imposto (%)").setActiveWhen(aberto),
         Valor("taxa01_percentual", "Taxa (%)").setActiveWhen(aberto),
         Valor("taxa02_valor", "Taxa ($)").setActiveWhen(aberto),
         Valor("taxa03_valor", "Taxa ($)").setActiveWhen(aberto),
         TGridColumn::data("valor_liquido", "Valor líquido")
             .setWidth(100)
             .setRoleData(CelulaADireita)
             .setFooter(TFooter::Sum),
         Salvar(mPagamentos),
         TGridColumn::action("editar", {},
                             [this] {
                                 Receber(
                                     mPagamentos->field("cirurgia_id").asInteger(),
                                     mPagamentos->field("cirurgia_autorizacoes_id").asInteger());
                             })
             .setWidth(60)
             .setRoleData(CelulaCentrada),
         Inerte("apagar")});
    ModeloDaGrade(gridPagamentos)->setPosting(TPosting::Pending);
    gridPagamentos->setColumnHidden(3, true);
    new TColunasNaLargura(gridPagamentos);
    mPagamentos->setSaveHook([this] { return SalvarCirurgiasPagamentos(); });
    AbaDaLista(
        pagControl, "Pagamentos", gridPagamentos,
        {{"rodapePagamentos", 0}, {"rodapePagamentosValor", 6}, {"rodapePagamentosLiquido", 12}});
}

void TfrmConferirCirurgiasProdutos::CriarRepasses() {
    mRepasses = NovaTabelaDeRepasses(this, {"salvar", "apagar"});
    mRepasses->setObjectName("mRepasses");
    gridRepasses = NovaGrade(
        this, "gridRepasses", mRepasses,
        {TGridColumn::data("username", "Nome do profissional")
             .setWidth(220)
             .setFooter(TFooter::Count)
             .setPeso(2),
         TGridColumn::data("observacoes", "Observações").setWidth(260).setEditable().setPeso(3),
         Valor("valor", "Valor").setActiveWhen(NaoPago("repasse_pago")).setFooter(TFooter::Sum),
         TGridColumn::check("repasse_pago", "Repasse pago?").setWidth(100).setEditable(),
         Salvar(mRepasses),
         TGridColumn::action("apagar", {},
                             [this] {
                                 if (Dialogs::Question("Deseja apagar o repasse selecionado?"))
                                     ApagarRepasse(mRepasses->field("id").asInteger());
                             })
             .setWidth(60)
             .setRoleData(CelulaCentrada)});
    ModeloDaGrade(gridRepasses)->setPosting(TPosting::Pending);
    new TColunasNaLargura(gridRepasses);
    mRepasses->setSaveHook([this] { return SalvarCirurgiasRepasse(); });

    cbRepassePara = NovaLista(this, "cbRepassePara");
    cbRepassePara->setMinimumWidth(260);
    auto* btnRepassePara = NovoBotao(this, "btnRepassePara", "Adicionar");
    connect(btnRepassePara, &QPushButton::clicked, this,
            &TfrmConferirCirurgiasProdutos::InserirRepasse);
    auto* adicionar = new QHBoxLayout;
    adicionar->addWidget(NovoRotulo(this, nullptr, "Repasse para"));
    adicionar->addWidget(cbRepassePara);
    adicionar->addWidget(btnRepassePara);
    adicionar->addStretch();
    AbaDaLista(pagControl, "Repasses", gridRepasses,
               {{"rodapeRepasses", 0}, {"rodapeRepassesValor", 2}}, adicionar);
}

void TfrmConferirCirurgiasProdutos::CriarTaxas() {
    mTaxas = NovaListaDeTaxas(this, {"salvar", "apagar"});
    mTaxas->setObjectName("mTaxas");
    const auto aberta = NaoPago("taxa_paga");
    gridTaxas = NovaGrade(
        this, "gridTaxas", mTaxas,
        {// Shown only: a fee is named by its surgery type.
         TGridColumn::data("descricao", "Descrição")
             .setWidth(220)
             .setFooter(TFooter::Count)
             .setPeso(2),
         TGridColumn::data("observacoes", "Observações").setWidth(260).setEditable().setPeso(3),
         Valor("valor", "Valor").setActiveWhen(aberta).setFooter(TFooter::Sum),
         TGridColumn::check("cobrar_taxa", "Cobrar taxa?").setWidth(90).setEditable(),
         TGridColumn::check("taxa_paga", "Taxa paga?").setWidth(90).setEditable(), Salvar(mTaxas),
         TGridColumn::action("apagar", {}, [this] { ApagarTaxa(); })
             .setWidth(60)
             .setRoleData(CelulaCentrada)});
    ModeloDaGrade(gridTaxas)->setPosting(TPosting::Pending);
    new TColunasNaLargura(gridTaxas);
    mTaxas->setSaveHook([this] { return SalvarCirurgiaTaxas(); });

    cbTaxaSala = NovaLista(this, "cbTaxaSala");
    cbTaxaSala->setMinimumWidth(260);
    auto* btnTaxaSala1 = NovoBotao(this, "btnTaxaSala1", "Adicionar");
    connect(btnTaxaSala1, &QPushButton::clicked, this,
            &TfrmConferirCirurgiasProdutos::InserirTaxaDeSala);
    auto* adicionar = new QHBoxLayout;
    adicionar->addWidget(NovoRotulo(this, nullptr, "Taxa de sala"));
    adicionar->addWidget(cbTaxaSala);
    adicionar->addWidget(btnTaxaSala1);
    adicionar->addStretch();
    AbaDaLista(pagControl, "Taxas de sala", gridTaxas,
               {{"rodapeTaxas", 0}, {"rodapeTaxasValor", 2}}, adicionar);
}

// Each save sends the row's values as they are being posted, naming the version the list read. A
// refusal cancels the post, so the row shows what the back end holds; a row changed or deleted
// at another station has its list read again, with what was typed put back on it.
bool TfrmConferirCirurgiasProdutos::SalvarCirurgiasAutorizacoes() {
    return VersaoGravada(this, mAutorizacoes, GravarAutorizacaoNaConferencia(*mAutorizacoes),
                         "Não foi possível salvar o procedimento.", [this] {
                             CarregarLista(TLista::Autorizacoes);
                             Filtrar();
                         });
}

bool TfrmConferirCirurgiasProdutos::SalvarCirurgiasPagamentos() {
    // A payment whose payout was paid is settled: what is typed stays on screen only.
    if (mPagamentos->field("repasse_pago").asBoolean())
        return true;
    return VersaoGravada(this, mPagamentos, GravarPagamentoNaConferencia(*mPagamentos),
                         "Não foi possível salvar o pagamento.",
                         [this] {
                             CarregarLista(TLista::Pagamentos);
                             Filtrar();
                         },
                         {"repasse_pago", {}});
}

bool TfrmConferirCirurgiasProdutos::SalvarCirurgiasRepasse() {
    return VersaoGravada(this, mRepasses, GravarRepasseNaConferencia(*mRepasses),
                         "Não foi possível salvar o repasse.",
                         [this] {
                             CarregarLista(TLista::Repasses);
                             Filtrar();
                         },
                         {"repasse_pago", {"valor"}});
}

bool TfrmConferirCirurgiasProdutos::SalvarCirurgiaTaxas() {
    return VersaoGravada(this, mTaxas, GravarTaxaNaConferencia(*mTaxas),
                         "Não foi possível salvar a taxa de sala.",
                         [this] {
                             CarregarLista(TLista::Taxas);
                             Filtrar();
                         },
                         {"taxa_paga", {"valor"}});
}

void TfrmConferirCirurgiasProdutos::Receber(qint64 cirurgiaId, qint64 cirurgiaAutorizacaoId) {
    if (!PostarPendentes())
        return;
    TfrmReceberCirurgia::Abrir(this, qint32(cirurgiaId), qint32(cirurgiaAutorizacaoId));
    // What the receipt received or corrected is read again, so that a later edit here starts
    // from it instead of writing the old values back.
    if (m_carregadas.contains(TLista::Pagamentos)) {
        CarregarLista(TLista::Pagamentos);
        Filtrar();
    }
}

void TfrmConferirCirurgiasProdutos::InserirRepasse() {
    if (cbRepassePara->currentText().isEmpty()) {
        Dialogs::Message("Escolha o profissional que receberá o repasse.");
        return;
    }
    if (mCirurgias->isEmpty() || !mListaDeMedicos->locate("username", cbRepassePara->currentText()))
        return;
    // The list is read again below: an edit still pending is saved first.
    if (!ModeloDaGrade(gridRepasses)->postPending())
        return;
    const TGravacao g = ::InserirRepasse(mCirurgias->field("id").asInteger(),
                                         mListaDeMedicos->field("user_id").asString(), 0,
                                         mCirurgias->field("horario").asDate());
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir o repasse.");
        return;
    }
    CarregarLista(TLista::Repasses);
    Filtrar();
}

void TfrmConferirCirurgiasProdutos::CopiarCirurgiaTaxasDoDM() {
    // The surgery types come from the data module; a run that has not read them yet reads them
    // now, so the box is never empty for want of another window.
    TMemoryTable* tipos = dm::DM->mTipoCirurgiaTaxas;
    if (tipos->isEmpty())
        dm::DM->GetTipoCirurgiaTaxas();
    cbTaxaSala->clear();
    for (int linha = 0; linha < tipos->recordCount(); ++linha)
        cbTaxaSala->addItem(tipos->value(linha, "descricao").toString());
}

void TfrmConferirCirurgiasProdutos::InserirTaxaDeSala() {
    // The fee added is the type the box shows.
    TMemoryTable* tipo = dm::DM->mTipoCirurgiaTaxas;
    if (cbTaxaSala->currentText().isEmpty() ||
        !tipo->locate("descricao", cbTaxaSala->currentText())) {
        Dialogs::Message("Favor escolher a taxa de sala.");
        return;
    }
    if (mCirurgias->isEmpty() || !ModeloDaGrade(gridTaxas)->postPending())
        return;
    const TGravacao g = InserirTaxa(mCirurgias->field("id").asInteger(), *tipo,
                                    mCirurgias->field("horario").asDate());
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir a taxa de sala.");
        return;
    }
    cbTaxaSala->setCurrentIndex(0);
    CarregarLista(TLista::Taxas);
    if (m_carregadas.contains(TLista::Produtos))
        CarregarLista(TLista::Produtos);
    Filtrar();
}

void TfrmConferirCirurgiasProdutos::ApagarRepasse(qint64 id) {
    if (!mRepasses->locate("id", id))
        return;
    LinhaApagada(mRepasses, id, ::ApagarRepasse(*mRepasses), FalhaAoApagar, [this] {
        CarregarLista(TLista::Repasses);
        Filtrar();
    });
}

void TfrmConferirCirurgiasProdutos::ApagarTaxa() {
    PerguntarEApagarTaxa(*mTaxas, [this] {
        CarregarLista(TLista::Taxas);
        Filtrar();
    });
}
