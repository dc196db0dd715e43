#include "views/financeiro/frmextrato.h"

#include "componentes/barradeperiodo.h"
#include "componentes/colunasnalargura.h"
#include "componentes/combocheckbox.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "componentes/rotulado.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "platform/report/report.h"
#include "views/financeiro/cadastrofinanceiro.h"
#include "views/financeiro/extrato.h"
#include "views/financeiro/frmcontasrecebimento.h"
#include "views/financeiro/frmlocaldadespesa.h"
#include "views/financeiro/frmplanodecontas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

// The cell editor of "Origem" and "Tipo de despesa": a list that takes only its items, the
// empty one first, which clears the classification.
class TListaDaCelula : public QStyledItemDelegate {
public:
    TListaDaCelula(const QStringList* itens, QObject* parent)
        : QStyledItemDelegate(parent), m_itens(itens) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* lista = new QComboBox(parent);
        lista->addItems(*m_itens);
        return lista;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* lista = static_cast<QComboBox*>(editor);
        lista->setCurrentIndex(std::max(0, lista->findText(index.data(Qt::EditRole).toString())));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const QStringList* m_itens;
};

const QString Ticados(const QList<TFiltroTipoDeDespesa>& filtro, const QString& tipo) {
    QStringList ticados;
    for (const TFiltroTipoDeDespesa& item : filtro)
        if (item.checked)
            ticados << (tipo == "id" ? QString::number(item.id) : item.nome);
    return ticados.join(",");
}

QStringList NomesTicados(const QList<TFiltroTipoDeDespesa>& filtro) {
    QStringList nomes;
    for (const TFiltroTipoDeDespesa& item : filtro)
        if (item.checked)
            nomes << item.nome;
    return nomes;
}

// A list of the chart of accounts or of the expense places: the table, the check-list entries in
// the reply's order, the pick list's items (the empty one first, then the names in order).
void CarregarLista(const QByteArray& resposta, TMemoryTable* tabela,
                   QList<TFiltroTipoDeDespesa>& filtro, QStringList& itens, TComboCheckBox* caixa) {
    const QJsonArray linhas = JsonParseArray(resposta);
    tabela->emptyTable();
    filtro.clear();
    QStringList nomes;
    for (const QJsonValue& linha : linhas) {
        const QString nome = JsonText(linha, "descricao");
        filtro.append({JsonInt(linha, "id"), nome, false});
        nomes << nome;
    }
    tabela->appendJson(resposta);
    tabela->sortOnFields(QStringList{"descricao"});
    QStringList ordenados = nomes;
    ordenados.removeDuplicates();
    std::sort(ordenados.begin(), ordenados.end());
    itens = QStringList{QString()} + ordenados;
    caixa->clear();
    caixa->AddItems(nomes);
}

} // namespace

TfrmExtrato::TfrmExtrato(QWidget* owner) : QDialog(owner) {
    setObjectName("frmExtrato");
    setWindowTitle("Financeiro - Extrato bancários");
    mExtrato = NovaTabelaDeExtrato(this);
    // The registers' rows, as their windows declare them.
    mContasBancarias = NovaTabela(TfrmContasRecebimento::Descritor().declaracao, this);
    // The box shows the name with the number, so two accounts of one name differ.
    mContasBancarias->addCalculatedField(
        "descricao_numero", TFieldType::Text, [](const TRecordView& r) {
            return QVariant(r.asString("descricao") + "-" + r.asString("numero"));
        });
    mContasBancarias->setObjectName("mContasBancarias");
    mPlanoDeContas = NovaTabela(TfrmPlanoDeContas::Descritor().declaracao, this);
    mPlanoDeContas->setObjectName("mPlanoDeContas");
    mLocalDaDespesa = NovaTabela(TfrmLocalDaDespesa::Descritor().declaracao, this);
    mLocalDaDespesa->setObjectName("mLocalDaDespesa");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriarCabecalho());
    layout->addWidget(CriarFiltros());
    layout->addWidget(CriarGrade(), 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");
    rodape->addWidget(btnSalvar);
    layout->addLayout(rodape);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmExtrato::reject);

    PanelAguarde = NovoRotulo(this, "PanelAguarde", "Importando extrato...");
    PanelAguarde->setAlignment(Qt::AlignCenter);
    PanelAguarde->setFixedSize(320, 60);
    PanelAguarde->setFrameShape(QFrame::Box);
    PanelAguarde->setAutoFillBackground(true);
    PanelAguarde->setStyleSheet("QLabel { background: #ffffe0; font-weight: bold; }");
    PanelAguarde->hide();
    // The size it comes back to when no longer maximised.
    TamanhoNaTela(this, 1280, 720);

    // Opening: filters empty, the three lists, today's lines newest first. The four reads go
    // together, one wait for all of them, and are handled in that order.
    cbCondominio->setCurrentIndex(0);
    cbCreditoDebito->setCurrentIndex(0);
    const QDate hoje = relogio::Hoje();
    dtInicio->setDate(hoje);
    dtFinal->setDate(hoje);
    LerJuntas(QList<TLeituraJunta>{GetPlanoDeContas(),
                                   GetContasBancarias(),
                                   GetLocalDaDespesa(),
                                   {ConsultaDoExtrato(),
                                    [this](const RestResponse& r) {
                                        MostrarExtrato(r);
                                        return true;
                                    },
                                    "id", JanelaDeUmPeriodo()}});
}

void TfrmExtrato::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmExtrato>(owner);
}

QWidget* TfrmExtrato::CriarCabecalho() {
    auto* painel = NovoPainel(this, "pnlPeriodo");
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* barra =
        new TBarraDePeriodo(painel, relogio::Agora,
                            {.rotulo = "Filtrar por data", .botoes = BotoesDoMesEDosTrimestres()});
    dtInicio = barra->inicio;
    dtFinal = barra->fim;
    auto* btnProcurar =
        barra->Aplicar("btnProcurar", QStyle::SP_FileDialogContentsView, "Procurar");
    connect(btnProcurar, &QPushButton::clicked, this, &TfrmExtrato::btnProcurarClick);
    barra->Dispor(linha);
    connect(barra, &TBarraDePeriodo::Escolhido, this, qOverload<>(&TfrmExtrato::GetExtrato));
    linha->addStretch();
    return painel;
}

QWidget* TfrmExtrato::CriarFiltros() {
    auto* painel = NovoPainel(this, "pnlFiltros");
    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    const auto coluna = [&](const QString& rotulo, QWidget* controle, int largura) {
        controle->setMinimumWidth(largura);
        linha->addLayout(Rotulado(painel, rotulo, controle));
    };
    cbCreditoDebito = NovaLista(painel, "cbCreditoDebito", {"", "Crédito", "Débito"});
    coluna("Tipo de operação", cbCreditoDebito, 120);
    cbContasBancarias = NovaLista(painel, "cbContasBancarias");
    coluna("Conta bancária", cbContasBancarias, 220);
    ckFiltroLocalDaDespesa = Novo<TComboCheckBox>(painel, "ckFiltroLocalDaDespesa");
    // Wide enough for the open list to show whole names ("Manutenção de equipamentos").
    coluna("Local da despesa", ckFiltroLocalDaDespesa, 250);
    ckFiltroTipoDeDespesa = Novo<TComboCheckBox>(painel, "ckFiltroTipoDeDespesa");
    coluna("Tipo de despesa", ckFiltroTipoDeDespesa, 250);
    cbCondominio = NovaLista(painel, "cbCondominio", {"", "Sim", "Não"});
    coluna("Condomínio", cbCondominio, 90);
    linha->addStretch();
    auto* btnImprimir = NovoBotao(painel, "btnImprimir", "Imprimir");
    auto* btnImportarExtrato = NovoBotao(painel, "btnImportarExtrato", "Importar extrato");
    linha->addWidget(btnImprimir, 0, Qt::AlignBottom);
    linha->addWidget(btnImportarExtrato, 0, Qt::AlignBottom);

    connect(cbCreditoDebito, &QComboBox::activated, this, &TfrmExtrato::cbCreditoDebitoChange);
    connect(cbCondominio, &QComboBox::activated, this, &TfrmExtrato::cbCondominioChange);
    connect(cbContasBancarias, &QComboBox::activated, this, &TfrmExtrato::cbContasBancariasChange);
    connect(ckFiltroLocalDaDespesa, &TComboCheckBox::ItemChange, this, [this](int index) {
        SelecionarItemComboCheckBoxFiltroLocalDaDespesa("nome", index);
        Filtro.LocaldaDespesa =
            FiltroDeNomes("local_da_despesa", NomesTicados(FiltroLocalDaDespesa));
        GetExtrato();
    });
    connect(ckFiltroTipoDeDespesa, &TComboCheckBox::ItemChange, this, [this](int index) {
        SelecionarItemComboCheckBoxFiltroTipoDeDespesa("nome", index);
        Filtro.TipodeDespesa = FiltroDeNomes("tipo_de_despesa", NomesTicados(FiltroTipoDeDespesa));
        GetExtrato();
    });
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmExtrato::btnImprimirClick);
    connect(btnImportarExtrato, &QPushButton::clicked, this, &TfrmExtrato::ImportarExtrato);
    return painel;
}

QWidget* TfrmExtrato::CriarGrade() {
    const auto naoSalvo = [](const TRecordView&, int role) -> QVariant {
        return role == Qt::ToolTipRole ? QVariant("Não é gravado") : QVariant();
    };
    gridExtrato = NovaGrade(
        this, "gridExtrato", mExtrato,
        {TGridColumn::data("banco", "Banco").setWidth(70).setFooter(TFooter::Count).setPeso(1),
         TGridColumn::data("numero", "Número").setWidth(100),
         TGridColumn::data("data", "Data")
             .setWidth(90)
             .setRoleData([](const TRecordView&, int role) -> QVariant {
                 return role == Qt::TextAlignmentRole ? QVariant(Qt::AlignCenter) : QVariant();
             }),
         TGridColumn::data("descricao", "Descrição").setWidth(260).setRoleData(naoSalvo).setPeso(3),
         TGridColumn::data("documento", "Documento").setWidth(100).setRoleData(naoSalvo).setPeso(1),
         TGridColumn::data("valor", "Valor").setWidth(110).setFooter(TFooter::Sum),
         TGridColumn::data("saldo", "Saldo").setWidth(90),
         TGridColumn::data("obs", "Detalhes").setWidth(200).setEditable().setPeso(3),
         TGridColumn::data("local_da_despesa", "Origem").setWidth(160).setEditable().setPeso(1),
         TGridColumn::data("tipo_de_despesa", "Tipo de despesa")
             .setWidth(160)
             .setEditable()
             .setPeso(1),
         TGridColumn::check("condominio", "Condomínio").setWidth(90).setEditable(),
         ColunaSalvar(mExtrato, 80).setRoleData(CelulaColorida(QColor(0x00, 0x64, 0xC8))),
         TGridColumn::action("apagar", "", [this] { Apagar(); }).setWidth(80)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(gridExtrato);
    m_modelo = ModeloDaGrade(gridExtrato);
    m_modelo->setPosting(TPosting::Pending);
    mExtrato->setSaveHook([this] { return SalvarAlteracoesExtrato(); });
    gridExtrato->setItemDelegateForColumn(m_modelo->columnOf("local_da_despesa"),
                                          new TListaDaCelula(&Items_LocalDaDespesa, gridExtrato));
    gridExtrato->setItemDelegateForColumn(m_modelo->columnOf("tipo_de_despesa"),
                                          new TListaDaCelula(&Items_TipoDeDespesa, gridExtrato));
    gridExtrato->horizontalHeader()->setSectionsClickable(true);
    connect(gridExtrato->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmExtrato::gridExtratoTitleClick);
    return ComRodapes(gridExtrato, {{"lblRodapeBanco", m_modelo->columnOf("banco")},
                                    {"lblRodapeValor", m_modelo->columnOf("valor")}});
}

TLeituraJunta TfrmExtrato::GetContasBancarias() {
    return LeituraDeUmaLista("contas_recebimento?select=*", [this](const QByteArray& linhas) {
        CarregarContasBancariasNoDataSet(linhas);
    });
}

void TfrmExtrato::CarregarContasBancariasNoDataSet(const QByteArray& resposta) {
    cbContasBancarias->clear();
    cbContasBancarias->addItem(QString());
    mContasBancarias->emptyTable();
    mContasBancarias->appendJson(resposta);
    mContasBancarias->sortOnFields(QStringList{"descricao_numero"});
    for (int r = 0; r < mContasBancarias->recordCount(); ++r)
        cbContasBancarias->addItem(mContasBancarias->value(r, "descricao_numero").toString(),
                                   mContasBancarias->value(r, "id"));
}

TLeituraJunta TfrmExtrato::GetPlanoDeContas() {
    return LeituraDeUmaLista(
        "extrato_plano_de_contas?select=*&ativo=is.true&order=descricao.asc",
        [this](const QByteArray& linhas) { CarregarPlanoDeContasNoDataSet(linhas); });
}

void TfrmExtrato::CarregarPlanoDeContasNoDataSet(const QByteArray& resposta) {
    CarregarLista(resposta, mPlanoDeContas, FiltroTipoDeDespesa, Items_TipoDeDespesa,
                  ckFiltroTipoDeDespesa);
}

TLeituraJunta TfrmExtrato::GetLocalDaDespesa() {
    return LeituraDeUmaLista(
        "extrato_local_da_despesa?select=*&ativo=is.true&order=descricao.asc",
        [this](const QByteArray& linhas) { CarregarLocalDaDespesaNoDataSet(linhas); });
}

void TfrmExtrato::CarregarLocalDaDespesaNoDataSet(const QByteArray& resposta) {
    CarregarLista(resposta, mLocalDaDespesa, FiltroLocalDaDespesa, Items_LocalDaDespesa,
                  ckFiltroLocalDaDespesa);
}

QString TfrmExtrato::SelecionarItemComboCheckBoxFiltroTipoDeDespesa(const QString& tipo,
                                                                    int AIndex) {
    if (AIndex >= 0 && AIndex < FiltroTipoDeDespesa.size())
        FiltroTipoDeDespesa[AIndex].checked = !FiltroTipoDeDespesa[AIndex].checked;
    return Ticados(FiltroTipoDeDespesa, tipo);
}

QString TfrmExtrato::SelecionarItemComboCheckBoxFiltroLocalDaDespesa(const QString& tipo,
                                                                     int AIndex) {
    if (AIndex >= 0 && AIndex < FiltroLocalDaDespesa.size())
        FiltroLocalDaDespesa[AIndex].checked = !FiltroLocalDaDespesa[AIndex].checked;
    return Ticados(FiltroLocalDaDespesa, tipo);
}

QString TfrmExtrato::ConsultaDoExtrato() const {
    return "extrato?and=(data.gte." + dtInicio->date().toString("yyyy-MM-dd") + ",data.lte." +
           dtFinal->date().toString("yyyy-MM-dd") + ")" + Filtro.CreditoDebito + Filtro.Condominio +
           Filtro.LocaldaDespesa + Filtro.TipodeDespesa + Filtro.ContasBancarias;
}

void TfrmExtrato::GetExtrato() {
    GetExtrato(JanelaDeUmPeriodo());
}

void TfrmExtrato::GetExtrato(const TJanelaDeLeitura& janela) {
    // Lines of another period do not stay on screen while the new one is read.
    if (std::pair(dtInicio->date(), dtFinal->date()) != m_periodoLido) {
        mExtrato->emptyTable();
        gridExtrato->repaint();
    }
    // A year's lines come in many pages, and loading them takes a while too: each page is loaded
    // aside as it comes, while the next ones travel, and the waiting panel says how far the list
    // has come, so the window never looks frozen. The list changes only once every page has
    // come: a read refused halfway leaves no part of a list on screen.
    TLeituraEmCurso leitura(ConsultaDoExtrato(), QStringLiteral("id"), janela);
    const std::unique_ptr<TMemoryTable> chegando(NovaTabelaDeExtrato(nullptr));
    qint64 carregadas = 0;
    bool aguarde = false;
    const auto fim = qScopeGuard([this, &aguarde] {
        if (aguarde)
            PanelAguarde->hide();
    });
    leitura.entregarCadaPagina([&](QJsonArray pagina) {
        CarregarLinhas(*chegando, pagina);
        ++carregadas;
        // A list of one page is on screen before anyone could read it.
        const qint64 previstas = leitura.paginasPrevistas();
        if (previstas <= 1)
            return;
        if (!aguarde) {
            aguarde = true;
            CentralizarAguarde();
            PanelAguarde->show();
            PanelAguarde->raise();
        }
        MostrarProgresso("Carregando o extrato..." +
                         QString::number(std::min<qint64>(carregadas * 100 / previstas, 100)) +
                         "%");
    });
    const RestResponse r = leitura.resposta();
    if (r.status != 200) {
        MostrarExtrato(r);
        return;
    }
    MostrarLinhas(*chegando);
    m_periodoLido = {dtInicio->date(), dtFinal->date()};
}

void TfrmExtrato::MostrarExtrato(const RestResponse& r) {
    if (r.status == 200) {
        CarregarExtratoNoDataSet(r.body);
        m_periodoLido = {dtInicio->date(), dtFinal->date()};
        return;
    }
    // Lines of another period or filter must not stay under the new one.
    mExtrato->emptyTable();
    // A lost sign-in opens the login dialog, once, as every other read does: its reply is no
    // message for the user.
    if (SessaoPerdida(r.status, r.body)) {
        GetRestError("get", r.status, QString::fromUtf8(r.body));
        return;
    }
    Dialogs::Message(QString::number(r.status) + "-" + QString::fromUtf8(r.body));
}

void TfrmExtrato::CarregarExtratoNoDataSet(const QByteArray& resposta) {
    const std::unique_ptr<TMemoryTable> linhas(NovaTabelaDeExtrato(nullptr));
    CarregarLinhas(*linhas, JsonParseArray(resposta));
    MostrarLinhas(*linhas);
}

void TfrmExtrato::CarregarLinhas(TMemoryTable& tabela, const QJsonArray& linhas) {
    TField& salvar = tabela.field("salvar");
    TField& apagar = tabela.field("apagar");
    tabela.appendJson(linhas, [&](const QJsonObject&) {
        salvar.setValue("Salvar");
        apagar.setValue("Apagar");
    });
}

void TfrmExtrato::MostrarLinhas(TMemoryTable& linhas) {
    gridExtrato->setUpdatesEnabled(false);
    mExtrato->takeRows(linhas);
    Ordenar("data", !Filtro.OrdemAscendente);
    mExtrato->first();
    gridExtrato->setUpdatesEnabled(true);
}

void TfrmExtrato::Ordenar(const QString& campo, bool crescente) {
    // The id keeps lines of one day (or one amount) in a fixed order.
    mExtrato->sortOnFields(
        QList<TSortKey>{TSortKey(campo, !crescente), TSortKey("id", !crescente)});
}

void TfrmExtrato::btnProcurarClick() {
    if (dtInicio->date() > dtFinal->date())
        dtFinal->setDate(dtInicio->date());
    GetExtrato();
}

void TfrmExtrato::cbCreditoDebitoChange(int index) {
    const QString pecas[] = {QString(), "&valor=gte.0", "&valor=lt.0"};
    if (index < 0 || index > 2)
        return;
    Filtro.CreditoDebito = pecas[index];
    GetExtrato();
}

void TfrmExtrato::cbCondominioChange(int index) {
    const QString pecas[] = {QString(), "&condominio=is.true", "&condominio=is.false"};
    if (index < 0 || index > 2)
        return;
    Filtro.Condominio = pecas[index];
    GetExtrato();
}

void TfrmExtrato::cbContasBancariasChange(int index) {
    if (index < 0)
        return;
    Filtro.ContasBancarias.clear();
    // The account comes from the item's id: two accounts may show the same text, and the
    // same number may belong to two banks or be a checking and a savings account's. Lines
    // stored before they named their account are found by bank and number.
    if (index > 0 && mContasBancarias->locate("id", cbContasBancarias->itemData(index)))
        Filtro.ContasBancarias = FiltroDaConta(ContaCadastrada(mContasBancarias->recNo()));
    GetExtrato();
}

void TfrmExtrato::gridExtratoTitleClick(int coluna) {
    const QString campo = m_modelo->columns().value(coluna).field;
    if (campo != "data" && campo != "valor" && campo != "local_da_despesa" &&
        campo != "tipo_de_despesa")
        return;
    if (mExtrato->state() != TMemoryTable::State::Browse && !mExtrato->post())
        return;
    const bool crescente = Filtro.OrdemAscendente;
    Filtro.OrdemAscendente = !Filtro.OrdemAscendente;
    Ordenar(campo, crescente);
}

bool TfrmExtrato::SalvarAlteracoesExtrato() {
    return VersaoGravada(this, mExtrato, GravarClassificacao(*mExtrato), "Erro ao salvar extrato.",
                         [this] { GetExtrato(); });
}

void TfrmExtrato::Apagar() {
    if (mExtrato->state() != TMemoryTable::State::Browse && !mExtrato->post())
        return;
    if (!Dialogs::Question("Deseja apagar o lançamento do extrato?"))
        return;
    ApagarExtrato(mExtrato->field("id").asInteger());
}

void TfrmExtrato::ApagarExtrato(qint64 id) {
    if (mExtrato->locate("id", id))
        LinhaApagada(mExtrato, id, ApagarLancamento(*mExtrato), FalhaAoApagar,
                     [this] { GetExtrato(); });
}

void TfrmExtrato::btnImprimirClick() {
    if (mExtrato->state() != TMemoryTable::State::Browse && !mExtrato->post())
        return;
    const qint64 id = mExtrato->field("id").asInteger();
    gridExtrato->setUpdatesEnabled(false);
    TReport report;
    report.SetDataset("frExtrato", mExtrato);
    if (report.LoadFromFile("relatorios\\extrato.lrf"))
        report.Preview();
    mExtrato->locate("id", id);
    gridExtrato->setUpdatesEnabled(true);
}

void TfrmExtrato::reject() {
    // "Fechar", Esc and the close box: a classification still being typed is saved first; one
    // the back end refused keeps the window open. Nothing closes it under a running import.
    if (m_importando || !m_modelo->postPending())
        return;
    QDialog::reject();
}

void TfrmExtrato::closeEvent(QCloseEvent* event) {
    if (m_importando) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmExtrato::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    CentralizarAguarde();
}

void TfrmExtrato::CentralizarAguarde() {
    const QRect grade(gridExtrato->mapTo(this, QPoint(0, 0)), gridExtrato->size());
    PanelAguarde->move(grade.center() - PanelAguarde->rect().center());
}
