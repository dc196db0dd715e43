#include "views/estoque/frmprodutosentrada.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "componentes/rotulado.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/mascara.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/estoque/empresa.h"
#include "views/estoque/produto.h"
#include "views/estoque/produtoentrada.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* const SelectDasEntradas = "select=*,produtos_fabricantes(id,razao_social)";

QDate DataOuNada(const QLineEdit* edit) {
    try {
        return edit->text().isEmpty() ? QDate() : TextoParaData(edit->text());
    } catch (const TEntradaInvalida&) {
        return {};
    }
}

} // namespace

void TfrmProdutosEntrada::Abrir(QWidget* owner) {
    TfrmProdutosEntrada janela(owner);
    janela.exec();
}

TfrmProdutosEntrada::TfrmProdutosEntrada(QWidget* owner) : QDialog(owner) {
    setObjectName("frmProdutosEntrada");
    setWindowTitle("Entrada de produtos");
    mProdutosEntrada = NovaTabelaDeEntradas(this, "mProdutosEntrada");
    mProdutosEntradaPesquisar = NovaTabelaDeEntradas(this, "mProdutosEntradaPesquisar");
    mProdutos = NovaListaDeProdutos(this);
    mFabricantes = NovaTabela(TabelaDeFabricantes(), {"razao_social", "ativo"}, this);
    mFabricantes->setObjectName("mFabricantes");

    paginas = Novo<QTabWidget>(this, "PageControl1");
    paginas->addTab(CriarEntrada(), "Entrada");
    paginas->addTab(CriarPesquisa(), "Pesquisar");
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(0, 9, 0, 0);
    const TMolduraDeCadastro moldura = MontarMoldura(this, "  Entrada de produtos", corpo, paginas);
    connect(moldura.btnFechar, &QPushButton::clicked, this, &TfrmProdutosEntrada::btnSalvarClick);
    // Wide enough for the fourteen titles of the entries grid and its "Apagar" side by side.
    TamanhoNaTela(this, 1300, 720);

    LimparEdits();
    paginas->setCurrentIndex(0);
    filtroSomenteMedicamentos = "&tipo_produto=eq.Material";
    Get_Produtos();
    Get_Fabricantes();
    Get_ProdutosEntrada();
    const int ano = relogio::Hoje().year();
    dataInicioPesquisar->setDate(QDate(ano, 1, 1));
    dataFimPesquisar->setDate(QDate(ano, 12, 31));
}

QTableView* TfrmProdutosEntrada::CriarGrade(const char* nome, TMemoryTable* tabela, bool apagar) {
    QList<TGridColumn> colunas{
        TGridColumn::data("data", "Data compra").setWidth(85),
        TGridColumn::data("descricao", "Descrição").setWidth(220).setPeso(3),
        TGridColumn::data("fabricante_razao_social", "Fabricante").setWidth(150).setPeso(1),
        TGridColumn::data("lote", "Lote").setWidth(90),
        TGridColumn::data("quantidade", "Qdade").setWidth(50),
        TGridColumn::data("forma_farmaceutica", "Forma farmacêutica").setWidth(115),
        TGridColumn::data("preco_conteudo", "Preço").setWidth(75),
        TGridColumn::data("conteudo", "Conteúdo").setWidth(65),
        TGridColumn::data("conteudo_apresentacao", "Apresentação").setWidth(90),
        TGridColumn::data("preco_compra", "Preço de compra").setWidth(100),
        TGridColumn::data("nf_numero", "NF número").setWidth(75),
        TGridColumn::data("nf_serie", "NF série").setWidth(60),
        TGridColumn::data("data_fabricacao", "Data fabricação").setWidth(95),
        TGridColumn::data("data_validade", "Data validade").setWidth(90)};
    if (apagar)
        colunas << TGridColumn::action("apagar", "", [this] {
                       ApagarProdutosEntrada(mProdutosEntrada->field("id").asInteger());
                   }).setWidth(65);
    auto* grade = NovaGrade(this, nome, tabela, colunas);
    // Every title, price and "Apagar" whole, without scrolling sideways on a laptop screen: a
    // price of four digits must not break over two lines ("1." over "800,00"). The batch as wide
    // as its longest number; the product's name, then the maker's, take the room.
    new TColunasNaLargura(grade);
    OrdenarPeloTitulo(grade);
    return grade;
}

QWidget* TfrmProdutosEntrada::CriarEntrada() {
    auto* painel = NovoPainel(this, "tsEntrada");
    auto* linhas = new QVBoxLayout(painel);
    auto* primeira = new QGridLayout;
    cbTipoProduto = NovaLista(painel, "cbTipoProduto", {"Material", "Medicamento"});
    cbProdutos = NovaLista(painel, "cbProdutos");
    edtFormaFarmaceutica = NovaCaixa(painel, "edtFormaFarmaceutica");
    cbFabricantes = NovaLista(painel, "cbFabricantes");
    data = NovaData(painel, "data");
    primeira->addLayout(Rotulado(painel, "Tipo", cbTipoProduto), 0, 0);
    primeira->addLayout(Rotulado(painel, "Produto", cbProdutos), 0, 1, 1, 2);
    primeira->addLayout(Rotulado(painel, "Forma farmacêutica", edtFormaFarmaceutica), 0, 3);
    primeira->addLayout(Rotulado(painel, "Fabricante", cbFabricantes), 0, 4, 1, 2);
    primeira->addLayout(Rotulado(painel, "Data", data), 0, 6);
    cbTipoProduto->setCurrentIndex(0);
    edtFormaFarmaceutica->setReadOnly(true);
    data->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    data->setDisplayFormat("dd 'de' MMMM 'de' yyyy");
    primeira->setColumnStretch(1, 2);
    primeira->setColumnStretch(2, 2);
    primeira->setColumnStretch(4, 2);
    primeira->setColumnStretch(5, 1);
    auto* segunda = new QGridLayout;
    edtLote = NovaCaixa(painel, "edtLote");
    edtQuantidade = NovoNumero(painel, "edtQuantidade", *TabelaDeEntradas().coluna("quantidade"));
    edtPrecoCompra =
        NovoNumero(painel, "edtPrecoCompra", *TabelaDeEntradas().coluna("preco_compra"));
    edtNFNumero = NovaCaixa(painel, "edtNFNumero");
    edtNFSerie = NovaCaixa(painel, "edtNFSerie");
    edtDataFabricacao = NovaCaixa(painel, "edtDataFabricacao");
    edtDataValidade = NovaCaixa(painel, "edtDataValidade");
    const int botao = RotuladosNaLinha(painel, segunda, 0,
                                       {{"Lote", edtLote},
                                        {"Quantidade", edtQuantidade},
                                        {"Preço de compra", edtPrecoCompra},
                                        {"Nota fiscal - número", edtNFNumero},
                                        {"Série", edtNFSerie},
                                        {"Data fabricação", edtDataFabricacao},
                                        {"Data validade", edtDataValidade}});
    // An entry counts at least one unit: the box starts, and starts again, at 1.
    edtQuantidade->setValue(1);
    auto* adicionar = NovoBotao(painel, "btnAdicionarProcedimentos", "Adicionar");
    segunda->addWidget(adicionar, 0, botao, Qt::AlignBottom);
    linhas->addLayout(primeira);
    linhas->addLayout(segunda);
    linhas->addWidget(NovoTitulo(painel, nullptr, "Últimos produtos cadastrados"));
    linhas->addWidget(CriarGrade("gridProdutosEntrada", mProdutosEntrada, true), 1);

    for (QLineEdit* caixa : {edtDataFabricacao, edtDataValidade}) {
        UsarMascaraData(caixa);
        connect(caixa, &QLineEdit::editingFinished, this,
                [this, caixa] { DataDigitadaExit(caixa); });
    }
    connect(cbTipoProduto, &QComboBox::activated, this, [this] {
        filtroSomenteMedicamentos = "&tipo_produto=eq." + cbTipoProduto->currentText();
        Get_Produtos();
    });
    connect(cbProdutos, &QComboBox::activated, this, &TfrmProdutosEntrada::cbProdutosChange);
    connect(adicionar, &QPushButton::clicked, this, &TfrmProdutosEntrada::InserirProdutoNoEstoque);
    return painel;
}

QWidget* TfrmProdutosEntrada::CriarPesquisa() {
    auto* painel = NovoPainel(this, "tsPesquisar");
    auto* linhas = new QVBoxLayout(painel);
    auto* filtros = new QGridLayout;
    cbProdutosPesquisar = NovaLista(painel, "cbProdutosPesquisar");
    cbFabricantesPesquisar = NovaLista(painel, "cbFabricantesPesquisar");
    dataInicioPesquisar = NovaData(painel, "dataInicioPesquisar");
    dataFimPesquisar = NovaData(painel, "dataFimPesquisar");
    edtLotePesquisar = NovaCaixa(painel, "edtLotePesquisar");
    filtros->addLayout(Rotulado(painel, "Produto", cbProdutosPesquisar), 0, 0);
    filtros->addLayout(Rotulado(painel, "Fabricante", cbFabricantesPesquisar), 0, 1);
    filtros->addLayout(Rotulado(painel, "Data", dataInicioPesquisar), 0, 2);
    filtros->addLayout(Rotulado(painel, "até", dataFimPesquisar), 0, 3);
    filtros->addLayout(Rotulado(painel, "Lote", edtLotePesquisar), 0, 4);
    auto* pesquisar = NovoBotao(painel, "Button1", "Pesquisar");
    filtros->addWidget(pesquisar, 0, 5, Qt::AlignBottom);
    filtros->setColumnStretch(0, 3);
    filtros->setColumnStretch(1, 2);
    filtros->setColumnStretch(4, 1);
    linhas->addLayout(filtros);
    linhas->addWidget(CriarGrade("gridProdutosEntrada1", mProdutosEntradaPesquisar, false), 1);

    // Each filter always equals what its box shows.
    connect(cbProdutosPesquisar, &QComboBox::currentTextChanged, this,
            [this](const QString& texto) { pesquisarFiltroProduto = texto; });
    connect(cbFabricantesPesquisar, &QComboBox::currentTextChanged, this,
            [this](const QString& texto) { pesquisarFiltroFabricante = texto; });
    connect(edtLotePesquisar, &QLineEdit::textChanged, this,
            [this](const QString& texto) { pesquisarFiltroLote = texto; });
    connect(pesquisar, &QPushButton::clicked, this,
            &TfrmProdutosEntrada::Get_ProdutosEntradaPesquisar);
    return painel;
}

void TfrmProdutosEntrada::LimparEdits() {
    for (QLineEdit* caixa : {edtNFNumero, edtNFSerie, edtLote, edtDataFabricacao, edtDataValidade,
                             edtFormaFarmaceutica})
        caixa->clear();
    edtQuantidade->setValue(1);
    edtPrecoCompra->setValue(0);
    data->setDate(relogio::Hoje());
    cbProdutos->setCurrentIndex(-1);
    for (QComboBox* lista : {cbFabricantes, cbProdutosPesquisar, cbFabricantesPesquisar})
        lista->setCurrentIndex(lista->count() > 0 ? 0 : -1);
    pesquisarFiltroProduto.clear();
    pesquisarFiltroFabricante.clear();
}

void TfrmProdutosEntrada::Get_Produtos() {
    const RestResponse r = Ler("produtos?select=*" + filtroSomenteMedicamentos + "&ativo=is.true");
    if (r.status == 200)
        Carregar_ProdutosNoDataSet(r.body);
}

void TfrmProdutosEntrada::Carregar_ProdutosNoDataSet(const QByteArray& Content) {
    const QStringList listaProdutos = CarregarListaDeProdutos(mProdutos, Content);
    cbProdutos->clear();
    cbProdutos->addItems(listaProdutos);
    cbProdutos->setCurrentIndex(-1);
    edtFormaFarmaceutica->clear();
    cbProdutosPesquisar->clear();
    cbProdutosPesquisar->addItem(QString());
    cbProdutosPesquisar->addItems(listaProdutos);
}

void TfrmProdutosEntrada::cbProdutosChange() {
    if (mProdutos->locate("descricao", cbProdutos->currentText()))
        edtFormaFarmaceutica->setText(mProdutos->field("forma_farmaceutica").asString());
}

void TfrmProdutosEntrada::Get_Fabricantes() {
    const RestResponse r = Ler(
        "produtos_fabricantes?select=id,razao_social,ativo&ativo=is.true&order=razao_social.asc");
    if (r.status == 200)
        Carregar_FabricantesNoDataSet(r.body);
}

void TfrmProdutosEntrada::Carregar_FabricantesNoDataSet(const QByteArray& Content) {
    mFabricantes->emptyTable();
    QStringList listaFabricantes;
    mFabricantes->appendJson(Content, [&](const QJsonObject& linha) {
        listaFabricantes << JsonText(linha, "razao_social");
    });
    mFabricantes->sortOnFields(QStringList{"razao_social"});
    mFabricantes->first();
    listaFabricantes.sort();
    listaFabricantes.prepend(QString());
    for (QComboBox* lista : {cbFabricantes, cbFabricantesPesquisar}) {
        lista->clear();
        lista->addItems(listaFabricantes);
    }
}

void TfrmProdutosEntrada::Get_ProdutosEntrada() {
    const RestResponse r =
        Ler(QString("produtos_entrada?") + SelectDasEntradas + "&order=created_at.desc&limit=100");
    if (r.status == 200)
        Carregar_ProdutosEntradaNoDataSet(r.body, mProdutosEntrada);
}

void TfrmProdutosEntrada::Get_ProdutosEntradaPesquisar() {
    // The end day is whole: everything before the day after it.
    QString consulta = QString("produtos_entrada?") + SelectDasEntradas + "&data=gte." +
                       dataInicioPesquisar->date().toString("yyyy-MM-dd") + "&data=lt." +
                       dataFimPesquisar->date().addDays(1).toString("yyyy-MM-dd");
    if (!pesquisarFiltroProduto.isEmpty())
        consulta += "&descricao=eq." + EncodeUrl(pesquisarFiltroProduto);
    if (!pesquisarFiltroLote.isEmpty())
        consulta += "&lote=eq." + EncodeUrl(pesquisarFiltroLote);
    if (!pesquisarFiltroFabricante.isEmpty())
        consulta += "&produtos_fabricantes.razao_social=eq." +
                    EncodeUrl(pesquisarFiltroFabricante) + "&produtos_fabricantes=not.is.null";
    const RestResponse r = Ler(consulta + "&order=created_at.desc");
    if (r.status == 200)
        Carregar_ProdutosEntradaNoDataSet(r.body, mProdutosEntradaPesquisar);
}

void TfrmProdutosEntrada::Carregar_ProdutosEntradaNoDataSet(const QByteArray& Content,
                                                            TMemoryTable* Table) {
    const bool apagar = Table == mProdutosEntrada;
    Table->emptyTable();
    Table->appendJson(Content, [&](const QJsonObject&) {
        Table->field("salvar").setValue("Salvar");
        if (apagar)
            Table->field("apagar").setValue("Apagar");
    });
    Table->sortOnFields(QStringList{"data"}, true);
    Table->first();
}

bool TfrmProdutosEntrada::DataDigitadaExit(QLineEdit* edit) {
    if (edit->text().isEmpty())
        return true;
    try {
        edit->setText(TextoParaData(edit->text()).toString("dd/MM/yyyy"));
        return true;
    } catch (const TEntradaInvalida& e) {
        Dialogs::Message(e.mensagem());
        edit->setFocus();
        return false;
    }
}

void TfrmProdutosEntrada::InserirProdutoNoEstoque() {
    if (cbProdutos->currentIndex() < 0 ||
        !mProdutos->locate("descricao", cbProdutos->currentText())) {
        Dialogs::Message("Favor escolher um produto.");
        return;
    }
    if (edtQuantidade->value() == 0) {
        Dialogs::Message("Favor inserir a quantidade.");
        edtQuantidade->setFocus();
        return;
    }
    if (edtPrecoCompra->value() == 0) {
        Dialogs::Message("Favor inserir o preço de compra do produto: " +
                         cbProdutos->currentText());
        edtPrecoCompra->setFocus();
        return;
    }
    if (!DataDigitadaExit(edtDataFabricacao) || !DataDigitadaExit(edtDataValidade))
        return;
    // The manufacturer shown in the box, none when it is empty.
    const qint64 fabricante =
        !cbFabricantes->currentText().isEmpty() &&
                mFabricantes->locate("razao_social", cbFabricantes->currentText())
            ? mFabricantes->field("id").asInteger()
            : 0;
    TNovaEntrada entrada;
    entrada.produtoId = mProdutos->field("id").asInteger();
    entrada.fabricanteId = fabricante;
    entrada.data = data->date();
    entrada.descricao = cbProdutos->currentText();
    entrada.lote = edtLote->text();
    entrada.quantidade = qRound64(edtQuantidade->value());
    entrada.precoCompraCents = qRound64(edtPrecoCompra->value() * 100);
    entrada.formaFarmaceutica = mProdutos->field("forma_farmaceutica").asString();
    entrada.conteudo = mProdutos->field("conteudo").asFloat();
    entrada.conteudoApresentacao = mProdutos->field("conteudo_apresentacao").asString();
    entrada.nfNumero = edtNFNumero->text();
    entrada.nfSerie = edtNFSerie->text();
    entrada.dataFabricacao = DataOuNada(edtDataFabricacao);
    entrada.dataValidade = DataOuNada(edtDataValidade);
    entrada.codigoBarras = mProdutos->field("codigo_barras").asString();
    const TGravacao g = InserirEntrada(entrada);
    // A refused entry keeps what was typed, to be corrected and sent again.
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir a entrada.");
        return;
    }
    Dialogs::Message("Produto inserido com sucesso!");
    Get_ProdutosEntrada();
    LimparEdits();
}

void TfrmProdutosEntrada::ApagarProdutosEntrada(qint64 id) {
    if (!Dialogs::Question("Deseja apagar o item selecionado?"))
        return;
    LinhaApagada(mProdutosEntrada, id, ApagarEntrada(id), FalhaAoApagar,
                 [this] { Get_ProdutosEntrada(); });
}

bool TfrmProdutosEntrada::HaDigitacao() const {
    for (const QLineEdit* caixa :
         {edtLote, edtNFNumero, edtNFSerie, edtDataFabricacao, edtDataValidade})
        if (!caixa->text().isEmpty())
            return true;
    return edtPrecoCompra->value() != 0;
}

void TfrmProdutosEntrada::btnSalvarClick() {
    if (HaDigitacao() && !Dialogs::Question("Os dados digitados não foram adicionados. Fechar "
                                            "mesmo assim?"))
        return;
    accept();
}
