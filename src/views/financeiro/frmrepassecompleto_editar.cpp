// The payout statement's corrections: a row edited in a list stays pending until it is posted
// ("Salvar", another row, another tab, closing), and posting it sends its PATCH.
#include "views/financeiro/frmrepassecompleto.h"

#include "componentes/novagrade.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/cirurgia/frmmarcarcirurgiacompleto.h"
#include "views/cirurgia/materialdacirurgia.h"
#include "views/cirurgia/repassesdacirurgia.h"
#include "views/cirurgia/taxas.h"
#include "views/financeiro/reembolso.h"
#include "views/pagamentos/cirurgiapagamento.h"
#include "views/pagamentos/frmrecebercirurgia.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableView>

namespace {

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
    mRepasses->setSaveHook([this] { return SalvarCirurgiasRepasse(); });
    mProdutos->setSaveHook([this] { return SalvarCirurgiasProdutos(); });
    mTaxas->setSaveHook([this] { return SalvarCirurgiaTaxas(); });
    mReembolsos->setSaveHook([this] { return Salvar_CirurgiasmReembolsos(); });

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
    return VersaoGravada(this, mPagamentos, GravarPagamentoNoRepasse(*mPagamentos),
                         "Erro ao marcar cirurgia.", [this] { Get_Pagamentos(); });
}

bool TfrmRepasseCompleto::SalvarCirurgiasRepasse() {
    return VersaoGravada(this, mRepasses, GravarRepasseNoExtratoDeRepasse(*mRepasses),
                         "Não foi possível salvar o repasse.",
                         [this] { Get_CirurgiaRepasses(arrCirurgiasId); });
}

bool TfrmRepasseCompleto::SalvarCirurgiasProdutos() {
    return VersaoGravada(this, mProdutos, GravarMaterialNoRepasse(*mProdutos),
                         "Não foi possível salvar o material.",
                         [this] { Get_CirurgiaProdutos(arrCirurgiasId); });
}

bool TfrmRepasseCompleto::SalvarCirurgiaTaxas() {
    return VersaoGravada(this, mTaxas, GravarTaxaNoRepasse(*mTaxas),
                         "Não foi possível salvar a taxa de sala.",
                         [this] { Get_CirurgiaTaxas(arrCirurgiasId); });
}

bool TfrmRepasseCompleto::Salvar_CirurgiasmReembolsos() {
    return VersaoGravada(this, mReembolsos, GravarReembolsoNoRepasse(*mReembolsos),
                         "Não foi possível salvar o reembolso.", [this] { Get_Reembolsos(); });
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
