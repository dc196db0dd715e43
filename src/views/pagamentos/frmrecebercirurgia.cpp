#include "views/pagamentos/frmrecebercirurgia.h"

#include "componentes/estilodacelula.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "componentes/rodapedagrade.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "core/runstate.h"
#include "core/sortedtextlist.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/pagamentos/cirurgiapagamento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

qint32 unt_receber_cirurgia::cirurgiaId = 0;
qint32 unt_receber_cirurgia::cirurgiaAutorizacaoId = 0;

namespace {

void Zerar() {
    unt_receber_cirurgia::cirurgiaId = 0;
    unt_receber_cirurgia::cirurgiaAutorizacaoId = 0;
}

const bool recebimentoRegistered = runstate::Register(&Zerar);

enum Coluna { ColData, ColTipo, ColConta, ColObservacoes, ColValor, ColDeducao, ColConfirmado };

// The payment type and the account are chosen from the same lists as the entry boxes.
class TListasDaGrade : public QStyledItemDelegate {
public:
    TListasDaGrade(QComboBox* tipos, QComboBox* contas, QObject* parent)
        : QStyledItemDelegate(parent), m_tipos(tipos), m_contas(contas) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const QComboBox* origem = Origem(index);
        if (!origem)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* lista = new QComboBox(parent);
        for (int i = 0; i < origem->count(); ++i)
            lista->addItem(origem->itemText(i));
        return lista;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* lista = qobject_cast<QComboBox*>(editor)) {
            // A type or account closed since stays the row's value until another is chosen.
            const QString valor = index.data(Qt::EditRole).toString();
            if (!valor.isEmpty() && lista->findText(valor) < 0)
                lista->addItem(valor);
            lista->setCurrentIndex(lista->findText(valor));
        } else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* lista = qobject_cast<QComboBox*>(editor);
        if (!lista) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        // An unchanged choice leaves the row as it was, so it sends nothing.
        if (lista->currentIndex() >= 0 && lista->currentText() != index.data(Qt::EditRole))
            model->setData(index, lista->currentText());
    }

private:
    const QComboBox* Origem(const QModelIndex& index) const {
        return index.column() == ColTipo    ? m_tipos
               : index.column() == ColConta ? m_contas
                                            : nullptr;
    }

    QComboBox* m_tipos;
    QComboBox* m_contas;
};

// An empty first item, then the register's descriptions still in use, sorted: a closed type
// or account is no choice for a new payment (a payment that holds one still shows it).
void PreencherComAtivos(QComboBox* caixa, const TMemoryTable& registro) {
    TSortedTextList ativos;
    for (int linha = 0; linha < registro.recordCount(); ++linha) {
        const QVariant ativo = registro.value(linha, "ativo");
        if (ativo.isNull() || ativo.toBool())
            ativos.add(registro.value(linha, "descricao").toString());
    }
    const QSignalBlocker calado(caixa);
    caixa->clear();
    caixa->addItem(QString());
    caixa->addItems(ativos.items());
}

bool SemRepassePago(const TRecordView& linha) {
    return !linha.asBoolean("repasse_pago");
}

} // namespace

void TfrmReceberCirurgia::Abrir(QWidget* owner, qint32 cirurgiaId, qint32 cirurgiaAutorizacaoId) {
    unt_receber_cirurgia::cirurgiaId = cirurgiaId;
    unt_receber_cirurgia::cirurgiaAutorizacaoId = cirurgiaAutorizacaoId;
    // Back to 0 however the window ends, a request that could not reach the back end included.
    struct Depois {
        ~Depois() { Zerar(); }
    } depois;
    TfrmReceberCirurgia janela(owner);
    janela.exec();
}

TfrmReceberCirurgia::TfrmReceberCirurgia(QWidget* owner) : QDialog(owner) {
    setObjectName("frmReceberCirurgia");
    setWindowTitle("Receber pagamentos");

    cbTipoPagamento = NovaLista(this, "cbTipoPagamento");
    lblEm = NovoRotulo(this, "lblEm", "em");
    edtNumeroParcelas = NovoNumero(this, "edtNumeroParcelas", TTipoDeColuna::Inteiro);
    edtNumeroParcelas->setRange(0, 360);
    lblParcelas = NovoRotulo(this, "lblParcelas", "parcelas");
    edtDataPagamento = NovoHorario(this, "edtDataPagamento", "dd/MM/yyyy HH:mm");
    edtValor = NovoNumero(this, "edtValor", *TabelaDePagamentos().coluna("valor"));
    cbContasRecebimento = NovaLista(this, "cbContasRecebimento");
    edtObservacoes = NovaCaixa(this, "edtObservacoes");
    btnAdicionarProcedimentos = NovoBotao(this, "btnAdicionarProcedimentos", "Adicionar");

    auto* entradas = new QGridLayout;
    entradas->addWidget(NovoRotulo(this, nullptr, "Tipo de pagamento"), 0, 0);
    auto* tipo = new QHBoxLayout;
    tipo->addWidget(cbTipoPagamento, 1);
    tipo->addWidget(lblEm);
    tipo->addWidget(edtNumeroParcelas);
    tipo->addWidget(lblParcelas);
    entradas->addLayout(tipo, 1, 0);
    entradas->addWidget(NovoRotulo(this, nullptr, "Data do pagamento"), 0, 1);
    entradas->addWidget(edtDataPagamento, 1, 1);
    entradas->addWidget(NovoRotulo(this, nullptr, "Valor total"), 0, 2);
    entradas->addWidget(edtValor, 1, 2);
    entradas->addWidget(NovoRotulo(this, nullptr, "Receber na conta"), 2, 0);
    entradas->addWidget(cbContasRecebimento, 3, 0);
    entradas->addWidget(NovoRotulo(this, nullptr, "Observações"), 2, 1);
    entradas->addWidget(edtObservacoes, 3, 1, 1, 2);
    entradas->addWidget(btnAdicionarProcedimentos, 3, 3);
    entradas->setColumnStretch(0, 3);
    entradas->setColumnStretch(1, 2);
    entradas->setColumnStretch(2, 1);
    edtNumeroParcelas->setFixedWidth(50);

    mPagamentos = NovaTabela(TabelaDePagamentos(), this);
    mPagamentos->setObjectName("mPagamentos");
    // A paid payout locks its payment: no action texts. A confirmed one is kept (no "Apagar"),
    // and the cell follows the tick at once.
    mPagamentos->addCalculatedField("salvar", TFieldType::Text, [](const TRecordView& r) {
        return SemRepassePago(r) ? QVariant("Salvar") : QVariant();
    });
    mPagamentos->addCalculatedField("apagar", TFieldType::Text, [](const TRecordView& r) {
        return SemRepassePago(r) && !r.asBoolean("pagamento_confirmado") ? QVariant("Apagar")
                                                                         : QVariant();
    });

    rxPagamentos = NovaGrade(
        this, "rxPagamentos", mPagamentos,
        {TGridColumn::data("data_pagamento", "Data pagamento")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setWidth(100),
         TGridColumn::data("tipo_pagamento", "Tipo pagamento")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setWidth(150),
         TGridColumn::data("conta", "Conta")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setWidth(150),
         TGridColumn::data("observacoes", "Observações")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setWidth(160),
         TGridColumn::data("valor", "Valor")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setFooter(TFooter::Sum)
             .setWidth(90),
         TGridColumn::data("deducao", "Dedução")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setFooter(TFooter::Sum)
             .setWidth(90),
         TGridColumn::check("pagamento_confirmado", "Pagamento confirmado")
             .setEditable()
             .setActiveWhen(SemRepassePago)
             .setWidth(150),
         ColunaSalvar(mPagamentos, 70).setRoleData(CelulaDeAcao(QColor(0x00, 0x00, 0x8b))),
         TGridColumn::action("apagar", "", [this] {
             ApagarCirurgiaPagamento(mPagamentos->field("id").asInteger());
         }).setWidth(70)});
    rxPagamentos->setItemDelegate(
        new TListasDaGrade(cbTipoPagamento, cbContasRecebimento, rxPagamentos));
    m_modelo = ModeloDaGrade(rxPagamentos);
    m_modelo->setPosting(TPosting::Pending);
    mPagamentos->setSaveHook([this] { return SalvarAlteracoesEmCirurgiaPagamento(); });

    pnlRodape = NovoRotulo(this, "pnlRodape");
    btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(pnlRodape, 1);
    rodape->addWidget(btnSalvar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Dados de pagamento"));
    layout->addLayout(entradas);
    layout->addWidget(rxPagamentos, 1);
    layout->addWidget(RodapeDaGrade(
        rxPagamentos, m_modelo, {{"lblTotalValor", ColValor}, {"lblTotalDeducao", ColDeducao}}));
    layout->addLayout(rodape);
    TamanhoNaTela(this, 1140, 560);

    connect(cbTipoPagamento, &QComboBox::currentTextChanged, this,
            &TfrmReceberCirurgia::cbTipoPagamentoChange);
    connect(cbContasRecebimento, &QComboBox::currentTextChanged, this,
            &TfrmReceberCirurgia::cbContasRecebimentoChange);
    connect(btnAdicionarProcedimentos, &QPushButton::clicked, this,
            &TfrmReceberCirurgia::btnAdicionarProcedimentosClick);
    // "Fechar", Esc and the close box: the row being corrected is saved first (a refused one keeps
    // the window open), then a payment typed and not added is asked about.
    PerguntarAoFechar(
        this, btnSalvar, [this] { return TemDadosDigitados(); },
        "O pagamento digitado não foi adicionado. Fechar mesmo assim?",
        [this] { return m_modelo->postPending(); });

    edtDataPagamento->MostrarMomento(relogio::Agora());
    edtNumeroParcelas->setValue(1);
    edtValor->setValue(0);
    lblEm->hide();
    edtNumeroParcelas->hide();
    lblParcelas->hide();
    GetTipoPagamento();
    GetContasRecebimento();
    if (m_cirurgiaId > 0)
        GetCirurgiaPagamentoPorAutorizacao();
}

void TfrmReceberCirurgia::GetTipoPagamento() {
    if (dm::DM->mTipoPagamento->isEmpty() || !dm::listaTiposPagamentos)
        dm::DM->Get_TipoPagamento();
    PreencherComAtivos(cbTipoPagamento, *dm::DM->mTipoPagamento);
}

void TfrmReceberCirurgia::GetContasRecebimento() {
    if (dm::DM->mContasRecebimento->isEmpty() || !dm::listaContasRecebimento)
        dm::DM->Get_ContasRecebimento();
    PreencherComAtivos(cbContasRecebimento, *dm::DM->mContasRecebimento);
}

void TfrmReceberCirurgia::GetCirurgiaPagamentoPorAutorizacao() {
    const RestResponse r =
        Ler("cirurgia_pagamento?cirurgia_id=eq." + QString::number(m_cirurgiaId));
    // A list left empty without a word would invite receiving the same money again.
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    mPagamentos->emptyTable();
    mPagamentos->appendJson(r.body);
    mPagamentos->sortOnFields(QStringList{"data_pagamento"});
    mPagamentos->first();
}

void TfrmReceberCirurgia::cbTipoPagamentoChange() {
    TMemoryTable* tipos = dm::DM->mTipoPagamento;
    const bool divide = !cbTipoPagamento->currentText().isEmpty() &&
                        tipos->locate("descricao", cbTipoPagamento->currentText()) &&
                        tipos->field("pode_dividir").asBoolean();
    if (!divide)
        edtNumeroParcelas->setValue(1);
    lblEm->setVisible(divide);
    edtNumeroParcelas->setVisible(divide);
    lblParcelas->setVisible(divide);
}

void TfrmReceberCirurgia::cbContasRecebimentoChange() {
    if (!cbContasRecebimento->currentText().isEmpty())
        dm::DM->mContasRecebimento->locate("descricao", cbContasRecebimento->currentText());
}

bool TfrmReceberCirurgia::CamposValidos() {
    const auto parar = [](const QString& mensagem, QWidget* controle) {
        Dialogs::Message(mensagem);
        controle->setFocus();
        return false;
    };
    if (cbTipoPagamento->currentText().isEmpty())
        return parar("Favor escolher o tipo de pagamento.", cbTipoPagamento);
    if (edtNumeroParcelas->value() <= 0)
        return parar("O número de parcelas deve ser maior que 0.", edtNumeroParcelas);
    if (qRound64(edtValor->value() * 100) <= 0)
        return parar("Favor definir o valor pago.", edtValor);
    if (cbContasRecebimento->currentText().isEmpty())
        return parar("Favor escolher a conta onde o pagamento foi realizado.", cbContasRecebimento);
    return true;
}

void TfrmReceberCirurgia::btnAdicionarProcedimentosClick() {
    if (CamposValidos())
        InserirCirurgiaPagamento();
}

void TfrmReceberCirurgia::InserirCirurgiaPagamento() {
    m_modelo->postPending();
    if (m_cirurgiaId <= 0)
        return;
    TMemoryTable* tipos = dm::DM->mTipoPagamento;
    if (!tipos->locate("descricao", cbTipoPagamento->currentText()) ||
        !dm::DM->mContasRecebimento->locate("descricao", cbContasRecebimento->currentText()))
        return;
    TRecebimento recebimento;
    recebimento.cirurgiaId = m_cirurgiaId;
    recebimento.cirurgiaAutorizacaoId = m_cirurgiaAutorizacaoId;
    recebimento.tipoPagamento = tipos->field("descricao").asString();
    recebimento.conta = dm::DM->mContasRecebimento->field("descricao").asString();
    recebimento.observacoes = edtObservacoes->text();
    recebimento.data = edtDataPagamento->Momento();
    recebimento.totalCentavos = qRound64(edtValor->value() * 100);
    recebimento.parcelas = qRound(edtNumeroParcelas->value());
    recebimento.impostoPercentual = tipos->field("impostos_percentual").asFloat();
    recebimento.taxa01Percentual = tipos->field("taxa01_percentual").asFloat();
    recebimento.taxa02Centavos = tipos->field("taxa02_valor").asCents();
    recebimento.taxa03Centavos = tipos->field("taxa03_valor").asCents();
    const TGravacao g = InserirRecebimento(recebimento);
    if (!g.gravado()) {
        AvisarGravacao(g, "Erro ao marcar cirurgia.");
        return;
    }
    GetCirurgiaPagamentoPorAutorizacao();
    LimparCampos();
}

bool TfrmReceberCirurgia::SalvarAlteracoesEmCirurgiaPagamento() {
    // A payment whose payout was paid is the payout statement's; nothing here changes it.
    if (mPagamentos->field("repasse_pago").asBoolean())
        return true;
    TEdicaoDePagamento edicao;
    edicao.tipoPagamento = mPagamentos->field("tipo_pagamento").asString();
    edicao.data = mPagamentos->field("data_pagamento").asDate();
    // A date typed wrong would be sent as none, and the payment would leave every period.
    if (!edicao.data.isValid()) {
        Dialogs::Message("Data do pagamento inválida.");
        pnlRodape->setText("Erro ao salvar");
        return false;
    }
    edicao.valorCentavos = mPagamentos->field("valor").asCents();
    edicao.deducaoCentavos = mPagamentos->field("deducao").asCents();
    edicao.conta = mPagamentos->field("conta").asString();
    edicao.observacoes = mPagamentos->field("observacoes").asString();
    const TGravacao g = GravarPagamentoNoRecebimento(*mPagamentos, edicao);
    pnlRodape->setText(g.gravado() ? QString() : QStringLiteral("Erro ao salvar"));
    return VersaoGravada(this, mPagamentos, g, "Erro ao salvar",
                         [this] { GetCirurgiaPagamentoPorAutorizacao(); });
}

void TfrmReceberCirurgia::ApagarCirurgiaPagamento(qint64 id) {
    if (!Dialogs::Question("Apagar o pagamento?"))
        return;
    if (!mPagamentos->locate("id", id))
        return;
    LinhaApagada(mPagamentos, id, ApagarPagamento(*mPagamentos),
                 "Erro ao excluir pagamento." + QString::number(id),
                 [this] { GetCirurgiaPagamentoPorAutorizacao(); });
}

void TfrmReceberCirurgia::LimparCampos() {
    const QSignalBlocker caladoTipo(cbTipoPagamento);
    const QSignalBlocker caladoConta(cbContasRecebimento);
    cbTipoPagamento->setCurrentIndex(-1);
    cbContasRecebimento->setCurrentIndex(-1);
    edtDataPagamento->setDate(relogio::Hoje());
    edtValor->setValue(0);
    edtObservacoes->clear();
}

bool TfrmReceberCirurgia::TemDadosDigitados() const {
    return !cbTipoPagamento->currentText().isEmpty() || qRound64(edtValor->value() * 100) != 0 ||
           !cbContasRecebimento->currentText().isEmpty() ||
           !edtObservacoes->text().trimmed().isEmpty();
}
