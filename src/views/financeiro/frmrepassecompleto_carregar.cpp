// The payout statement's loads: the doctor and period, the filter boxes, the six requests of a
// full load and the tree of surgeries.
#include "views/financeiro/frmrepassecompleto.h"

#include "core/blocosdeids.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/textodemoeda.h"
#include "views/cirurgia/listademedicos.h"
#include "views/financeiro/reembolso.h"
#include "views/financeiro/repasse.h"

#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTableView>
#include <QTreeWidget>

#include <utility>

namespace {

// Refills a table with its grid's repaint suspended: `carregar` appends the rows.
void Recarregar(QTableView* grade, TMemoryTable* tabela, const std::function<void()>& carregar) {
    grade->setUpdatesEnabled(false);
    tabela->emptyTable();
    carregar();
    // The cursor goes back to the first row once the rows are in and sorted, so the grid starts at
    // the top and not on the last appended row.
    tabela->first();
    grade->setUpdatesEnabled(true);
}

} // namespace

void TfrmRepasseCompleto::LerAbertura() {
    // The first statement is today's, as the pickers show it.
    dtInicio->setDate(relogio::Hoje());
    dtFinal->setDate(relogio::Hoje());
    // The doctors, and the payment types and accounts the data module does not hold yet, go
    // together; the doctors' handling makes the first full load before the boxes are filled.
    QList<TLeituraJunta> leituras{{LeituraDaListaDeMedicos(), [this](const RestResponse& r) {
                                       Get_ListaDeMedicos(r);
                                       // True lets the joined reads go on to the payment types and
                                       // accounts even when the doctors' reply was an error.
                                       return true;
                                   }}};
    // Each list is read again when its table is empty or its list object is missing; when both are
    // held, only the doctors are read.
    if (dm::DM->mTipoPagamento->isEmpty() || !dm::listaTiposPagamentos)
        leituras << dm::DM->LeituraDosTiposDePagamento();
    if (dm::DM->mContasRecebimento->isEmpty() || !dm::listaContasRecebimento)
        leituras << dm::DM->LeituraDasContasRecebimento();
    LerJuntas(leituras);
    // The boxes are filled after the joined reads have come back, so a list read just now is
    // already in the data module.
    Get_TipoPagamento();
    Get_ContasRecebimento();
}

void TfrmRepasseCompleto::Get_ListaDeMedicos(const RestResponse& r) {
    // On an error reply the doctors' box is left as it was and no statement loads; an empty
    // doctors' list also selects and loads nothing.
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    CarregarListaDeMedicos(mListaDeMedicos, r.body);
    PreencherComMedicos(cbListaDeMedicos, mListaDeMedicos, false);
    if (cbListaDeMedicos->count() == 0)
        return;
    cbListaDeMedicos->setCurrentIndex(0);
    // The handler is called directly rather than left to a signal, so selecting the first doctor
    // always starts the full load of that doctor's statement.
    cbListaDeMedicosChange(0);
}

void TfrmRepasseCompleto::Get_TipoPagamento() {
    cbTipoPagamento->clear();
    // The blank item at index 0 comes first even when the data module has no list, so the box
    // always has one entry; btnVerRepasseClick picks it.
    cbTipoPagamento->addItem(QString());
    if (dm::listaTiposPagamentos)
        cbTipoPagamento->addItems(dm::listaTiposPagamentos->items());
}

void TfrmRepasseCompleto::Get_ContasRecebimento() {
    cbContasRecebimento->clear();
    // The layout matches the payment types: a blank index 0, then the data module's accounts when
    // there is a list.
    cbContasRecebimento->addItem(QString());
    if (dm::listaContasRecebimento)
        cbContasRecebimento->addItems(dm::listaContasRecebimento->items());
}

void TfrmRepasseCompleto::cbListaDeMedicosChange(int indice) {
    MedicoSelecionado = cbListaDeMedicos->itemData(indice).toString();
    m_nomeDoMedico = cbListaDeMedicos->itemText(indice);
    // Example: an item whose data is 42 gives "&profissional=not.is.null&profissional=eq.42" for
    // surgeries and "&cirurgias=not.is.null&cirurgias.profissional=eq.42" for payments, whose
    // filter runs on the embedded surgery.
    filtroMedicoCirurgias = "&profissional=not.is.null&profissional=eq." + MedicoSelecionado;
    filtroMedicoPagamentos =
        "&cirurgias=not.is.null&cirurgias.profissional=eq." + MedicoSelecionado;
    Get_Cirurgias();
}

void TfrmRepasseCompleto::btnVencidosClick() {
    const TIntervaloDeDatas intervalo = PeriodoVencidos(relogio::Hoje());
    dtInicio->setDate(intervalo.inicio);
    dtFinal->setDate(intervalo.fim);
    // The box and filtroPagamentoConfirmado are both set, because the payments load reads the
    // string and not the box.
    cbPagamentoConfirmado->setCurrentIndex(2);
    filtroPagamentoConfirmado = "&pagamento_confirmado=is.false";
    Get_Cirurgias();
}

void TfrmRepasseCompleto::BitBtn1Click() {
    // A start later than the end moves the end up to it, giving a one-day period at the start
    // date.
    if (dtInicio->date() > dtFinal->date())
        dtFinal->setDate(dtInicio->date());
    Get_Cirurgias();
}

void TfrmRepasseCompleto::btnVerRepasseClick() {
    // These four filters are set as strings beside their boxes; the products, payment type,
    // account and refund boxes instead emit activated so their own handlers set theirs.
    cbPagamentoConfirmado->setCurrentIndex(1);
    filtroPagamentoConfirmado = "&pagamento_confirmado=is.true";
    cbPagamentoDoRepassePago->setCurrentIndex(2);
    filtroPagamentoRepassePago = "&repasse_pago=is.false";
    cbFiltroTaxaSalaPaga->setCurrentIndex(2);
    filtroTaxaSala = "&taxa_paga=is.false";
    cbRepassePago->setCurrentIndex(2);
    filtroRepassePago = "&repasse_pago=is.false";
    // Each box below runs its own handling, as a choice of the user would.
    for (QComboBox* caixa : {cbFiltroProdutos, cbFiltroProdutosPacote})
        caixa->setCurrentIndex(2);
    // Both product boxes already hold index 2 before either handler runs.
    Q_EMIT cbFiltroProdutos->activated(2);
    Q_EMIT cbFiltroProdutosPacote->activated(2);
    for (QComboBox* caixa : {cbTipoPagamento, cbContasRecebimento}) {
        caixa->setCurrentIndex(0);
        Q_EMIT caixa->activated(0);
    }
    cbReembolsoPago->setCurrentIndex(2);
    Q_EMIT cbReembolsoPago->activated(2);
    // One full load runs at the end, after every filter is in place.
    Get_Cirurgias();
}

void TfrmRepasseCompleto::Get_Cirurgias() {
    // The surgeries, payments and refunds of the period go together; then the fees, payouts and
    // materials of the surgeries that came, together: two waits for the six loads, each reply
    // handled in the chain's order (the refunds last), which stops at a refused surgeries or
    // payments load.
    TLeituraJunta reembolsos = LeituraDosReembolsos();
    // The reply outlives both LerJuntas calls, and the swapped handler writes into it by
    // reference.
    RestResponse respostaDosReembolsos;
    const auto tratarReembolsos =
        std::exchange(reembolsos.tratar, [&respostaDosReembolsos](const RestResponse& r) {
            respostaDosReembolsos = r;
            return true;
        });
    // LeiturasDasCirurgias is called only after the first wait, so its ids are those the surgeries
    // handler has just stored in arrCirurgiasId; a false first wait skips the rest, refunds
    // included.
    if (LerJuntas({LeituraDasCirurgias(), LeituraDosPagamentos(), reembolsos}) &&
        LerJuntas(LeiturasDasCirurgias()))
        tratarReembolsos(respostaDosReembolsos);
}

TLeituraJunta TfrmRepasseCompleto::LeituraDasCirurgias() {
    return {UrlDasCirurgias(dtInicio->date(), dtFinal->date(), filtroMedicoCirurgias),
            [this](const RestResponse& r) {
                // An error reply returns false and leaves the tree and arrCirurgiasId from the
                // last load in place.
                if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    return false;
                Carregar_CirurgiasNoDataSet(r.body);
                return true;
            },
            "id", JanelaDeUmPeriodo()};
}

void TfrmRepasseCompleto::Carregar_CirurgiasNoDataSet(const QByteArray& lista) {
    treeCirurgias->setUpdatesEnabled(false);
    treeCirurgias->clear();
    // QTreeWidget::clear deletes every item, so the map and the focused pointer into them are
    // emptied with it.
    m_raizes.clear();
    m_focado = nullptr;
    arrCirurgiasId.clear();
    const QJsonArray linhas = JsonParseArray(lista);
    arrCirurgiasId.reserve(linhas.size());
    for (const QJsonValue& linha : linhas) {
        const QJsonObject cirurgia = linha.toObject();
        const qint64 id = cirurgia.value("id").toInteger();
        // Each surgery gets one root: its id as text in column 0 (id 7 gives "7"), the key
        // Carregar_PagamentosNoDataSet looks up, and the doctor's name in column 5; columns 1 to 4
        // stay blank on roots.
        Criar_NodeTreeView({QString::number(id),
                            {},
                            {},
                            {},
                            {},
                            NomeDoMedico(mListaDeMedicos, JsonText(cirurgia, "profissional"))});
        // The ids keep the reply's order and feed the fee, payout and material reads.
        arrCirurgiasId.append(id);
    }
    treeCirurgias->setUpdatesEnabled(true);
}

void TfrmRepasseCompleto::Get_Pagamentos() {
    // The fees, payouts and materials are those of the last surgeries load: all five go at once.
    LerJuntas(QList<TLeituraJunta>{LeituraDosPagamentos()} + LeiturasDasCirurgias() +
              QList<TLeituraJunta>{LeituraDosReembolsos()});
}

TLeituraJunta TfrmRepasseCompleto::LeituraDosPagamentos() {
    return {UrlDosPagamentos(dtInicio->date(), dtFinal->date(),
                             filtroMedicoPagamentos + filtroPagamentoConfirmado +
                                 filtroPagamentoRepassePago + filtroTipoPagamento +
                                 filtroContasRecebimento),
            [this](const RestResponse& r) {
                // A refused payments load returns false with its own " Repasse(s)" text; the list
                // and the tree children stay as they were.
                if (GetRestError("get", r.status, QString::fromUtf8(r.body), " Repasse(s)"))
                    return false;
                Carregar_PagamentosNoDataSet(r.body);
                return true;
            },
            "id", JanelaDeUmPeriodo()};
}

QList<TLeituraJunta> TfrmRepasseCompleto::LeiturasDasCirurgias() {
    // arrCirurgiasId is read when this is called, not when the reads are sent.
    return LeiturasDasTaxas(arrCirurgiasId) + LeiturasDosRepasses(arrCirurgiasId) +
           LeiturasDosProdutos(arrCirurgiasId);
}

void TfrmRepasseCompleto::Carregar_PagamentosNoDataSet(const QByteArray& lista) {
    treeCirurgias->setUpdatesEnabled(false);
    // A payments load of its own (a payment type or account chosen) shows its payments in
    // place of the last ones: one child per payment.
    for (QTreeWidgetItem* raiz : std::as_const(m_raizes))
        qDeleteAll(raiz->takeChildren());
    Recarregar(gridPagamentos, mPagamentos, [&] {
        mPagamentos->appendJson(JsonParseArray(lista), [this](const QJsonObject&) {
            // Every payment row gets the save and edit labels, paid or not, unlike fees, payouts
            // and materials.
            mPagamentos->field("salvar").setValue("Salvar");
            mPagamentos->field("editar").setValue("Editar");
            // A null surgery id becomes an empty key, which no root has, since root keys are
            // numbers.
            const QString cirurgia = mPagamentos->field("cirurgia_id").isNull()
                                         ? QString()
                                         : mPagamentos->field("cirurgia_id").asString();
            // Procurar_NodeTreeView also sets m_focado, the parent Criar_SubNodeTreeView adds to,
            // so a payment whose surgery is not in the tree gets no child; the child shows the
            // surgery time in the application's zone as "dd/MM/yyyy HH:mm", the patient, the
            // surgery and the value as currency text.
            if (Procurar_NodeTreeView(cirurgia))
                Criar_SubNodeTreeView(
                    {cirurgia,
                     memtable::coerce(mPagamentos->field("cirurgia_horario").asString(),
                                      TFieldType::DateTime)
                         .toDateTime()
                         .toTimeZone(fusohorario::Zona())
                         .toString("dd/MM/yyyy HH:mm"),
                     mPagamentos->field("paciente_nome").asString(),
                     mPagamentos->field("cirurgia_cirurgia").asString(),
                     TextoDeMoeda(mPagamentos->field("valor").asCents())});
        });
        // The list is sorted after all rows are in; the tree children keep the reply's order.
        mPagamentos->sortOnFields(QStringList{"data_pagamento"});
    });
    treeCirurgias->setUpdatesEnabled(true);
}

void TfrmRepasseCompleto::Get_CirurgiaTaxas(const QList<qint64>& valores) {
    LerJuntas(LeiturasDasTaxas(valores));
}

QList<TLeituraJunta> TfrmRepasseCompleto::LeiturasDasTaxas(const QList<qint64>& valores) {
    return LeiturasEmBlocos(
        valores,
        [this](const QString& ids) { return UrlDasTaxas(ids, filtroTaxaSala + filtroCobrarTaxa); },
        [this](const TLinhasEmBlocos& r) {
            // The ids are turned into block reads by LeiturasEmBlocos; a failure is reported and
            // true still returned, so a refused fee block does not halt the other reads.
            if (r.ok)
                Carregar_CirurgiaTaxasNoDataSet(r.linhas);
            else
                GetRestError("get", r.falha.status, QString::fromUtf8(r.falha.body), " Taxa(s)");
            return true;
        });
}

void TfrmRepasseCompleto::Carregar_CirurgiaTaxasNoDataSet(const QJsonArray& lista) {
    Recarregar(gridTaxas, mTaxas, [&] {
        mTaxas->appendJson(lista, [this](const QJsonObject&) {
            // Only unpaid fees get the action labels; a paid fee's save, edit and delete cells
            // stay empty.
            if (!mTaxas->field("taxa_paga").asBoolean()) {
                mTaxas->field("salvar").setValue("Salvar");
                mTaxas->field("editar").setValue("Editar");
                mTaxas->field("apagar").setValue("Apagar");
            }
        });
        mTaxas->sortOnFields(QStringList{"cirurgia_horario"});
    });
}

void TfrmRepasseCompleto::Get_CirurgiaRepasses(const QList<qint64>& valores) {
    LerJuntas(LeiturasDosRepasses(valores));
}

QList<TLeituraJunta> TfrmRepasseCompleto::LeiturasDosRepasses(const QList<qint64>& valores) {
    return LeiturasEmBlocos(
        valores,
        [this](const QString& ids) {
            // Unlike fees and materials, payouts are also filtered by the period and by the
            // selected doctor, besides the surgery ids.
            return UrlDosRepasses(ids, dtInicio->date(), dtFinal->date(), MedicoSelecionado,
                                  filtroRepassePago);
        },
        [this](const TLinhasEmBlocos& r) {
            // Errors here are reported without a suffix and still return true.
            if (r.ok)
                Carregar_CirurgiaRepassesNoDataSet(r.linhas);
            else
                GetRestError("get", r.falha.status, QString::fromUtf8(r.falha.body));
            return true;
        });
}

void TfrmRepasseCompleto::Carregar_CirurgiaRepassesNoDataSet(const QJsonArray& lista) {
    Recarregar(gridRepasses, mRepasses, [&] {
        mRepasses->appendJson(lista, [this](const QJsonObject& linha) {
            // A payout to someone else out of the doctor's surgery is taken off the doctor's.
            mRepasses->field("valor").setCents(
                ValorDoRepasse(mRepasses->field("valor").asCents(),
                               mRepasses->field("user_id").asString(), MedicoSelecionado));
            // The name is looked up only when the row came with an embedded surgery; otherwise
            // cirurgia_profissional keeps what the reply gave.
            if (linha.value("cirurgias").isObject())
                mRepasses->field("cirurgia_profissional")
                    .setValue(NomeDoMedico(mListaDeMedicos,
                                           mRepasses->field("cirurgia_profissional").asString()));
            if (!mRepasses->field("repasse_pago").asBoolean()) {
                mRepasses->field("salvar").setValue("Salvar");
                mRepasses->field("editar").setValue("Editar");
                mRepasses->field("apagar").setValue("Apagar");
            }
        });
        mRepasses->sortOnFields(QStringList{"cirurgia_horario"});
    });
}

void TfrmRepasseCompleto::Get_CirurgiaProdutos(const QList<qint64>& valores) {
    LerJuntas(LeiturasDosProdutos(valores));
}

QList<TLeituraJunta> TfrmRepasseCompleto::LeiturasDosProdutos(const QList<qint64>& valores) {
    return LeiturasEmBlocos(
        valores,
        [this](const QString& ids) {
            // Both product filters join into one query suffix for every block.
            return UrlDosProdutos(ids, filtroProdutos + filtroProdutosPacote);
        },
        [this](const TLinhasEmBlocos& r) {
            if (r.ok)
                Carregar_CirurgiaProdutosNoDataSet(r.linhas);
            else
                GetRestError("get", r.falha.status, QString::fromUtf8(r.falha.body), " Produto(s)");
            return true;
        });
}

void TfrmRepasseCompleto::Carregar_CirurgiaProdutosNoDataSet(const QJsonArray& lista) {
    Recarregar(gridProdutos, mProdutos, [&] {
        mProdutos->appendJson(lista, [this](const QJsonObject&) {
            if (!mProdutos->field("produto_pago").asBoolean()) {
                mProdutos->field("salvar").setValue("Salvar");
                mProdutos->field("editar").setValue("Editar");
                mProdutos->field("apagar").setValue("Apagar");
            }
        });
        mProdutos->sortOnFields(QStringList{"cirurgia_horario"});
    });
}

void TfrmRepasseCompleto::Get_Reembolsos() {
    LerJuntas({LeituraDosReembolsos()});
}

TLeituraJunta TfrmRepasseCompleto::LeituraDosReembolsos() {
    // The refunds are filtered by doctor directly, with no not-null check like the surgeries'.
    return {UrlDosReembolsos(dtInicio->date(), dtFinal->date(),
                             "&profissional=eq." + MedicoSelecionado + filtroReembolsoPago),
            [this](const RestResponse& r) {
                // This always returns true: a refused refunds load shows the error and leaves the
                // list as it was, without stopping anything.
                if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
                    Carregar_ReembolsosNoDataSet(r.body);
                return true;
            }};
}

void TfrmRepasseCompleto::Carregar_ReembolsosNoDataSet(const QByteArray& lista) {
    gridReembolsos->setUpdatesEnabled(false);
    // CarregarReembolsos fills the table using the doctors' list; only the repaint is handled
    // here.
    CarregarReembolsos(mReembolsos, lista, mListaDeMedicos);
    gridReembolsos->setUpdatesEnabled(true);
}

void TfrmRepasseCompleto::Criar_NodeTreeView(const QStringList& textos) {
    auto* raiz = new QTreeWidgetItem(treeCirurgias, textos);
    // With a repeated id only the first root is kept in the map, so later payments for that id go
    // under the first; the repeated root is still shown.
    if (!m_raizes.contains(textos.value(0)))
        m_raizes.insert(textos.value(0), raiz);
}

bool TfrmRepasseCompleto::Procurar_NodeTreeView(const QString& col0) {
    // An unknown key gives nullptr, so the next Criar_SubNodeTreeView does nothing.
    m_focado = m_raizes.value(col0);
    return m_focado != nullptr;
}

void TfrmRepasseCompleto::Criar_SubNodeTreeView(const QStringList& textos) {
    if (!m_focado)
        return;
    new QTreeWidgetItem(m_focado, textos);
    // Each added child leaves its root collapsed.
    m_focado->setExpanded(false);
}
