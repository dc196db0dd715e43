/*
 * Holds the parts both traceability windows share: the product box filled with the back end's
 * active products, the period bar, the search, print and close buttons, and the grid. A subclass
 * constructor builds its grid, calls Montar to lay everything out and wire the signals, then calls
 * Get_Produtos. Montar must come before any load or print, since CarregarLista and Imprimir use
 * the grid it stores. Choosing a product, pressing search or picking a period calls the subclass's
 * AbrirCirurgiaProdutos, which reads its rows and hands them to CarregarLista.
 */
#include "views/rastreio/rastreio.h"

#include "componentes/barradeperiodo.h"
#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/jsonreader.h"
#include "platform/report/report.h"
#include "views/estoque/produto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

TRastreio::TRastreio(QWidget* owner, const char* nome, const QString& titulo, bool itemVazio,
                     QString relatorio)
    : QDialog(owner), m_itemVazio(itemVazio), m_relatorio(std::move(relatorio)) {
    setObjectName(nome);
    setWindowTitle(titulo);
    mProdutos = NovaListaDeProdutos(this);
    cbProdutos = NovaLista(this, "cbProdutos");
    ckbSomenteMedicamentos = NovaMarcacao(this, "ckbSomenteMedicamentos", "Somente medicamentos");
    // The period bar creates the two date edits; dtInicio and dtFinal point at them.
    m_periodo = new TBarraDePeriodo(this, relogio::Agora, {.botoes = BotoesDoMesEDosTrimestres()});
    dtInicio = m_periodo->inicio;
    dtFinal = m_periodo->fim;
}

void TRastreio::Montar(QWidget* cabecalho, QWidget* extras, QTableView* grade) {
    m_grade = grade;
    // Every title reads whole, and every column of weight 0 (dates, batches, quantities) as
    // wide as its widest cell; the names share what is left.
    new TColunasNaLargura(grade);
    for (auto* data : {dtInicio, dtFinal})
        data->setMinimumWidth(120);
    // Aplicar creates the search button; its click is wired further down.
    auto* BitBtn1 = m_periodo->Aplicar("BitBtn1", QStyle::SP_FileDialogContentsView, "Pesquisar");
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(NovoRotulo(this, nullptr, "Filtrar por medicamento"));
    filtros->addWidget(cbProdutos, 1);
    filtros->addWidget(ckbSomenteMedicamentos);
    if (extras)
        filtros->addWidget(extras);
    auto* periodo = new QHBoxLayout;
    m_periodo->Dispor(periodo);
    // Picking a period in the bar reloads the list directly.
    connect(m_periodo, &TBarraDePeriodo::Escolhido, this, &TRastreio::AbrirCirurgiaProdutos);
    auto* btnImprimir = NovoBotao(this, "btnImprimir", "Imprimir");
    periodo->addWidget(btnImprimir);
    periodo->addStretch();
    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnSalvar);

    auto* layout = new QVBoxLayout(this);
    if (cabecalho)
        layout->addWidget(cabecalho);
    layout->addLayout(filtros);
    layout->addLayout(periodo);
    layout->addWidget(grade, 1);
    layout->addLayout(rodape);

    m_periodo->Definir(TPeriodo::MesAtual);
    // The box is ticked before its toggled connection exists, so this does not call Get_Produtos;
    // the filter text is set by hand to match the ticked state.
    ckbSomenteMedicamentos->setChecked(true);
    filtroSomenteMedicamentos = "&tipo_produto=eq.Medicamento";
    connect(ckbSomenteMedicamentos, &QCheckBox::toggled, this, [this](bool marcado) {
        filtroSomenteMedicamentos = marcado ? "&tipo_produto=eq.Medicamento" : "";
        Get_Produtos();
    });
    // textActivated is sent only on the user's choice. The product table's current row follows
    // that choice, then the subclass's hook runs before the list is read.
    connect(cbProdutos, &QComboBox::textActivated, this, [this](const QString& descricao) {
        mProdutos->locate("descricao", descricao);
        filtroProduto = descricao;
        ProdutoEscolhido();
        AbrirCirurgiaProdutos();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // A start after the end moves the end up to the start, so asking for the 10th to the 2nd
        // reads the 10th alone.
        if (dtInicio->date() > dtFinal->date())
            dtFinal->setDate(dtInicio->date());
        AbrirCirurgiaProdutos();
    });
    connect(btnImprimir, &QPushButton::clicked, this, &TRastreio::Imprimir);
    // The button named btnSalvar is labelled Fechar and only closes the dialog.
    connect(btnSalvar, &QPushButton::clicked, this, &QDialog::accept);
}

QDate TRastreio::Inicio() const {
    return dtInicio->date();
}

QDate TRastreio::DiaSeguinteAoFim() const {
    // An end on the 31st gives the next month's 1st, which callers use as an exclusive bound.
    return dtFinal->date().addDays(1);
}

void TRastreio::Get_Produtos() {
    // Only status 200 refills the box; any other reply leaves the products as they were, with no
    // message.
    const RestResponse r = Ler("produtos?select=*" + filtroSomenteMedicamentos + "&ativo=is.true");
    if (r.status == 200)
        Carregar_ProdutosNoDataSet(r.body);
}

void TRastreio::Carregar_ProdutosNoDataSet(const QByteArray& lista) {
    // The table and the sorted name list are both emptied first, so a refill does not add to the
    // previous one.
    mProdutos->emptyTable();
    listaProdutos.clear();
    mProdutos->appendJson(lista, [this](const QJsonObject& produto) {
        listaProdutos.add(JsonText(produto, "descricao"));
    });
    mProdutos->sortOnFields(QStringList{"descricao"});
    mProdutos->first();
    // The blocker keeps the box from sending change signals while it is cleared and refilled.
    const QSignalBlocker calado(cbProdutos);
    cbProdutos->clear();
    if (m_itemVazio)
        cbProdutos->addItem(QString());
    cbProdutos->addItems(listaProdutos.items());
    // With the empty item the box shows that item (every product); without it, no product is
    // selected.
    cbProdutos->setCurrentIndex(m_itemVazio ? 0 : -1);
}

void TRastreio::CarregarLista(const QByteArray& lista, const QString& campo,
                              const TMemoryTable::RowFiller& filler) {
    // The table is taken from the grid's model, so this serves whichever table the subclass's grid
    // shows.
    TMemoryTable* tabela = ModeloDaGrade(m_grade)->table();
    // Repaints are turned off while the rows are replaced and sorted, then turned back on.
    m_grade->setUpdatesEnabled(false);
    tabela->emptyTable();
    tabela->appendJson(lista, filler);
    tabela->sortOnFields(QStringList{campo});
    tabela->first();
    m_grade->setUpdatesEnabled(true);
}

void TRastreio::Imprimir() {
    // Grid repaints stay off while the report runs over the table.
    m_grade->setUpdatesEnabled(false);
    TReport frReport1;
    frReport1.SetDataset("frDBDataSet1", ModeloDaGrade(m_grade)->table());
    // The template is loaded from the relatorios folder by a relative path; if the load fails, no
    // preview opens.
    if (frReport1.LoadFromFile("relatorios\\" + m_relatorio))
        frReport1.Preview();
    m_grade->setUpdatesEnabled(true);
}
