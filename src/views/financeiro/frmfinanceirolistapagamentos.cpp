/*
 * A window that lists surgery payments whose payment date falls in a chosen period, optionally
 * only confirmed or only unconfirmed ones, in an in-memory table shown by an editable grid, and
 * narrows them locally by payment type and account. On the first show, FormActivate resets the
 * boxes and dates to today and sends one joint read of both registers and the payments. After
 * that, changes to the dates, to the confirmation box or to the period bar reread only the
 * payments. Edited rows are saved through the table's save hook, and closing saves a pending row
 * first, staying open when it is refused.
 */
#include "views/financeiro/frmfinanceirolistapagamentos.h"

#include "componentes/barradeperiodo.h"
#include "componentes/estilodacelula.h"
#include "componentes/gravadoas.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "core/sortedtextlist.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/pagamentos/calcularvalorliquido.h"
#include "views/pagamentos/cirurgiapagamento.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each is appended inside the and=(...) group of LeituraDosPagamentos, so each starts with a
// comma; an empty filter string adds no confirmation condition.
const QString Confirmados = QStringLiteral(",pagamento_confirmado.is.true");
const QString NaoConfirmados = QStringLiteral(",pagamento_confirmado.is.false");

// A register's descriptions, sorted, after an empty first item; a failed read leaves the box
// as it was.
TLeituraJunta PreencherComRegistro(QComboBox* caixa, const QString& tabela) {
    return {tabela + "?select=*", [caixa](const RestResponse& r) {
                if (r.status != 200)
                    return true;
                TSortedTextList lista;
                for (const QJsonValue& linha : JsonParseArray(r.body))
                    lista.add(JsonText(linha.toObject(), "descricao"));
                // Signals stay blocked while the box is refilled, so clearing and adding items
                // fires no currentTextChanged and so no Filtrar per change.
                const QSignalBlocker calado(caixa);
                caixa->clear();
                // The empty first item lets the user go back to "no filter", which Filtrar reads
                // as an empty text.
                caixa->addItem(QString());
                caixa->addItems(lista.items());
                // Index -1 shows no selection, so currentText is empty and the box filters nothing
                // until the user picks an item.
                caixa->setCurrentIndex(-1);
                return true;
            }};
}

} // namespace

void TfrmFinanceiroListaPagamentos::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmFinanceiroListaPagamentos>(owner);
}

TfrmFinanceiroListaPagamentos::TfrmFinanceiroListaPagamentos(QWidget* owner) : QDialog(owner) {
    setObjectName("frmFinanceiroListaPagamentos");
    setWindowTitle("Financeiro - Lista de pagamentos");

    // "Hoje" and "Mês atual" (btnHojeClick, btnMesAtualClick) set both dates and load the list.
    auto* barra =
        new TBarraDePeriodo(this, relogio::Agora,
                            {.inicio = "dtFinanceiroInicio",
                             .fim = "dtFinanceiroFim",
                             .rotulo = "Filtrar por data",
                             .botoes = {{"btnHoje", "Hoje", TPeriodo::Hoje},
                                        {"btnMesAtual", "Mês atual", TPeriodo::MesAtual}}});
    // The bar creates the two date edits; they are kept so DefinirDatas, the change handlers and
    // the query can reach them.
    dtFinanceiroInicio = barra->inicio;
    dtFinanceiroFim = barra->fim;
    // Two lines, the period and then the lists: on one line the row is wider than a laptop's
    // screen and the layout squeezes the captions over the boxes.
    auto* periodo = new QHBoxLayout;
    barra->Dispor(periodo);
    auto* btnVencidos = NovoBotao(this, "btnVencidos", "Vencidos");
    cbTipoPagamento = NovaLista(this, "cbTipoPagamento");
    cbContasRecebimento = NovaLista(this, "cbContasRecebimento");
    // These three texts are compared literally in ckbPagamentoConfirmadoChange, so renaming an
    // item here silently disables its filter.
    ckbPagamentoConfirmado =
        NovaLista(this, "ckbPagamentoConfirmado", {"Todos", "Confirmados", "Não confirmados"});
    cbTipoPagamento->setMinimumWidth(160);
    cbContasRecebimento->setMinimumWidth(160);
    ckbPagamentoConfirmado->setMinimumWidth(150);

    periodo->addWidget(btnVencidos);
    periodo->addStretch();
    auto* listas = new QHBoxLayout;
    listas->addWidget(NovoRotulo(this, nullptr, "Tipo de pagamento"));
    listas->addWidget(cbTipoPagamento);
    listas->addSpacing(16);
    listas->addWidget(NovoRotulo(this, nullptr, "Conta bancária"));
    listas->addWidget(cbContasRecebimento);
    listas->addSpacing(16);
    listas->addWidget(NovoRotulo(this, nullptr, "Pagamento confirmado"));
    listas->addWidget(ckbPagamentoConfirmado);
    listas->addStretch();

    rxMemFinanceiroListaPagamentos = NovaTabela(TabelaDePagamentos(), this);
    rxMemFinanceiroListaPagamentos->setObjectName("rxMemFinanceiroListaPagamentos");
    // The net of the billing conference and the payout statement: one payment, one net.
    rxMemFinanceiroListaPagamentos->addCalculatedField(
        "valor_liquido", TFieldType::Money,
        [](const TRecordView& r) { return ValorLiquidoDaLinha(r); });
    // The "salvar" and "editar" fields give the action columns their constant captions for every
    // row.
    rxMemFinanceiroListaPagamentos->addCalculatedField(
        "salvar", TFieldType::Text, [](const TRecordView&) { return QVariant("Salvar"); });
    rxMemFinanceiroListaPagamentos->addCalculatedField(
        "editar", TFieldType::Text, [](const TRecordView&) { return QVariant("Editar"); });

    // The rates are those copied when the payment was received: shown, not changed here, since
    // nothing would save them.
    dgbFinanceiroDetalhesPagamento =
        NovaGrade(this, "dgbFinanceiroDetalhesPagamento", rxMemFinanceiroListaPagamentos,
                  {TGridColumn::data("data_pagamento", "Data do pagamento").setWidth(120),
                   TGridColumn::data("tipo_pagamento", "Tipo de pagamento").setWidth(170),
                   TGridColumn::data("conta", "Conta").setWidth(170),
                   TGridColumn::check("pagamento_confirmado", "Pagamento confirmado")
                       .setEditable()
                       .setWidth(150),
                   TGridColumn::data("valor", "Valor").setEditable().setWidth(110),
                   TGridColumn::data("imposto_percentual", "Imposto (%)").setWidth(90),
                   TGridColumn::data("taxa01_percentual", "Taxa (%)").setWidth(80),
                   TGridColumn::data("taxa02_valor", "Taxa ($)").setWidth(80),
                   TGridColumn::data("taxa03_valor", "Taxa ($)").setWidth(80),
                   TGridColumn::data("valor_liquido", "Valor líquido").setWidth(110),
                   ColunaSalvar(rxMemFinanceiroListaPagamentos, 70)
                       .setRoleData(CelulaDeAcao(QColor(0x00, 0x64, 0xC8))),
                   TGridColumn::action("editar", "", [this] { EditarClick(); }).setWidth(70)});
    m_modelo = ModeloDaGrade(dgbFinanceiroDetalhesPagamento);
    // Edits stay pending on the row until postPending is called, as EditarClick and btnSalvarClick
    // do before leaving the row.
    m_modelo->setPosting(TPosting::Pending);
    rxMemFinanceiroListaPagamentos->setSaveHook(
        [this] { return SalvarAlteracoesEmCirurgiaPagamento(); });

    // The button is named btnSalvar but captioned "Fechar": it closes the window, saving a pending
    // row first through btnSalvarClick.
    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");
    m_gravadoAs = NovaLinhaGravadoAs(this, "lblGravado");
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_gravadoAs);
    rodape->addStretch();
    rodape->addWidget(btnSalvar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Lista de pagamentos"));
    layout->addLayout(periodo);
    layout->addLayout(listas);
    layout->addWidget(dgbFinanceiroDetalhesPagamento, 1);
    layout->addLayout(rodape);
    TamanhoNaTela(this, 1280, 700);

    // "Hoje" and "Mês atual" set the dates themselves, so only the reread is wired here.
    connect(barra, &TBarraDePeriodo::Escolhido, this,
            &TfrmFinanceiroListaPagamentos::GetFinanceiroListaPagamentos);
    connect(btnVencidos, &QPushButton::clicked, this,
            &TfrmFinanceiroListaPagamentos::btnVencidosClick);
    // Every date change rereads the list; DefinirDatas blocks these signals, so setting both dates
    // there triggers no read of a half-changed period.
    connect(dtFinanceiroInicio, &QDateEdit::dateChanged, this,
            &TfrmFinanceiroListaPagamentos::dtFinanceiroChange);
    connect(dtFinanceiroFim, &QDateEdit::dateChanged, this,
            &TfrmFinanceiroListaPagamentos::dtFinanceiroChange);
    connect(cbTipoPagamento, &QComboBox::currentTextChanged, this,
            &TfrmFinanceiroListaPagamentos::Filtrar);
    connect(cbContasRecebimento, &QComboBox::currentTextChanged, this,
            &TfrmFinanceiroListaPagamentos::Filtrar);
    connect(ckbPagamentoConfirmado, &QComboBox::currentTextChanged, this,
            &TfrmFinanceiroListaPagamentos::ckbPagamentoConfirmadoChange);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmFinanceiroListaPagamentos::btnSalvarClick);
}

void TfrmFinanceiroListaPagamentos::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormActivate runs on the first show only, so later shows of the window keep the user's
    // filters and rows.
    if (m_aberta)
        return;
    m_aberta = true;
    FormActivate();
}

void TfrmFinanceiroListaPagamentos::FormActivate() {
    // The empty filter matches the box's index -1 set just below.
    filtroPagamentoConfirmado.clear();
    for (QComboBox* caixa : {ckbPagamentoConfirmado, cbContasRecebimento, cbTipoPagamento}) {
        // Blocked so the reset fires neither Filtrar nor ckbPagamentoConfirmadoChange and the read
        // it would send.
        const QSignalBlocker calado(caixa);
        caixa->setCurrentIndex(-1);
    }
    // The type and account boxes are now empty, so no local filter applies.
    rxMemFinanceiroListaPagamentos->clearFilter();
    DefinirDatas(relogio::Hoje(), relogio::Hoje());
    // One wave of three reads: the payment types, the accounts and today's payments.
    LerJuntas({GetTipoPagamento(), GetContasRecebimento(), LeituraDosPagamentos()});
}

TLeituraJunta TfrmFinanceiroListaPagamentos::GetTipoPagamento() {
    return PreencherComRegistro(cbTipoPagamento, "tipo_pagamento");
}

TLeituraJunta TfrmFinanceiroListaPagamentos::GetContasRecebimento() {
    return PreencherComRegistro(cbContasRecebimento, "contas_recebimento");
}

void TfrmFinanceiroListaPagamentos::DefinirDatas(const QDate& inicio, const QDate& fim) {
    const QSignalBlocker caladoInicio(dtFinanceiroInicio);
    // Both blockers live to the end of the function, so neither dateChanged fires; callers send
    // the read themselves afterwards.
    const QSignalBlocker caladoFim(dtFinanceiroFim);
    dtFinanceiroInicio->setDate(inicio);
    dtFinanceiroFim->setDate(fim);
}

void TfrmFinanceiroListaPagamentos::GetFinanceiroListaPagamentos() {
    LerJuntas({LeituraDosPagamentos()});
}

// With "Confirmados" chosen, the query ends
// "...,data_pagamento.lte.<fim>,pagamento_confirmado.is.true)", since the filter string carries
// its own comma inside the group.
TLeituraJunta TfrmFinanceiroListaPagamentos::LeituraDosPagamentos() {
    // The column is a day: both bounds are days, compared inclusively.
    return {"cirurgia_pagamento?and=(data_pagamento.gte." +
                dtFinanceiroInicio->date().toString("yyyy-MM-dd") + ",data_pagamento.lte." +
                dtFinanceiroFim->date().toString("yyyy-MM-dd") + filtroPagamentoConfirmado + ")",
            [this](const RestResponse& r) {
                if (r.status == 200) {
                    CarregarFinanceiroListaPagamentosNoDataSet(r.body);
                    return true;
                }
                // The previous rows stay; without a word they would pass for this period's.
                Dialogs::Message(QString::number(r.status) + "-" + QString::fromUtf8(r.body));
                return true;
            },
            "id", JanelaDeUmPeriodo()};
}

void TfrmFinanceiroListaPagamentos::CarregarFinanceiroListaPagamentosNoDataSet(
    const QByteArray& resposta) {
    // Repaints are off while the table is emptied, filled and sorted, so the grid draws once; the
    // rows end sorted by payment date with the cursor on the first.
    dgbFinanceiroDetalhesPagamento->setUpdatesEnabled(false);
    rxMemFinanceiroListaPagamentos->emptyTable();
    rxMemFinanceiroListaPagamentos->appendJson(resposta);
    rxMemFinanceiroListaPagamentos->sortOnFields(QStringList{"data_pagamento"});
    rxMemFinanceiroListaPagamentos->first();
    dgbFinanceiroDetalhesPagamento->setUpdatesEnabled(true);
}

// The filter works locally on the rows already loaded and needs no read; an empty box leaves its
// field untested. Example: type "Cartão" and no account keep only the rows whose tipo_pagamento is
// "Cartão".
void TfrmFinanceiroListaPagamentos::Filtrar() {
    const QString tipo = cbTipoPagamento->currentText();
    const QString conta = cbContasRecebimento->currentText();
    if (tipo.isEmpty() && conta.isEmpty()) {
        rxMemFinanceiroListaPagamentos->clearFilter();
        return;
    }
    rxMemFinanceiroListaPagamentos->setFilter([tipo, conta](const TRecordView& r) {
        return (tipo.isEmpty() || r.asString("tipo_pagamento") == tipo) &&
               (conta.isEmpty() || r.asString("conta") == conta);
    });
}

// Builds the edit from the current row's type, date, value in cents and account, and hands it to
// VersaoGravada with its error text and a reread of the list as its callback.
bool TfrmFinanceiroListaPagamentos::SalvarAlteracoesEmCirurgiaPagamento() {
    TMemoryTable* t = rxMemFinanceiroListaPagamentos;
    TEdicaoDePagamento edicao;
    edicao.tipoPagamento = t->field("tipo_pagamento").asString();
    edicao.data = t->field("data_pagamento").asDate();
    edicao.valorCentavos = t->field("valor").asCents();
    edicao.conta = t->field("conta").asString();
    // Cleared before saving, so a refused save leaves no earlier success time on screen.
    m_gravadoAs->clear();
    const bool gravado =
        VersaoGravada(this, t, GravarPagamentoNaLista(*t, edicao), "Erro ao marcar cirurgia.",
                      [this] { GetFinanceiroListaPagamentos(); });
    if (gravado)
        GravadoAs(m_gravadoAs, relogio::Agora());
    return gravado;
}

void TfrmFinanceiroListaPagamentos::btnVencidosClick() {
    // The open instalments of the last twelve months, this month's still to come included.
    const TIntervaloDeDatas mes = IntervaloDoPeriodo(TPeriodo::MesAtual, relogio::Hoje());
    // MesAtual gives the first and last days of the current month; the start moves back one year,
    // so the range spans twelve previous months plus the whole current one.
    DefinirDatas(mes.inicio.addYears(-1), mes.fim);
    {
        // Blocked so setting the text sends no read of its own; the filter string is set directly
        // and one read follows.
        const QSignalBlocker calado(ckbPagamentoConfirmado);
        ckbPagamentoConfirmado->setCurrentText("Não confirmados");
    }
    filtroPagamentoConfirmado = NaoConfirmados;
    GetFinanceiroListaPagamentos();
}

void TfrmFinanceiroListaPagamentos::dtFinanceiroChange() {
    // An inverted range only warns: no read is sent and the list keeps its previous rows.
    if (dtFinanceiroFim->date() < dtFinanceiroInicio->date()) {
        Dialogs::Message("A data inicial deve ser menor que a final.");
        return;
    }
    GetFinanceiroListaPagamentos();
}

void TfrmFinanceiroListaPagamentos::ckbPagamentoConfirmadoChange() {
    const QString escolha = ckbPagamentoConfirmado->currentText();
    filtroPagamentoConfirmado = escolha == "Confirmados"       ? Confirmados
                                : escolha == "Não confirmados" ? NaoConfirmados
                                                               : QString();
    GetFinanceiroListaPagamentos();
}

void TfrmFinanceiroListaPagamentos::EditarClick() {
    // The pending edit is posted before the receipt opens; its result is not checked here.
    m_modelo->postPending();
    TfrmReceberCirurgia::Abrir(
        this, qint32(rxMemFinanceiroListaPagamentos->field("cirurgia_id").asInteger()));
    // The receipt may have corrected, added or deleted payments of the period.
    GetFinanceiroListaPagamentos();
}

void TfrmFinanceiroListaPagamentos::btnSalvarClick() {
    // A row still being edited is saved on the way out; a refused one keeps the window open.
    if (!m_modelo->postPending())
        return;
    // QDialog::reject is called by name because reject is overridden to come here; calling
    // reject() would loop.
    QDialog::reject();
}

void TfrmFinanceiroListaPagamentos::reject() {
    // Esc and the window's close button take the same save-then-close path as the "Fechar" button.
    btnSalvarClick();
}
