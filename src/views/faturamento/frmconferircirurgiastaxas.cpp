#include "views/faturamento/frmconferircirurgiastaxas.h"

#include "componentes/barradeperiodo.h"
#include "componentes/kit.h"
#include "core/dm.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/report/report.h"
#include "views/cirurgia/dadosdacirurgia.h"
#include "views/cirurgia/taxas.h"
#include "views/faturamento/treedata.h"
#include "views/pagamentos/cirurgiapagamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString SemTaxaDeSala = QStringLiteral("cirurgia_taxas.is.null");
const QString SemPagamentos = QStringLiteral("cirurgia_pagamento.is.null");

} // namespace

QString PecaDasFaltas(const QString& filtroSemTaxaDeSala, const QString& filtroSemPagamentos) {
    QStringList pecas;
    for (const QString& peca : {filtroSemTaxaDeSala, filtroSemPagamentos})
        if (!peca.isEmpty())
            pecas << peca;
    return pecas.isEmpty() ? QString() : "&or=(" + pecas.join(',') + ")";
}

void TfrmConferirCirurgiasTaxas::Abrir(QWidget* owner) {
    AbrirMaximizada<TfrmConferirCirurgiasTaxas>(owner);
}

TfrmConferirCirurgiasTaxas::TfrmConferirCirurgiasTaxas(QWidget* owner) : QDialog(owner) {
    setObjectName("frmConferirCirurgiasTaxas");
    setWindowTitle("Conferir Cirurgias Taxas");

    mCirurgias = NovaListaDeCirurgias(this, {"situacao_da_cirurgia"});
    mCirurgias->setObjectName("mCirurgias");
    // The fee's row is tied to its surgery by "id", as the printout's detail expects.
    mTaxas = NovaTabela(TabelaDeTaxas(), {"descricao", "valor"}, this);
    mTaxas->setObjectName("mTaxas");
    mPagamentos = NovaListaDePagamentos(this, {"salvar", "editar"});
    mPagamentos->setObjectName("mPagamentos");

    cbListaDeMedicos = NovaLista(this, "cbListaDeMedicos");
    ckbSemTaxaSala = NovaMarcacao(this, "ckbSemTaxaSala", "Sem taxa de sala");
    ckbSemPagamentos = NovaMarcacao(this, "ckbSemPagamentos", "Sem pagamentos");
    ckbSemTaxaSala->setChecked(true);
    ckbSemPagamentos->setChecked(true);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(NovoRotulo(this, nullptr, "Filtrar por"));
    filtros->addWidget(cbListaDeMedicos);
    filtros->addSpacing(16);
    filtros->addWidget(ckbSemTaxaSala);
    filtros->addWidget(ckbSemPagamentos);
    filtros->addStretch();

    auto* barra = new TBarraDePeriodo(
        this, relogio::Agora,
        {.botoes = QList<TBotaoDePeriodo>{{"btnHoje", "Hoje", TPeriodo::Hoje},
                                          {"btnMesAtual", "Mês atual", TPeriodo::MesAtual}} +
                   TrimestresDaConferencia()});
    dtInicio = barra->inicio;
    dtFinal = barra->fim;
    auto* BitBtn1 = barra->Aplicar("BitBtn1", QStyle::SP_BrowserReload, "Aplicar as datas");
    auto* periodo = new QHBoxLayout;
    barra->Dispor(periodo);
    // The layout keeps "Imprimir" at the right edge whatever the window's width.
    periodo->addStretch();
    auto* btnImprimir = NovoBotao(this, "btnImprimir", "Imprimir");
    periodo->addWidget(btnImprimir);
    periodo->addSpacing(10);

    VST = Novo<QTreeWidget>(this, "VST");
    VST->setColumnCount(7);
    VST->setHeaderHidden(true);
    VST->setSelectionBehavior(QAbstractItemView::SelectRows);
    VST->setSelectionMode(QAbstractItemView::SingleSelection);
    VST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree fills its width and no more: the date and the situation keep their widths, the
    // patient, plan, doctor and surgery share the rest, and the last column, never filled, takes
    // no room (it left a sideways scroll bar beside its empty width).
    VST->setColumnWidth(0, 200);
    VST->setColumnWidth(5, 350);
    VST->header()->setStretchLastSection(false);
    for (int coluna = 1; coluna <= 4; ++coluna)
        VST->header()->setSectionResizeMode(coluna, QHeaderView::Stretch);
    VST->setColumnHidden(6, true);
    auto* pagControl = Novo<QTabWidget>(this, "pagControl");
    pagControl->addTab(VST, {});
    pagControl->tabBar()->hide();

    auto* btnFechar = NovoBotao(this, "btnFechar", "Fechar");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnFechar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addLayout(periodo);
    layout->addWidget(pagControl, 1);
    layout->addLayout(rodape);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmConferirCirurgiasTaxas::BitBtn1Click);
    connect(btnImprimir, &QPushButton::clicked, this,
            &TfrmConferirCirurgiasTaxas::btnImprimirClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(VST, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* atual) {
        if (atual)
            atual->setExpanded(true);
    });
    // The printout walks the surgeries: each shows only its own fees and payments.
    connect(mCirurgias, &TMemoryTable::currentChanged, this,
            &TfrmConferirCirurgiasTaxas::FiltrarDetalhes);

    filtroMedicoCirurgias.clear();
    filtroSemTaxaDeSala = SemTaxaDeSala;
    filtroSemPagamentos = SemPagamentos;
    if (dm::DM->mListaDeMedicos->isEmpty())
        dm::DM->Get_ListaDeMedicos();
    if (dm::listaMedicos)
        cbListaDeMedicos->addItems(dm::listaMedicos->items());
    cbListaDeMedicos->setCurrentIndex(0);
    connect(cbListaDeMedicos, &QComboBox::textActivated, this,
            &TfrmConferirCirurgiasTaxas::cbListaDeMedicosChange);
    connect(ckbSemTaxaSala, &QCheckBox::toggled, this, [this](bool marcado) {
        filtroSemTaxaDeSala = marcado ? SemTaxaDeSala : QString();
        AbrirCirurgiasTaxas();
    });
    connect(ckbSemPagamentos, &QCheckBox::toggled, this, [this](bool marcado) {
        filtroSemPagamentos = marcado ? SemPagamentos : QString();
        AbrirCirurgiasTaxas();
    });
    connect(barra, &TBarraDePeriodo::Escolhido, this,
            &TfrmConferirCirurgiasTaxas::AbrirCirurgiasTaxas);
    barra->Definir(TPeriodo::MesAtual);
    AbrirCirurgiasTaxas();
}

void TfrmConferirCirurgiasTaxas::BitBtn1Click() {
    if (dtFinal->date() < dtInicio->date())
        dtFinal->setDate(dtInicio->date());
    AbrirCirurgiasTaxas();
}

void TfrmConferirCirurgiasTaxas::cbListaDeMedicosChange() {
    filtroMedicoCirurgias.clear();
    if (cbListaDeMedicos->currentIndex() > 0 &&
        dm::DM->mListaDeMedicos->locate("username", cbListaDeMedicos->currentText()))
        filtroMedicoCirurgias =
            "&profissional=eq." + dm::DM->mListaDeMedicos->field("user_id").asString();
    AbrirCirurgiasTaxas();
}

void TfrmConferirCirurgiasTaxas::AbrirCirurgiasTaxas() {
    // The end day is whole and the next day's midnight is not part of the period.
    const RestResponse r = Ler(
        "cirurgias?" + filtroMedicoCirurgias +
            PecaDasFaltas(filtroSemTaxaDeSala, filtroSemPagamentos) + "&horario=gte." +
            dtInicio->date().toString("yyyy-MM-dd") + "&horario=lt." +
            dtFinal->date().addDays(1).toString("yyyy-MM-dd") +
            "&select=*,users(username),cirurgia_taxas(*),cirurgia_pagamento(*)" + "&order=horario",
        "id", JanelaDeUmPeriodo());
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_CirurgiasTaxas_NoDataSet(r.body);
    else
        Carregar_CirurgiasTaxas_NoDataSet("[]");
}

void TfrmConferirCirurgiasTaxas::Carregar_CirurgiasTaxas_NoDataSet(const QByteArray& resposta) {
    mCirurgias->emptyTable();
    mTaxas->emptyTable();
    mPagamentos->emptyTable();
    VST->clear();
    const QJsonArray cirurgias = JsonParseArray(resposta);
    for (const QJsonValue& linha : cirurgias) {
        const QJsonObject cirurgia = linha.toObject();
        const TNoDaCirurgia no = NoDaCirurgia(cirurgia);
        const QJsonArray taxas = cirurgia.value("cirurgia_taxas").toArray();
        const QJsonArray pagamentos = cirurgia.value("cirurgia_pagamento").toArray();
        mCirurgias->appendJson(QJsonArray{cirurgia}, [&](const QJsonObject&) {
            mCirurgias->field("situacao_da_cirurgia").setValue(no.cirurgia.Col[5]);
        });
        const qint64 id = JsonInt(cirurgia, "id");
        mTaxas->appendJson(taxas, [&](const QJsonObject&) {
            mTaxas->field("id").setValue(id);
            mTaxas->field("valor").setCents(-mTaxas->field("valor").asCents());
        });
        mPagamentos->appendJson(pagamentos, [this](const QJsonObject&) {
            mPagamentos->field("salvar").setValue("Salvar");
            mPagamentos->field("editar").setValue("Editar");
        });
        auto* item = new QTreeWidgetItem(VST);
        for (int coluna = 0; coluna < 7; ++coluna)
            item->setText(coluna, no.cirurgia.Col[coluna]);
        for (const TTreeData& filho : no.filhos) {
            auto* linha = new QTreeWidgetItem(item);
            for (int coluna = 0; coluna < 7; ++coluna)
                linha->setText(coluna, filho.Col[coluna]);
        }
    }
    // The reply's order, by time, is the list's.
    mCirurgias->first();
}

void TfrmConferirCirurgiasTaxas::FiltrarDetalhes() {
    const qint64 cirurgia = mCirurgias->field("id").asInteger();
    mTaxas->setFilter([cirurgia](const TRecordView& r) { return r.asInteger("id") == cirurgia; });
    mPagamentos->setFilter(
        [cirurgia](const TRecordView& r) { return r.asInteger("cirurgia_id") == cirurgia; });
}

void TfrmConferirCirurgiasTaxas::btnImprimirClick() {
    TReport report;
    report.SetDataset("frDBCirurgias", mCirurgias);
    report.SetDataset("frDBTaxas", mTaxas);
    report.SetDataset("frDBPagamentos", mPagamentos);
    if (report.LoadFromFile("relatorios\\conferir_cirurgias.lrf"))
        report.Preview();
}
