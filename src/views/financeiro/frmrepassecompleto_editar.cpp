// The payout statement's corrections: a row edited in a list stays pending until it is posted
// ("Salvar", another row, another tab, closing), and posting it sends its PATCH.
#include "views/financeiro/frmrepassecompleto.h"

#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/cirurgia/frmrecebercirurgia.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableView>

namespace {

QString Id(const TMemoryTable* tabela) {
    return QString::number(tabela->field("id").asInteger());
}

// Whether the clicked row's paid flag is ticked, as the grid shows it (a pending tick too).
bool Pago(const TMemoryTable* tabela, int linha, const QString& campo) {
    return linha == tabela->recNo() ? tabela->field(campo).asBoolean()
                                    : tabela->value(linha, campo).toBool();
}

} // namespace

void TfrmRepasseCompleto::PrepararEdicao() {
    for (QTableView* grade :
         {gridPagamentos, gridRepasses, gridProdutos, gridTaxas, gridReembolsos}) {
        ModeloDaGrade(grade)->setPosting(TPosting::Pending);
        grade->installEventFilter(this);
    }
    mPagamentos->setSaveHook([this] { return SalvarAlteracoesEmCirurgiaPagamento(); });
    mRepasses->setSaveHook(
        [this] { return SalvarCirurgiasRepasse(mRepasses->field("id").asInteger()); });
    mProdutos->setSaveHook(
        [this] { return SalvarCirurgiasProdutos(mProdutos->field("id").asInteger()); });
    mTaxas->setSaveHook([this] { return SalvarCirurgiaTaxas(mTaxas->field("id").asInteger()); });
    mReembolsos->setSaveHook(
        [this] { return Salvar_CirurgiasmReembolsos(mReembolsos->field("id").asInteger()); });

    connect(gridProdutos, &QAbstractItemView::pressed, this, [this](const QModelIndex& celula) {
        m_produtoTravado = Pago(mProdutos, celula.row(), "produto_pago");
        gridProdutos->viewport()->update();
    });
    connect(gridTaxas, &QAbstractItemView::pressed, this, [this](const QModelIndex& celula) {
        m_taxaTravada = Pago(mTaxas, celula.row(), "taxa_paga");
        gridTaxas->viewport()->update();
    });

    // Payments and refunds may be taken off the list (not off the back end), as a way to print
    // a statement without them.
    for (auto [grade, tabela] :
         {std::pair{gridPagamentos, mPagamentos}, {gridReembolsos, mReembolsos}}) {
        auto* atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete), grade);
        atalho->setContext(Qt::WidgetShortcut);
        connect(atalho, &QShortcut::activated, this, [t = tabela] {
            if (t->isEmpty() || !Dialogs::Question("Deseja apagar o registro da lista?"))
                return;
            t->cancel();
            t->deleteRow();
        });
    }
}

bool TfrmRepasseCompleto::eventFilter(QObject* objeto, QEvent* evento) {
    // Escape in a list drops the row's pending edit, and sends nothing.
    if (evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape) {
        if (auto* grade = qobject_cast<QTableView*>(objeto)) {
            TMemoryTable* tabela = ModeloDaGrade(grade)->table();
            if (tabela->state() != TMemoryTable::State::Browse) {
                tabela->cancel();
                grade->viewport()->update();
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool TfrmRepasseCompleto::SalvarAlteracoesEmCirurgiaPagamento() {
    const QByteArray corpo =
        JsonObjectWriter::Spaced()
            .boolean("pagamento_confirmado", mPagamentos->field("pagamento_confirmado").asBoolean())
            .boolean("repasse_pago", mPagamentos->field("repasse_pago").asBoolean())
            .amountCents("valor", mPagamentos->field("valor").asCents())
            .amountCents("deducao", mPagamentos->field("deducao").asCents())
            .amount("imposto_percentual", mPagamentos->field("imposto_percentual").asFloat())
            .amount("taxa01_percentual", mPagamentos->field("taxa01_percentual").asFloat())
            .amount("taxa02_valor", mPagamentos->field("taxa02_valor").asFloat())
            .amount("taxa03_valor", mPagamentos->field("taxa03_valor").asFloat())
            .toJson();
    const RestResponse r = RestPatch("cirurgia_pagamento?id=eq." + Id(mPagamentos), corpo, true);
    // No row in the reply: the payment was deleted meanwhile, and nothing was saved.
    if (r.status == 200 && !JsonParseArray(r.body).isEmpty())
        return true;
    Dialogs::Message("Erro ao marcar cirurgia. " + QString::fromUtf8(r.body));
    return false;
}

bool TfrmRepasseCompleto::SalvarCirurgiasRepasse(qint64 repasseId) {
    const QByteArray corpo =
        JsonObjectWriter::Spaced()
            .trimmedText("observacoes", mRepasses->field("observacoes").asString())
            .boolean("repasse_pago", mRepasses->field("repasse_pago").asBoolean())
            .toJson();
    const RestResponse r = RestPatch("cirurgia_repasse?id=eq." + QString::number(repasseId), corpo);
    return !GetRestError("salvar", r.status, QString::fromUtf8(r.body), " Repasse(s)");
}

bool TfrmRepasseCompleto::SalvarCirurgiasProdutos(qint64 produtoId) {
    const QByteArray corpo =
        JsonObjectWriter::Spaced()
            .amount("quantidade_gasta", mProdutos->field("quantidade_gasta").asFloat())
            .amountCents("valor_venda", mProdutos->field("valor_venda").asCents())
            .boolean("produto_pago", mProdutos->field("produto_pago").asBoolean())
            .boolean("incluido_pacote", mProdutos->field("incluido_pacote").asBoolean())
            .toJson();
    const RestResponse r =
        RestPatch("cirurgia_produtos?id=eq." + QString::number(produtoId), corpo);
    return !GetRestError("salvar", r.status, QString::fromUtf8(r.body), " Produtos(s)");
}

bool TfrmRepasseCompleto::SalvarCirurgiaTaxas(qint64 taxaId) {
    const QByteArray corpo =
        JsonObjectWriter::Spaced()
            .trimmedText("observacoes", mTaxas->field("observacoes").asString())
            .amountCents("valor", mTaxas->field("valor").asCents())
            .text("cobrar_taxa", mTaxas->field("cobrar_taxa").asBoolean() ? "true" : "false")
            .boolean("taxa_paga", mTaxas->field("taxa_paga").asBoolean())
            .toJson();
    const RestResponse r = RestPatch("cirurgia_taxas?id=eq." + QString::number(taxaId), corpo);
    return !GetRestError("salvar", r.status, QString::fromUtf8(r.body), " Taxa(s)");
}

bool TfrmRepasseCompleto::Salvar_CirurgiasmReembolsos(qint64 reembolsoId) {
    const QByteArray corpo =
        JsonObjectWriter::Spaced().boolean("pago", mReembolsos->field("pago").asBoolean()).toJson();
    const RestResponse r = RestPatch("reembolsos?id=eq." + QString::number(reembolsoId), corpo);
    return !GetRestError("salvar", r.status, QString::fromUtf8(r.body), " Reembolsos(s)");
}

bool TfrmRepasseCompleto::VerificarTabelaEmEdicaoESalvar() {
    bool salvos = true;
    for (QTableView* grade :
         {gridPagamentos, gridRepasses, gridProdutos, gridTaxas, gridReembolsos})
        salvos = ModeloDaGrade(grade)->postPending() && salvos;
    return salvos;
}

void TfrmRepasseCompleto::gridPagamentosEditarClick() {
    // The payment being corrected is saved before its surgery's receipt shows it; nothing is
    // read again afterwards.
    if (!ModeloDaGrade(gridPagamentos)->postPending())
        return;
    TfrmReceberCirurgia::Abrir(this, qint32(mPagamentos->field("cirurgia_id").asInteger()));
}

void TfrmRepasseCompleto::gridTaxasEditarClick() {
    // A fee being corrected is saved first: the fees are read again once the dialog closes.
    if (!ModeloDaGrade(gridTaxas)->postPending())
        return;
    TfrmMarcarCirurgiaCompleto::Abrir(
        parentWidget(),
        {mTaxas->field("cirurgia_id").asInteger(), mTaxas->field("paciente_nome").asString(), {}});
    Get_CirurgiaTaxas(arrCirurgiasId);
}

void TfrmRepasseCompleto::PageControl1Change(int) {
    VerificarTabelaEmEdicaoESalvar();
}

void TfrmRepasseCompleto::btnSalvarClick() {
    reject();
}

void TfrmRepasseCompleto::reject() {
    filtroPagamentoConfirmado.clear();
    cbPagamentoConfirmado->setCurrentIndex(-1);
    cbPagamentoDoRepassePago->setCurrentIndex(-1);
    // A correction the back end refused keeps the window open, with the row still pending.
    if (!VerificarTabelaEmEdicaoESalvar())
        return;
    QDialog::reject();
}
