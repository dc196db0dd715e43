/*
 * Shows a period's surgeries, narrowed by doctor and type, beside five detail tabs. Each detail
 * table holds the rows of every loaded surgery, filtered to the selected one. A period, date or
 * filter change runs GetCirurgias: it empties every table, reads the surgeries together with the
 * period's types, then reads only the current tab's list. The other tabs are read when first
 * shown, as tracked in m_carregadas. Moving to another surgery posts pending edits on the four
 * editable grids and refilters the details. The shared state lives in namespace variables that
 * limpar resets for each new window.
 */
#include "views/faturamento/frmconferircirurgiasprodutos.h"

#include "componentes/barradeperiodo.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/blocosdeids.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "platform/datadotexto.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/cirurgia/dadosdacirurgia.h"
#include "views/cirurgia/listademedicos.h"
#include "views/cirurgia/materialdacirurgia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace frmconferircirurgiasprodutos {
// These live at namespace scope and outlast any one window; they return to empty only when limpar
// runs.
QList<qint64> arrCirurgiasId;
QString filtroListaMedicos;
QString filtroTipoCirurgia;
TSortedTextList listaCirurgias;
bool liberarScrollCirurgias = false;
} // namespace frmconferircirurgiasprodutos

using namespace frmconferircirurgiasprodutos;

namespace {

void limpar() {
    arrCirurgiasId.clear();
    filtroListaMedicos.clear();
    filtroTipoCirurgia.clear();
    listaCirurgias.clear();
    liberarScrollCirurgias = false;
}

// As a namespace-scope constant, its initialiser runs the registration during this file's static
// initialisation; the value itself is never read here.
const bool conferenciaRegistered = runstate::Register(&limpar);

// What each detail list asks for and how it reports a failure; the materials report nothing.
struct TPedidoDaLista {
    QString inicio; // the request up to the ids of "in.(...)"
    QString item;   // GetRestError's text, empty for none
    QStringList ordem;
};

// CarregarLista appends a block of ids and ")" to inicio, e.g. Taxas with ids 3 and 7 asks for
// cirurgia_taxas?cirurgia_id=in.( with those ids and ). Produtos has an empty item, so its
// failures go unreported. A value outside the enum yields an empty request.
TPedidoDaLista Pedido(TfrmConferirCirurgiasProdutos::TLista lista) {
    using L = TfrmConferirCirurgiasProdutos::TLista;
    switch (lista) {
    case L::Autorizacoes:
        return {"cirurgia_autorizacoes?cirurgia_id=in.(", " Autorização(ões)", {"descricao"}};
    case L::Pagamentos:
        return {"cirurgia_pagamento?cirurgia_id=in.(", " Pagamento(s)", {"data_pagamento"}};
    case L::Repasses:
        return {"cirurgia_repasse?select=*,users(username)&cirurgia_id=in.(",
                " Repasse(s)",
                {"username"}};
    case L::Taxas:
        return {"cirurgia_taxas?cirurgia_id=in.(", " Taxa(s)", {"descricao"}};
    case L::Produtos:
        return {
            "cirurgia_produtos?select=*,cirurgias(id,horario)&cirurgia_id=in.(", {}, {"descricao"}};
    }
    return {};
}

// The period from the start day's midnight up to, not including, the midnight after the end day.
QString PecaDoPeriodo(const QDate& inicio, const QDate& fim) {
    // With the same day as start and end, horario runs from that midnight up to the next one: one
    // whole day, whatever the hours.
    return "and=(horario.gte." + TextoDoDia(inicio) + ",horario.lt." + TextoDoDia(fim.addDays(1)) +
           ")";
}

} // namespace

void TfrmConferirCirurgiasProdutos::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmConferirCirurgiasProdutos>(owner);
}

TfrmConferirCirurgiasProdutos::TfrmConferirCirurgiasProdutos(QWidget* owner) : QDialog(owner) {
    setObjectName("frmConferirCirurgiasProdutos");
    setWindowTitle("Cirurgias - Conferência - Produtos");
    // Called first because the filters and ids are shared namespace state; otherwise a previous
    // window's doctor or type filter would carry into this one.
    limpar();

    mCirurgias = NovaListaDeCirurgias(this);
    mCirurgias->setObjectName("mCirurgias");
    mListaDeMedicos = NovaListaDeMedicos(this);

    auto* periodo = new TBarraDePeriodo(
        this, relogio::Agora,
        {.botoes = QList<TBotaoDePeriodo>{{"btnHoje", "Hoje", TPeriodo::Hoje},
                                          {"btnSemana", "Semana", TPeriodo::Semana},
                                          {"btnMesAnterior", "Mês anterior", TPeriodo::MesAnterior},
                                          {"btnMesAtual", "Mês atual", TPeriodo::MesAtual}} +
                   TrimestresDaConferencia()});
    dtInicio = periodo->inicio;
    dtFinal = periodo->fim;
    for (QDateEdit* data : {dtInicio, dtFinal})
        data->setKeyboardTracking(false); // a typed date counts once it is whole
    cbListaDeMedicos = NovaLista(this, "cbListaDeMedicos");
    cbTipoCirurgia = NovaLista(this, "cbTipoCirurgia");
    gridListaCirurgias =
        NovaGrade(this, "gridListaCirurgias", mCirurgias,
                  {TGridColumn::data("horario", "Data").setWidth(90).setFooter(TFooter::Count),
                   TGridColumn::data("paciente_nome", "Nome do paciente").setWidth(220)});

    gridListaCirurgias->horizontalHeader()->setStretchLastSection(true);
    auto* esquerda = new QGridLayout;
    periodo->Dispor(esquerda, 0, 4);
    connect(periodo, &TBarraDePeriodo::Escolhido, this,
            &TfrmConferirCirurgiasProdutos::GetCirurgias);
    esquerda->addWidget(NovoRotulo(this, nullptr, "Médico"), 3, 0);
    esquerda->addWidget(cbListaDeMedicos, 3, 1, 1, 3);
    esquerda->addWidget(NovoRotulo(this, nullptr, "Cirurgia"), 4, 0);
    esquerda->addWidget(cbTipoCirurgia, 4, 1, 1, 3);
    esquerda->addWidget(ComRodape(gridListaCirurgias, "rodapeCirurgias", 0), 5, 0, 1, 4);
    esquerda->setRowStretch(5, 1);

    // The chosen surgery's names share the row with "Imprimir" whatever their length, and the
    // next surgery chosen finds the window as wide as before.
    lblPaciente = NovoTextoGuardado(this, "lblPaciente", TTextoGuardado::Forma::Quebra);
    lblCirurgia = NovoTextoGuardado(this, "lblCirurgia", TTextoGuardado::Forma::Reticencias);
    QFont negrito = lblCirurgia->font();
    negrito.setBold(true);
    lblCirurgia->setFont(negrito);
    lblProfissional =
        NovoTextoGuardado(this, "lblProfissional", TTextoGuardado::Forma::Reticencias);
    auto* btnImprimir = NovoBotao(this, "Button2", "Imprimir");
    auto* identificacao = new QHBoxLayout;
    identificacao->setSpacing(16);
    identificacao->addWidget(lblPaciente);
    identificacao->addWidget(lblCirurgia);
    identificacao->addWidget(lblProfissional);
    identificacao->addStretch();
    identificacao->addWidget(btnImprimir);

    pagControl = Novo<QTabWidget>(this, "pagControl");
    // ListaDaAba casts the tab index straight to TLista, so the tabs must sit in the enum's order;
    // Produtos, added last here, must be index 4.
    CriarAutorizacoes();
    CriarPagamentos();
    CriarRepasses();
    CriarTaxas();
    pagControl->addTab(CriarProdutos(), "Produtos");

    auto* direita = new QVBoxLayout;
    direita->addLayout(identificacao);
    direita->addWidget(pagControl, 1);
    auto* corpo = new QHBoxLayout;
    corpo->addLayout(esquerda, 0);
    corpo->addLayout(direita, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Cirurgias - Conferência - Produtos"));
    auto* margens = new QVBoxLayout;
    margens->setContentsMargins(8, 8, 8, 8);
    margens->addLayout(corpo);
    layout->addLayout(margens, 1);

    // Today goes into the edits before the type read below, which takes its period from them;
    // nothing here reads the surgeries themselves.
    DefinirDatas(relogio::Hoje(), relogio::Hoje());
    GetListaDeMedicos();
    cbListaDeMedicos->setCurrentIndex(0);
    Get_TipoCirurgiaFromCirurgias();
    pagControl->setCurrentIndex(0);

    // These are connected only now, so the initial dates and box contents set above trigger no
    // read.
    connect(dtInicio, &QDateEdit::dateChanged, this,
            &TfrmConferirCirurgiasProdutos::dtInicioChange);
    connect(dtFinal, &QDateEdit::dateChanged, this, &TfrmConferirCirurgiasProdutos::dtFinalChange);
    connect(cbListaDeMedicos, &QComboBox::textActivated, this,
            &TfrmConferirCirurgiasProdutos::cbListaDeMedicosChange);
    connect(cbTipoCirurgia, &QComboBox::textActivated, this,
            &TfrmConferirCirurgiasProdutos::cbTipoCirurgiaChange);
    connect(mCirurgias, &TMemoryTable::currentChanged, this,
            &TfrmConferirCirurgiasProdutos::mCirurgiasAfterScroll);
    connect(pagControl, &QTabWidget::currentChanged, this,
            &TfrmConferirCirurgiasProdutos::pagControlChange);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmConferirCirurgiasProdutos::Button2Click);
}

QWidget* TfrmConferirCirurgiasProdutos::CriarProdutos() {
    mCirurgiaProdutos = NovaTabelaDeMateriais(this, {"salvar", "apagar"});
    mCirurgiaProdutos->setObjectName("mCirurgiaProdutos");
    // The materials are shown for checking only: the room sheet is where they change.
    gridProdutos = NovaGrade(
        this, "gridProdutos", mCirurgiaProdutos,
        {TGridColumn::data("descricao", "Descrição").setWidth(240),
         TGridColumn::data("lote", "Lote").setWidth(90),
         TGridColumn::data("numero_serie", "Número série").setWidth(100),
         TGridColumn::data("quantidade", "Qdade").setWidth(60).setRoleData(CelulaADireita),
         TGridColumn::data("conteudo_apresentacao", "Apresentação").setWidth(100),
         TGridColumn::data("preco_custo", "Preço custo").setWidth(90).setRoleData(CelulaADireita),
         TGridColumn::data("valor_venda", "Valor venda").setWidth(90).setRoleData(CelulaADireita),
         TGridColumn::data("data_fabricacao", "Data fabricação").setWidth(100),
         TGridColumn::data("data_validade", "Data validade").setWidth(100),
         TGridColumn::check("incluido_pacote", "Incluído pacote").setWidth(100),
         TGridColumn::check("produto_pago", "Produto pago").setWidth(90),
         TGridColumn::data("salvar").setWidth(60).setRoleData(CelulaCentrada),
         TGridColumn::data("apagar").setWidth(60).setRoleData(CelulaCentrada)});
    return gridProdutos;
}

void TfrmConferirCirurgiasProdutos::DefinirDatas(const QDate& inicio, const QDate& fim) {
    // The blockers keep both setDate calls from emitting dateChanged. A correction made inside
    // dtInicioChange or dtFinalChange therefore does not re-enter them and start a second read.
    const QSignalBlocker a(dtInicio);
    const QSignalBlocker b(dtFinal);
    dtInicio->setDate(inicio);
    dtFinal->setDate(fim);
}

void TfrmConferirCirurgiasProdutos::dtInicioChange() {
    // A start past the end moves both edits to the end date: with the end on the 10th and the
    // start set to the 12th, both end up on the 10th. Either way exactly one read follows.
    if (dtInicio->date() > dtFinal->date())
        DefinirDatas(dtFinal->date(), dtFinal->date());
    GetCirurgias();
}

void TfrmConferirCirurgiasProdutos::dtFinalChange() {
    // An end before the start is the mirror case: both edits move to the start date.
    if (dtFinal->date() < dtInicio->date())
        DefinirDatas(dtInicio->date(), dtInicio->date());
    GetCirurgias();
}

void TfrmConferirCirurgiasProdutos::cbListaDeMedicosChange() {
    filtroListaMedicos.clear();
    // Index 0 is the blank item for every doctor. A name not found in mListaDeMedicos also leaves
    // the filter empty. The filter uses user_id, not the username shown.
    if (cbListaDeMedicos->currentIndex() > 0 &&
        mListaDeMedicos->locate("username", cbListaDeMedicos->currentText()))
        filtroListaMedicos =
            "&profissional=eq." + EncodeUrl(mListaDeMedicos->field("user_id").asString());
    GetCirurgias();
}

void TfrmConferirCirurgiasProdutos::cbTipoCirurgiaChange() {
    filtroTipoCirurgia.clear();
    // Index 0 is the blank item for every type; the chosen text goes into the filter URL-encoded,
    // exactly as it reads.
    if (cbTipoCirurgia->currentIndex() > 0)
        filtroTipoCirurgia = "&cirurgia=eq." + EncodeUrl(cbTipoCirurgia->currentText());
    GetCirurgias();
}

void TfrmConferirCirurgiasProdutos::GetListaDeMedicos() {
    // A failed read returns before either box is touched, so both keep their previous items.
    // Otherwise both get the same names behind a blank first item, which makes index 0 mean none
    // chosen.
    if (!::GetListaDeMedicos(mListaDeMedicos))
        return;
    QStringList nomes{QString()};
    for (int linha = 0; linha < mListaDeMedicos->recordCount(); ++linha)
        nomes << mListaDeMedicos->value(linha, "username").toString();
    for (QComboBox* caixa : {cbListaDeMedicos, cbRepassePara}) {
        caixa->clear();
        caixa->addItems(nomes);
    }
}

void TfrmConferirCirurgiasProdutos::GetCirurgias() {
    // All six tables and m_carregadas are reset before the reads, so no tab shows or reuses rows
    // of the previous period or filters.
    for (TMemoryTable* tabela :
         {mCirurgias, mAutorizacoes, mPagamentos, mTaxas, mRepasses, mCirurgiaProdutos})
        tabela->emptyTable();
    m_carregadas.clear();
    // The surgeries and the period's surgery types go together: one wait for both, the types
    // handled after the list, and not at all when the list was refused.
    LerJuntas({{"cirurgias?" + PecaDoPeriodo(dtInicio->date(), dtFinal->date()) +
                    filtroListaMedicos + filtroTipoCirurgia + "&select=*,users(username,id)",
                [this](const RestResponse& r) {
                    // Only a 200 reply loads the list, yet every reply is passed to GetRestError
                    // with the " Cirurgia(s)" item text.
                    if (r.status == 200)
                        CarregarCirurgiasNoDataSet(r.body);
                    GetRestError("get", r.status, QString::fromUtf8(r.body), " Cirurgia(s)");
                    return r.status == 200;
                },
                "id", JanelaDeUmPeriodo()},
               LeituraDosTiposDeCirurgia()});
}

void TfrmConferirCirurgiasProdutos::CarregarCirurgiasNoDataSet(const QByteArray& resposta) {
    // The guard stays false while emptying, appending and sorting move the current row, so those
    // moves neither post edits nor refilter. Ids are taken in reply order before the sort by
    // horario. The guard is back on before first(), and Filtrar runs regardless. The last
    // assignment covers an empty reply.
    liberarScrollCirurgias = false;
    gridListaCirurgias->setUpdatesEnabled(false);
    mCirurgias->emptyTable();
    arrCirurgiasId.clear();
    const QJsonArray cirurgias = JsonParseArray(resposta);
    for (const QJsonValue& cirurgia : cirurgias)
        arrCirurgiasId << JsonInt(cirurgia, "id");
    mCirurgias->appendJson(cirurgias);
    mCirurgias->sortOnFields(QStringList{"horario"});
    if (!mCirurgias->isEmpty()) {
        // Only the current tab's list is read now; pagControlChange reads the others when their
        // tabs are first shown.
        CarregarLista(ListaDaAba());
        liberarScrollCirurgias = true;
        mCirurgias->first();
        Filtrar();
    }
    gridListaCirurgias->setUpdatesEnabled(true);
    liberarScrollCirurgias = true;
}

void TfrmConferirCirurgiasProdutos::Get_TipoCirurgiaFromCirurgias() {
    LerJuntas({LeituraDosTiposDeCirurgia()});
}

TLeituraJunta TfrmConferirCirurgiasProdutos::LeituraDosTiposDeCirurgia() {
    // Only horario and cirurgia are selected, for the same period but without the doctor and type
    // filters. The box therefore offers every type of the period, not just the filtered ones.
    return LeituraDeUmaLista("cirurgias?select=horario,cirurgia&" +
                                 PecaDoPeriodo(dtInicio->date(), dtFinal->date()),
                             [this](const QByteArray& linhas) { CarregarTiposDeCirurgia(linhas); });
}

void TfrmConferirCirurgiasProdutos::CarregarTiposDeCirurgia(const QByteArray& resposta) {
    listaCirurgias.clear();
    // Rows with no cirurgia key are skipped.
    for (const QJsonValue& cirurgia : JsonParseArray(resposta))
        if (JsonHas(cirurgia, "cirurgia"))
            listaCirurgias.add(JsonText(cirurgia, "cirurgia"));
    // The type the list is filtered on stays chosen; one the new period lacks is dropped with
    // its filter, and the list read again without it, so the box never hides a filter.
    const QString emVigor =
        filtroTipoCirurgia.isEmpty() ? QString() : cbTipoCirurgia->currentText();
    cbTipoCirurgia->clear();
    cbTipoCirurgia->addItem({});
    cbTipoCirurgia->addItems(listaCirurgias.items());
    if (emVigor.isEmpty())
        return;
    // Index 0 is the blank item, hence > 0. Take a filter on type X when the new period has no X:
    // findText gives -1, the filter is cleared and GetCirurgias reloads. That pass reaches here
    // with no filter and stops at the emVigor check, so it does not loop.
    const int escolhido = cbTipoCirurgia->findText(emVigor);
    if (escolhido > 0) {
        cbTipoCirurgia->setCurrentIndex(escolhido);
        return;
    }
    filtroTipoCirurgia.clear();
    GetCirurgias();
}

TMemoryTable* TfrmConferirCirurgiasProdutos::Tabela(TLista lista) const {
    switch (lista) {
    case TLista::Autorizacoes:
        return mAutorizacoes;
    case TLista::Pagamentos:
        return mPagamentos;
    case TLista::Repasses:
        return mRepasses;
    case TLista::Taxas:
        return mTaxas;
    case TLista::Produtos:
        return mCirurgiaProdutos;
    }
    // This is what an out-of-range TLista returns.
    return nullptr;
}

TfrmConferirCirurgiasProdutos::TLista TfrmConferirCirurgiasProdutos::ListaDaAba() const {
    return TLista(pagControl->currentIndex());
}

void TfrmConferirCirurgiasProdutos::CarregarLista(TLista lista) {
    const TPedidoDaLista pedido = Pedido(lista);
    // GetEmBlocos reads the rows for arrCirurgiasId in blocks; each request is pedido.inicio plus
    // that block's ids and ")".
    const TLinhasEmBlocos resposta = GetEmBlocos(
        arrCirurgiasId, [&pedido](const QString& ids) { return pedido.inicio + ids + ")"; });
    TMemoryTable* tabela = Tabela(lista);
    // Only a successful read marks the list loaded and replaces the table. A failed one leaves the
    // old rows, and the tab is read again the next time it is shown.
    if (resposta.ok) {
        m_carregadas << lista;
        tabela->emptyTable();
        tabela->appendJson(resposta.linhas, [lista, tabela](const QJsonObject&) {
            // Each action cell shows its own field name capitalised: salvar shows as Salvar. Every
            // name passed below is non-empty, so texto[0] exists.
            const auto acoes = [tabela](const QStringList& campos) {
                for (const QString& campo : campos) {
                    QString texto = campo;
                    texto[0] = texto[0].toUpper();
                    tabela->field(campo).setValue(texto);
                }
            };
            switch (lista) {
            case TLista::Autorizacoes:
                acoes({"salvar", "editar", "receber"});
                tabela->field("guia_sadt").setValue("Guia SADT");
                break;
            case TLista::Pagamentos:
            case TLista::Repasses:
                // Payments and payouts with repasse_pago set, and fees with taxa_paga set, get no
                // action texts, so their action cells stay empty.
                if (!tabela->field("repasse_pago").asBoolean())
                    acoes(lista == TLista::Pagamentos ? QStringList{"salvar", "apagar", "editar"}
                                                      : QStringList{"salvar", "apagar"});
                break;
            case TLista::Taxas:
                if (!tabela->field("taxa_paga").asBoolean())
                    acoes({"salvar", "apagar"});
                break;
            case TLista::Produtos:
                acoes({"salvar", "apagar"});
                break;
            }
        });
        tabela->sortOnFields(pedido.ordem);
        tabela->first();
    }
    // Produtos reports nothing. The other lists pass status 200 after a successful read, or the
    // failing reply's status and body.
    if (!pedido.item.isEmpty()) {
        const int status = resposta.ok ? 200 : resposta.falha.status;
        GetRestError("get", status, QString::fromUtf8(resposta.falha.body), pedido.item);
    }
}

void TfrmConferirCirurgiasProdutos::mCirurgiasAfterScroll() {
    if (!liberarScrollCirurgias)
        return;
    // Posting comes before Filtrar, so edits made on the previous surgery's rows are stored before
    // the new filter hides them.
    PostarPendentes();
    Filtrar();
}

bool TfrmConferirCirurgiasProdutos::PostarPendentes() {
    bool todas = true;
    for (QTableView* grade : {gridAutorizacoes, gridPagamentos, gridRepasses, gridTaxas})
        todas = ModeloDaGrade(grade)->postPending() && todas;
    return todas;
}

void TfrmConferirCirurgiasProdutos::Filtrar() {
    const qint64 cirurgia = mCirurgias->field("id").asInteger();
    // All five detail tables get the selected surgery's id filter, loaded or not, and the labels
    // then follow that same row.
    for (TMemoryTable* tabela : {mAutorizacoes, mPagamentos, mTaxas, mRepasses, mCirurgiaProdutos})
        tabela->setFilter(
            [cirurgia](const TRecordView& r) { return r.asInteger("cirurgia_id") == cirurgia; });
    MostrarInformacoesDaCirurgia();
}

void TfrmConferirCirurgiasProdutos::MostrarInformacoesDaCirurgia() {
    lblPaciente->setText(mCirurgias->field("paciente_nome").asString());
    lblCirurgia->setText(mCirurgias->field("cirurgia").asString());
    lblProfissional->setText(mCirurgias->field("profissional_nome").asString());
}

void TfrmConferirCirurgiasProdutos::pagControlChange() {
    const TLista lista = ListaDaAba();
    // Only a list not read since the last surgeries load is read now. Taxas also runs
    // CopiarCirurgiaTaxasDoDM on every visit. Filtrar comes last so freshly read rows show only
    // the selected surgery's.
    if (!m_carregadas.contains(lista))
        CarregarLista(lista);
    if (lista == TLista::Taxas)
        CopiarCirurgiaTaxasDoDM();
    Filtrar();
}

// QDialog calls reject for Escape and when the window is closed, so both go through the
// pending-row check.
void TfrmConferirCirurgiasProdutos::reject() {
    // A row still being edited is saved, not lost; a refused one keeps the window open.
    if (!PostarPendentes())
        return;
    QDialog::reject();
}
