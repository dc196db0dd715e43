#include "views/estoque/paginaestoque.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/report/report.h"
#include "views/estoque/produtosvencidos.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TPaginaEstoque::TPaginaEstoque(QWidget* parent) : QWidget(parent) {
    setObjectName("tabEstoque");

    btnAtualizarCirurgias2 = Nomeado(new QPushButton("Atualizar", this), "btnAtualizarCirurgias2");
    cbProdutosVencidosFiltro =
        NovaLista(this, "cbProdutosVencidosFiltro", {"A Vencer", "Vencidos"});
    cbProdutosVencidosFiltro->setCurrentIndex(0);
    Button5 = Nomeado(new QPushButton("Imprimir", this), "Button5");

    mProdutosVencidos = NovaTabelaProdutosVencidos(this);
    mProdutosVencidos->setObjectName("mProdutosVencidos");
    gridProdutosVencidos = NovaGrade(
        this, "gridProdutosVencidos", mProdutosVencidos,
        {TGridColumn::data("descricao", "Descrição").setWidth(347),
         TGridColumn::data("lote", "Lote").setWidth(120),
         TGridColumn::data("data_aviso", "Data para alerta").setWidth(105),
         TGridColumn::data("data_validade", "Data de validade").setWidth(105),
         TGridColumn::data("status", "Status").setWidth(100).setRoleData(CelulaCentrada)});
    m_modelo = ModeloDaGrade(gridProdutosVencidos);
    // The dates' titles are wider than their columns: they take two lines.
    QHeaderView* titulos = gridProdutosVencidos->horizontalHeader();
    titulos->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    titulos->setMinimumHeight(2 * titulos->fontMetrics().height() + 8);

    auto* topo = new QHBoxLayout;
    topo->addWidget(btnAtualizarCirurgias2);
    topo->addWidget(cbProdutosVencidosFiltro);
    topo->addWidget(Button5);
    topo->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(gridProdutosVencidos, 1);
    lblProdutosVencidosStatus = NovoRotulo(this, "lblProdutosVencidosStatus");
    layout->addWidget(lblProdutosVencidosStatus);

    connect(btnAtualizarCirurgias2, &QPushButton::clicked, this,
            &TPaginaEstoque::cbProdutosVencidosFiltroChange);
    connect(cbProdutosVencidosFiltro, &QComboBox::currentIndexChanged, this,
            &TPaginaEstoque::cbProdutosVencidosFiltroChange);
    connect(Button5, &QPushButton::clicked, this, &TPaginaEstoque::Button5Click);
}

namespace {

const QString ListaNaoCarregada = QStringLiteral("Não foi possível carregar a lista.");

} // namespace

void TPaginaEstoque::Button5Click() {
    // A list that did not load would print as nothing expiring.
    if (m_falhou) {
        Dialogs::Message(ListaNaoCarregada);
        return;
    }
    // The list as the page shows it: its title for the filter chosen, its rows.
    const QString titulo = m_modelo->headerData(0, Qt::Horizontal).toString();
    TReport report;
    report.SetDataset("mProdutosVencidos", mProdutosVencidos);
    report.SetVariableHandler([titulo](const QString& name) {
        return name == QLatin1String("titulo") ? QVariant(titulo) : QVariant();
    });
    if (report.LoadFromFile("relatorios\\produtos_vencidos.lrf"))
        report.Preview();
}

void TPaginaEstoque::cbProdutosVencidosFiltroChange() {
    const TFiltroProdutosVencidos filtro =
        FiltroProdutosVencidos(cbProdutosVencidosFiltro->currentText());
    m_falhou = !Get_ProdutosVencidos(filtro.opcao);
    lblProdutosVencidosStatus->setText(m_falhou ? ListaNaoCarregada : QString());
    m_modelo->setHeaderData(0, Qt::Horizontal, filtro.titulo);
}

bool TPaginaEstoque::Get_ProdutosVencidos(const QString& option) {
    // The function's own order, named so that a list past the back end's cap is read by it and
    // the batch's id.
    const RestResponse reply =
        Ler("rpc/produtos_vencidos?option_param=" + option + "&order=data_aviso,descricao,lote");
    if (GetRestError("get", reply.status, QString::fromUtf8(reply.body), " Produtos vencidos",
                     {})) {
        if (m_opcaoCarregada != option) {
            mProdutosVencidos->emptyTable();
            m_opcaoCarregada.clear();
        }
        return false;
    }
    Carregar_ProdutosVencidosNoDataSet(mProdutosVencidos, reply.body, relogio::Agora());
    m_opcaoCarregada = option;
    return true;
}
