#include "views/estoque/frmprodutosestoque.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "core/encodeurl.h"
#include "core/leitura.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/estoque/produto.h"
#include "views/estoque/produtoestoque.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QStringList ComVazioPrimeiro(QSet<QString> textos) {
    textos.remove(QString());
    QStringList lista(textos.begin(), textos.end());
    lista.sort();
    lista.prepend(QString());
    return lista;
}

QString FiltroDoProduto(const QString& membro, const QString& valor) {
    if (valor.isEmpty())
        return {};
    return "&produtos." + membro + "=eq." + EncodeUrl(valor) + "&produtos=not.is.null";
}

} // namespace

void TfrmProdutosEstoque::Abrir(QWidget* owner) {
    TfrmProdutosEstoque janela(owner);
    janela.exec();
}

TfrmProdutosEstoque::TfrmProdutosEstoque(QWidget* owner) : QDialog(owner) {
    setObjectName("frmProdutosEstoque");
    setWindowTitle("Estoque de produtos");
    mProdutosEstoque = NovaTabelaDeLotes(this);
    mProdutos = NovaListaDeProdutos(this);

    auto* filtros = new QGridLayout;
    cbProdutos = NovaLista(this, "cbProdutos");
    cbProdutos->setMinimumWidth(420);
    cbTipoProdutos = NovaLista(this, "cbTipoProdutos");
    cbTipoProdutos->setMinimumWidth(180);
    filtros->addWidget(NovoRotulo(this, nullptr, "Procurar"), 0, 0);
    filtros->addWidget(cbProdutos, 1, 0);
    filtros->addWidget(NovoRotulo(this, nullptr, "Tipo de produto"), 0, 1);
    filtros->addWidget(cbTipoProdutos, 1, 1);
    filtros->setColumnStretch(2, 1);
    filtros->setContentsMargins(0, 9, 0, 9);

    gridProdutosEstoque = NovaGrade(
        this, "gridProdutosEstoque", mProdutosEstoque,
        {TGridColumn::data("produto_descricao", "Descrição").setWidth(215).setPeso(3),
         TGridColumn::data("lote", "Lote").setEditable().setWidth(95),
         TGridColumn::data("estoque", "Estoque").setEditable().setWidth(60),
         TGridColumn::data("produto_forma_farmaceutica", "Forma farmacêutica").setWidth(115),
         TGridColumn::data("produto_conteudo", "Conteúdo").setWidth(70),
         TGridColumn::data("produto_conteudo_apresentacao", "Apresentacao").setWidth(90),
         TGridColumn::data("preco_medio", "Preço médio").setEditable().setWidth(85),
         TGridColumn::data("produto_quantidade_minima", "Qdade mínima").setWidth(95),
         // The expiry date is the entries' to give: a date typed here would be stored nowhere.
         TGridColumn::data("data_validade", "Data de validade").setWidth(105),
         TGridColumn::data("produto_tipo_produto", "Tipo produto").setWidth(95),
         TGridColumn::check("produto_ativo", "Produto ativo?").setWidth(95),
         ColunaSalvar(mProdutosEstoque, 60)});
    // Every title and every action whole, without scrolling sideways on a laptop screen; the
    // batch, which alone tells two rows of a product apart, as wide as its longest number, and
    // the product's name taking the room.
    new TColunasNaLargura(gridProdutosEstoque);
    OrdenarPeloTitulo(gridProdutosEstoque);
    m_modelo = ModeloDaGrade(gridProdutosEstoque);
    m_modelo->setPosting(TPosting::Pending);
    mProdutosEstoque->setSaveHook([this] { return SalvarAlteracoesProdutosEstoque(); });

    const TMolduraDeCadastro moldura =
        MontarMoldura(this, "  Estoque", filtros, gridProdutosEstoque);
    pnlRodape = moldura.pnlRodape;
    connect(moldura.btnFechar, &QPushButton::clicked, this, &TfrmProdutosEstoque::btnSalvarClick);
    connect(cbProdutos, &QComboBox::activated, this, [this] {
        filtroProduto = FiltroDoProduto("descricao", cbProdutos->currentText());
        Get_ProdutosEstoque();
    });
    connect(cbTipoProdutos, &QComboBox::activated, this, [this] {
        filtroTipoProdutos = FiltroDoProduto("tipo_produto", cbTipoProdutos->currentText());
        Get_ProdutosEstoque();
    });
    TamanhoNaTela(this, 1200, 720);

    Get_Produtos();
    Get_ProdutosEstoque();
}

void TfrmProdutosEstoque::Get_Produtos() {
    const RestResponse r = Ler("produtos?select=*&ativo=is.true");
    if (r.status == 200)
        Carregar_ProdutosNoDataSet(r.body);
}

void TfrmProdutosEstoque::Carregar_ProdutosNoDataSet(const QByteArray& Content) {
    mProdutos->emptyTable();
    QSet<QString> nomes;
    QSet<QString> tipos;
    mProdutos->appendJson(Content, [&](const QJsonObject& linha) {
        nomes.insert(JsonText(linha, "descricao"));
        tipos.insert(JsonText(linha, "tipo_produto"));
    });
    cbProdutos->clear();
    cbProdutos->addItems(ComVazioPrimeiro(nomes));
    cbTipoProdutos->clear();
    cbTipoProdutos->addItems(ComVazioPrimeiro(tipos));
}

void TfrmProdutosEstoque::Get_ProdutosEstoque() {
    const RestResponse r =
        Ler("produtos_estoque?select=*,produtos(*)" + filtroProduto + filtroTipoProdutos);
    if (r.status == 200)
        Carregar_ProdutosEstoqueNoDataSet(r.body);
}

void TfrmProdutosEstoque::Carregar_ProdutosEstoqueNoDataSet(const QByteArray& Content) {
    gridProdutosEstoque->setUpdatesEnabled(false);
    mProdutosEstoque->emptyTable();
    mProdutosEstoque->appendJson(Content, [this](const QJsonObject&) {
        mProdutosEstoque->field("salvar").setValue("Salvar");
    });
    mProdutosEstoque->sortOnFields(QStringList{"produto_descricao"});
    mProdutosEstoque->first();
    gridProdutosEstoque->setUpdatesEnabled(true);
}

bool TfrmProdutosEstoque::SalvarAlteracoesProdutosEstoque() {
    // A stale version: an entry or exit moved the batch since it was read, and the balance
    // typed was counted from a stale one.
    const TGravacao g = GravarLoteDaLista(*mProdutosEstoque);
    if (g.resultado == TResultadoDaGravacao::Recusado)
        pnlRodape->setText("Erro ao salvar");
    return VersaoGravada(this, mProdutosEstoque, g, "Erro ao salvar",
                         [this] { Get_ProdutosEstoque(); });
}

void TfrmProdutosEstoque::btnSalvarClick() {
    if (m_modelo->postPending())
        accept();
}
