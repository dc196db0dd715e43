#include "views/estoque/frmprodutossaida.h"

#include "componentes/colunasnalargura.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/listanagrade.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "componentes/rotulado.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "core/relogio.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/estoque/produto.h"
#include "views/estoque/produtoestoque.h"
#include "views/estoque/produtosaida.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

const QStringList& Items_TipoDeSaida() {
    static const QStringList itens{"Perda",      "Troca",   "Uso em cirurgia",
                                   "Uso comum ", "Vencido", "Venda"};
    return itens;
}

void TfrmProdutosSaida::Abrir(QWidget* owner) {
    TfrmProdutosSaida janela(owner);
    janela.exec();
}

TfrmProdutosSaida::TfrmProdutosSaida(QWidget* owner) : QDialog(owner) {
    setObjectName("frmProdutosSaida");
    setWindowTitle("Estoque - saída");
    mProdutosSaida = NovaTabelaDeSaidas(this);
    mProdutos = NovaListaDeProdutos(this);
    mProdutosEstoque = NovaTabelaDeLotes(this);
    m_paginas = new TRodapeDePaginacao(this, [this] { Get_ProdutosSaida(); });

    auto* entradas = new QVBoxLayout;
    entradas->setContentsMargins(0, 0, 0, 0);
    entradas->addWidget(CriarEntradas());
    CriarGrade();
    const TMolduraDeCadastro moldura = MontarMoldura(this, "  Estoque - saída", entradas,
                                                     m_paginas->ComAGrade(this, gridProdutosSaida));
    connect(moldura.btnFechar, &QPushButton::clicked, this, &TfrmProdutosSaida::btnSalvarClick);
    TamanhoNaTela(this, 1200, 720);

    data->setDate(relogio::Hoje());
    Get_Produtos();
    Get_ProdutosSaida();
}

QWidget* TfrmProdutosSaida::CriarEntradas() {
    auto* painel = NovoPainel(this, "pnlEntradas");
    cbProdutos = NovaLista(painel, "cbProdutos");
    cbLotes = NovaLista(painel, "cbLotes");
    // The lists keep their widths whatever they hold: a product's long name does not push the
    // row past the screen, and the batches, which come with the product chosen after the window
    // shows, read whole from the start.
    for (auto [lista, letras] : {std::pair{cbProdutos, 30}, std::pair{cbLotes, 21}}) {
        lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lista->setMinimumContentsLength(letras);
    }
    edtEstoque = NovaCaixa(painel, "edtEstoque");
    edtEstoque->setReadOnly(true);
    edtFormaFarmaceutica = NovaCaixa(painel, "edtFormaFarmaceutica");
    edtFormaFarmaceutica->setReadOnly(true);
    data = NovaData(painel, "data");
    cbTipoDeSaida = NovaLista(painel, "cbTipoDeSaida", Items_TipoDeSaida());
    edtQuantidade = NovoNumero(painel, "edtQuantidade", *TabelaDeSaidas().coluna("quantidade"));
    edtQuantidade->setValue(1);
    edtPrecoVenda = NovoNumero(painel, "edtPrecoVenda", *TabelaDeSaidas().coluna("preco_venda"));
    auto* adicionar = NovoBotao(painel, "btnAdicionar", "Adicionar");
    connect(adicionar, &QPushButton::clicked, this, &TfrmProdutosSaida::InserirProdutoSaida);
    connect(cbProdutos, &QComboBox::activated, this, &TfrmProdutosSaida::cbProdutosChange);
    connect(cbLotes, &QComboBox::activated, this, &TfrmProdutosSaida::cbLotesChange);

    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 9, 0, 9);
    const int botao = RotuladosNaLinha(painel, grade, 0,
                                       {{"Produto", cbProdutos},
                                        {"Lote", cbLotes},
                                        {"Estoque", edtEstoque},
                                        {"Forma farmacêutica", edtFormaFarmaceutica},
                                        {"Data", data},
                                        {"Tipo de saída", cbTipoDeSaida},
                                        {"Quantidade", edtQuantidade},
                                        {"Preço de venda", edtPrecoVenda}});
    grade->addWidget(adicionar, 0, botao, Qt::AlignBottom);
    grade->setColumnStretch(0, 4);
    grade->setColumnStretch(1, 2);
    grade->setColumnStretch(2, 2);
    grade->setColumnStretch(3, 2);
    grade->setColumnStretch(5, 2);
    return painel;
}

void TfrmProdutosSaida::CriarGrade() {
    gridProdutosSaida = NovaGrade(
        this, "gridProdutosSaida", mProdutosSaida,
        {TGridColumn::data("data", "Data").setWidth(85),
         TGridColumn::data("produto_descricao", "Descrição").setWidth(240).setPeso(3),
         TGridColumn::data("lote", "Lote").setWidth(100),
         TGridColumn::data("tipo_de_saida", "Tipo de saída").setEditable().setWidth(115),
         TGridColumn::data("quantidade", "Qdade").setWidth(60),
         TGridColumn::data("produto_forma_farmaceutica", "Forma farmacêutica").setWidth(115),
         TGridColumn::data("produto_conteudo", "Conteúdo").setWidth(70),
         TGridColumn::data("produto_conteudo_apresentacao", "Apresentação").setWidth(95),
         TGridColumn::data("preco_custo", "Preço custo").setWidth(90),
         TGridColumn::data("preco_venda", "Preço de saída").setEditable().setWidth(95),
         TGridColumn::data("produto_tipo_produto", "Tipo produto").setWidth(95),
         ColunaSalvar(mProdutosSaida, 65),
         TGridColumn::action("apagar", "", [this] {
             ApagarProdutosSaida(mProdutosSaida->field("id").asInteger());
         }).setWidth(65)});
    // Every title and every action whole, without scrolling sideways on a laptop screen; the
    // batch as wide as its longest number, the product's name taking the room.
    new TColunasNaLargura(gridProdutosSaida);
    OrdenarPeloTitulo(gridProdutosSaida);
    m_modelo = ModeloDaGrade(gridProdutosSaida);
    m_modelo->setPosting(TPosting::Pending);
    ListaNaGrade(gridProdutosSaida, m_modelo->columnOf("tipo_de_saida"), Items_TipoDeSaida());
    mProdutosSaida->setSaveHook([this] { return SalvarAlteracoesProdutosSaida(); });
}

void TfrmProdutosSaida::Get_ProdutosSaida() {
    const RestResponse r =
        m_paginas->PedirPagina("produtos_saida?select=*,produtos(*)&order=data.desc,id.desc");
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_ProdutosSaidaNoDataSet(r.body);
}

void TfrmProdutosSaida::Carregar_ProdutosSaidaNoDataSet(const QByteArray& Content) {
    // The page comes oldest first; the newest of it is shown on top.
    m_paginas->CarregarPagina(gridProdutosSaida, mProdutosSaida, Content, "data", true);
}

void TfrmProdutosSaida::Get_Produtos() {
    const RestResponse r = Ler("produtos?select=*&ativo=is.true");
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_ProdutosNoDataSet(r.body);
}

void TfrmProdutosSaida::Carregar_ProdutosNoDataSet(const QByteArray& Content) {
    cbProdutos->clear();
    cbProdutos->addItems(CarregarListaDeProdutos(mProdutos, Content));
    cbProdutos->setCurrentIndex(-1);
}

void TfrmProdutosSaida::cbProdutosChange() {
    m_naoAdicionado = true;
    if (!mProdutos->locate("descricao", cbProdutos->currentText()))
        return;
    Get_ProdutoEstoque(mProdutos->field("id").asInteger());
}

void TfrmProdutosSaida::Get_ProdutoEstoque(qint64 produtoId) {
    const RestResponse r =
        Ler("produtos_estoque?select=*,produtos(*)&produto_id=eq." + QString::number(produtoId));
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_ProdutosEstoqueNoDataSet(r.body);
}

void TfrmProdutosSaida::Carregar_ProdutosEstoqueNoDataSet(const QByteArray& Content) {
    mProdutosEstoque->emptyTable();
    QSet<QString> lotes;
    mProdutosEstoque->appendJson(Content, [&](const QJsonObject& linha) {
        if (JsonHas(linha, "lote") && !linha.value("lote").isNull())
            lotes.insert(JsonText(linha, "lote"));
    });
    mProdutosEstoque->sortOnFields(QStringList{"produto_descricao"});
    QStringList lista(lotes.begin(), lotes.end());
    lista.sort();
    cbLotes->clear();
    cbLotes->addItems(lista);
    cbLotes->setCurrentIndex(-1);
    edtEstoque->clear();
}

void TfrmProdutosSaida::cbLotesChange() {
    if (!mProdutosEstoque->locate("lote", cbLotes->currentText()))
        return;
    const QString forma = mProdutosEstoque->field("produto_forma_farmaceutica").asString();
    edtEstoque->setText(QString::number(mProdutosEstoque->field("estoque").asInteger()) + " " +
                        forma);
    edtFormaFarmaceutica->setText(forma);
    edtPrecoVenda->setValue(mProdutosEstoque->field("preco_medio").asFloat());
}

void TfrmProdutosSaida::InserirProdutoSaida() {
    const QString produto = cbProdutos->currentText();
    if (cbProdutos->currentIndex() < 0 || produto.isEmpty()) {
        Dialogs::Message("Favor escolher um produto.");
        return;
    }
    if (edtQuantidade->value() == 0) {
        Dialogs::Message("Favor inserir a quantidade.");
        edtQuantidade->setFocus();
        return;
    }
    if (cbLotes->currentIndex() < 0 || !mProdutosEstoque->locate("lote", cbLotes->currentText())) {
        Dialogs::Message("Favor escolher o lote do produto: " + produto);
        cbLotes->setFocus();
        return;
    }
    if (cbTipoDeSaida->currentIndex() < 0) {
        Dialogs::Message("Favor escolher a tipo de saídao do produto: " + produto);
        cbTipoDeSaida->setFocus();
        return;
    }
    // The batch's balance counts whole packages: a fraction takes the next whole number of them,
    // so it is asked first, as the surgical-room sheet asks.
    const qint64 centesimos = qRound64(edtQuantidade->value() * 100);
    if (centesimos % 100 != 0 &&
        !Dialogs::Question("Você fracionou o(a) " + produto +
                           ". Para dar saída no estoque desse produto, " +
                           QString::number((centesimos + 99) / 100) + " " +
                           mProdutosEstoque->field("produto_forma_farmaceutica").asString() +
                           " será selecionado. Deseja prosseguir?"))
        return;
    mProdutos->locate("descricao", produto);
    TNovaSaida saida;
    saida.produtoId = mProdutosEstoque->field("produto_id").asInteger();
    saida.data = data->date();
    saida.descricao = produto;
    saida.lote = {mProdutosEstoque->field("id").asInteger(), cbLotes->currentText(),
                  mProdutosEstoque->field("data_validade").asDate()};
    saida.quantidade = edtQuantidade->value();
    saida.precoCustoCents = mProdutosEstoque->field("preco_medio").asCents();
    saida.tipoDeSaida = cbTipoDeSaida->currentText();
    saida.precoVendaCents = qRound64(edtPrecoVenda->value() * 100);
    saida.codigoBarras = mProdutos->field("codigo_barras").asString();
    const TGravacao g = InserirSaida(saida);
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir a saída.");
        return;
    }
    m_naoAdicionado = false;
    Get_ProdutosSaida();
    // The batch's new balance, as the back end moved it; the boxes keep their values.
    const QString lote = cbLotes->currentText();
    Get_ProdutoEstoque(mProdutosEstoque->field("produto_id").asInteger());
    cbLotes->setCurrentIndex(cbLotes->findText(lote));
    if (mProdutosEstoque->locate("lote", lote))
        edtEstoque->setText(QString::number(mProdutosEstoque->field("estoque").asInteger()) + " " +
                            mProdutosEstoque->field("produto_forma_farmaceutica").asString());
}

bool TfrmProdutosSaida::SalvarAlteracoesProdutosSaida() {
    return VersaoGravada(this, mProdutosSaida, GravarSaidaDaLista(*mProdutosSaida),
                         "Não foi possível salvar a saída.", [this] { Get_ProdutosSaida(); });
}

void TfrmProdutosSaida::ApagarProdutosSaida(qint64 id) {
    const bool daCirurgia = !mProdutosSaida->field("cirurgia_produto_id").isNull();
    if (!(daCirurgia
              ? ApagarSaidaDaCirurgia()
              : Dialogs::Question("Deseja apagar a saída do produto " +
                                  mProdutosSaida->field("produto_descricao").asString() + "?")))
        return;
    LinhaApagada(mProdutosSaida, id, ApagarSaidaDaLista(*mProdutosSaida), FalhaAoApagar,
                 [this] { Get_ProdutosSaida(); });
}

bool TfrmProdutosSaida::ApagarSaidaDaCirurgia() {
    const RestResponse r = Ler("cirurgias?select=paciente_nome,horario&id=eq." +
                               QString::number(mProdutosSaida->field("cirurgia_id").asInteger()));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return false;
    const QJsonValue cirurgia = JsonParseArray(r.body).first();
    const QDate dia =
        memtable::fromJson(JsonPath(cirurgia, "horario"), TFieldType::DateTime).toDate();
    return Dialogs::Question("Esta saída é do material da cirurgia de " +
                             JsonText(cirurgia, "paciente_nome") + " em " +
                             dia.toString("dd/MM/yyyy") +
                             ". Apagá-la devolve o material ao estoque e a cirurgia fica sem "
                             "baixa. Apagar assim mesmo?");
}

void TfrmProdutosSaida::btnSalvarClick() {
    FecharCadastro(this, m_modelo, [this] { return m_naoAdicionado; });
}
