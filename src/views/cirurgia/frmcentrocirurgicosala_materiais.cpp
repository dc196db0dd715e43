// The materials and medicines of the sheet: the product search, the insert panel, the used
// materials with their stock exits and the batch chooser.
#include "views/cirurgia/frmcentrocirurgicosala.h"

#include "componentes/colunasnalargura.h"
#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "componentes/umavez.h"
#include "core/dm.h"
#include "core/encodeurl.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/fusohorario.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/cirurgia/materialdacirurgia.h"
#include "views/cirurgia/taxas.h"
#include "views/estoque/produtoestoque.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using frmcentrocirurgicosala::Cirurgia;

namespace {

// A material counts as having no stock exit while its exit id is below 1, for example 0 when no
// exit was read for it. The quantity column uses this test so that it can be edited only until the
// exit is made.
bool SemSaida(const TRecordView& material) {
    return material.asInteger("produtos_saida_id") < 1;
}

QString Numero(double valor) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil)
        .toString(valor, 'g', QLocale::FloatingPointShortest);
}

// A floating panel over the window, with a title band.
QWidget* NovoPainelFlutuante(QWidget* janela, const char* nome, const QString& titulo,
                             QVBoxLayout*& layout) {
    // The panel is a child of the window and is not placed in any layout, so it floats over the
    // other widgets. Its background is filled so the grid underneath does not show through it. It
    // starts hidden until the caller positions it. The layout is handed back through the reference
    // so the caller can add its own fields below the title band.
    auto* painel = Novo<QFrame>(janela, nome);
    painel->setAutoFillBackground(true);
    painel->setFrameStyle(QFrame::Box);
    layout = new QVBoxLayout(painel);
    layout->addWidget(NovoCabecalho(painel, nullptr, titulo));
    painel->hide();
    return painel;
}

} // namespace

// Builds the materials tab. The room fees and the product search sit on the left, and the
// materials used sit on the right. The two sides share the width in a 2 to 3 ratio.
QWidget* TfrmCentroCirurgicoSala::CriarMateriais() {
    tabMatMed = NovoPainel(this, "tabMatMed");

    mTaxas = NovaTabelaDeTaxas(this);
    cbTaxaSala = NovaLista(tabMatMed, "cbTaxaSala");
    btnInserirTaxaSala = NovoBotao(tabMatMed, "btnInserirTaxaSala", "Adicionar");
    // The fees grid receives two callbacks: one deletes a fee, and one reloads the fees of the
    // sheet's surgery.
    gridTaxaSala = NovaGradeDeTaxas(
        tabMatMed, mTaxas, 100, [this] { ApagarTaxaDeSala(); },
        [this] { GetCirurgiaTaxas(Cirurgia.id); });

    mProdutos = NovaListaDeProdutosPorLote(this);
    // This is a constant text field, so every search line shows an "Adicionar" action. That action
    // opens the insert panel for the current line.
    mProdutos->addCalculatedField("adicionar", TFieldType::Text, [](const TRecordView&) {
        return QVariant(QStringLiteral("Adicionar"));
    });
    mProdutos->addCalculatedField("estoque_descricao", TFieldType::Text, [](const TRecordView& r) {
        return QVariant(EstoqueDescricao(r.asInteger("produtos_estoque_estoque"),
                                         r.asString("forma_farmaceutica")));
    });
    mProdutos->setObjectName("mProdutos");
    edtPesquisarProtudos = NovaCaixa(tabMatMed, "edtPesquisarProtudos");
    auto* btnPesquisar = NovoBotao(tabMatMed, "btnPesquisar", "Pesquisar");
    gridListaProdutos = NovaGrade(
        tabMatMed, "gridListaProdutos", mProdutos,
        {TGridColumn::data("descricao", "Descrição").setWidth(220).setPeso(3),
         TGridColumn::data("produtos_estoque_lote", "Lote").setWidth(90),
         TGridColumn::data("produtos_estoque_data_validade", "Data de validade")
             .setWidth(110)
             .setRoleData(CelulaCentrada),
         TGridColumn::data("estoque_descricao", "Estoque").setWidth(110),
         TGridColumn::action("adicionar", "", [this] { Abrir_PanelInserirCirurgiaProdutos(true); })
             .setWidth(80)
             .setRoleData(CelulaDeAcao(QColor(0x00, 0x96, 0x00)))});
    // The batch, the date, the stock and "Adicionar" whole, beside the medicines used.
    new TColunasNaLargura(gridListaProdutos);

    mCirurgiaProdutos = NovaTabelaDeMateriais(this);
    mCirurgiaProdutos->addCalculatedField(
        "produto_saida_finalizada", TFieldType::Text, [](const TRecordView& r) {
            // The action's text decides what a click does in gridCirurgiaProdutosCellClick. "Dar
            // baixa" opens the batch chooser, and "Cancelar baixa" deletes the exit.
            return QVariant(r.asInteger("produtos_saida_id") < 1
                                ? QStringLiteral("Dar baixa")
                                : QStringLiteral("Cancelar baixa"));
        });
    // Creates "Salvar" and "Apagar" from their field names by capitalising the first letter. The
    // captured pointer refers to a string literal, so it stays valid for as long as the lambdas
    // live.
    for (const char* acao : {"salvar", "apagar"})
        mCirurgiaProdutos->addCalculatedField(acao, TFieldType::Text, [acao](const TRecordView&) {
            QString texto = QString::fromLatin1(acao);
            texto[0] = texto[0].toUpper();
            return QVariant(texto);
        });
    mCirurgiaProdutos->setObjectName("mCirurgiaProdutos");
    gridCirurgiaProdutos = NovaGrade(
        tabMatMed, "gridCirurgiaProdutos", mCirurgiaProdutos,
        {TGridColumn::data("descricao", "Descrição").setWidth(200).setPeso(3),
         TGridColumn::data("lote", "Lote").setWidth(80),
         TGridColumn::data("numero_serie", "Número de série")
             .setWidth(110)
             .setEditable()
             .setPeso(1),
         TGridColumn::data("data_validade", "Data de validade").setWidth(100),
         TGridColumn::data("quantidade", "Qdade")
             .setWidth(60)
             .setEditable()
             .setActiveWhen(SemSaida)
             .setRoleData(CelulaADireita),
         TGridColumn::data("conteudo_apresentacao", "Conteúdo").setWidth(70),
         TGridColumn::data("preco_custo", "Preço de custo")
             .setWidth(100)
             .setFooter(TFooter::Sum)
             .setRoleData(CelulaADireita),
         TGridColumn::data("produtos_forma_farmaceutica", "Forma farmacêutica")
             .setWidth(120)
             .setPeso(1),
         TGridColumn::data("custo_na_cirurgia", "Custo na cirurgia")
             .setWidth(110)
             .setFooter(TFooter::Sum)
             .setRoleData(CelulaADireita),
         TGridColumn::check("incluido_pacote", "Incluído no pacote").setEditable().setWidth(130),
         TGridColumn::action("produto_saida_finalizada", "Dar baixa no estoque",
                             [this] { gridCirurgiaProdutosCellClick("produto_saida_finalizada"); })
             .setWidth(120)
             .setRoleData(CelulaDeAcao(QColor(0xC8, 0x64, 0x00))),
         ColunaSalvar([this] {
             gridCirurgiaProdutosCellClick("salvar");
         }).setRoleData(CelulaDeAcao(QColor(0x00, 0x64, 0xC8))),
         TGridColumn::action("apagar", "", [this] { gridCirurgiaProdutosCellClick("apagar"); })
             .setWidth(60)
             .setRoleData(CelulaCentrada)});
    // The model is kept so that its posting mode can be set and its column footers read. Edits
    // stay pending in the row until it is posted. The save hook registered below is what stores
    // the row.
    m_modeloMateriais = ModeloDaGrade(gridCirurgiaProdutos);
    // "Dar baixa no estoque", "Salvar" and "Apagar" whole and in view, the batch whole; the
    // product's name and its form share what is left.
    new TColunasNaLargura(gridCirurgiaProdutos);
    m_modeloMateriais->setPosting(TPosting::Pending);
    mCirurgiaProdutos->setSaveHook([this] { return Salvar_AlteracoesEmCirurgiaProdutos(); });
    auto* rodape = new QHBoxLayout;
    auto* lblTotalPrecoCusto = NovoRotulo(tabMatMed, "lblTotalPrecoCusto");
    auto* lblTotalCustoNaCirurgia = NovoRotulo(tabMatMed, "lblTotalCustoNaCirurgia");
    rodape->addStretch();
    rodape->addWidget(NovoRotulo(tabMatMed, nullptr, "Preço de custo:"));
    rodape->addWidget(lblTotalPrecoCusto);
    rodape->addSpacing(24);
    rodape->addWidget(NovoRotulo(tabMatMed, nullptr, "Custo na cirurgia:"));
    rodape->addWidget(lblTotalCustoNaCirurgia);
    // Mirrors the footer sums into the labels under the grid. Footer 6 is "Preço de custo" and
    // footer 8 is "Custo na cirurgia", counting the materials grid's columns from 0.
    connect(m_modeloMateriais, &TMemoryTableModel::footerChanged, this,
            [this, lblTotalPrecoCusto, lblTotalCustoNaCirurgia] {
                lblTotalPrecoCusto->setText(m_modeloMateriais->footerText(6));
                lblTotalCustoNaCirurgia->setText(m_modeloMateriais->footerText(8));
            });

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(NovoTitulo(tabMatMed, nullptr, "Taxa de sala"));
    auto* taxa = new QHBoxLayout;
    taxa->addWidget(cbTaxaSala, 1);
    taxa->addWidget(btnInserirTaxaSala);
    esquerda->addLayout(taxa);
    esquerda->addWidget(gridTaxaSala, 1);
    esquerda->addWidget(NovoTitulo(tabMatMed, nullptr, "Materiais avulsos"));
    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(edtPesquisarProtudos, 1);
    pesquisa->addWidget(btnPesquisar);
    esquerda->addLayout(pesquisa);
    esquerda->addWidget(gridListaProdutos, 2);
    auto* direita = new QVBoxLayout;
    direita->addWidget(NovoTitulo(tabMatMed, nullptr, "Medicamentos utilizados"));
    direita->addWidget(gridCirurgiaProdutos, 1);
    direita->addLayout(rodape);
    auto* layout = new QHBoxLayout(tabMatMed);
    layout->addLayout(esquerda, 2);
    layout->addLayout(direita, 3);

    // Picking a fee in the combo moves the shared fee-type table to the row whose description
    // matches the text.
    connect(cbTaxaSala, &QComboBox::textActivated, this,
            [](const QString& texto) { dm::DM->mTipoCirurgiaTaxas->locate("descricao", texto); });
    connect(btnInserirTaxaSala, &QPushButton::clicked, this,
            [this] { UmaVez(btnInserirTaxaSala, [this] { InserirTaxaDeSala(Cirurgia.id); }); });
    // The button and the Return key both start the same search with the typed text.
    connect(btnPesquisar, &QPushButton::clicked, this,
            [this] { Get_Produtos(edtPesquisarProtudos->text()); });
    connect(edtPesquisarProtudos, &QLineEdit::returnPressed, this,
            [this] { Get_Produtos(edtPesquisarProtudos->text()); });
    return tabMatMed;
}

// Builds the floating panel that asks for the serial number and the quantity of the product chosen
// in the search list. It is filled and positioned each time Abrir_PanelInserirCirurgiaProdutos
// opens it.
void TfrmCentroCirurgicoSala::CriarPainelInserir() {
    QVBoxLayout* layout = nullptr;
    pnlInserirCirurgiaProdutos =
        NovoPainelFlutuante(this, "pnlInserirCirurgiaProdutos", "  Insira os itens abaixo", layout);
    QWidget* p = pnlInserirCirurgiaProdutos;
    edtPanelInserirCirurgiaProdutosNumeroSerie =
        NovaCaixa(p, "edtPanelInserirCirurgiaProdutosNumeroSerie");
    // Whole packages and what is taken of one more: the material's quantity is made of both.
    edtPanelInserirCirurgiaProdutosQuantidadeInteiro = NovoNumero(
        p, "edtPanelInserirCirurgiaProdutosQuantidadeInteiro", TTipoDeColuna::Quantidade);
    // The first box counts whole packages, so it takes no decimals. The second box holds a
    // fraction in units of the content.
    edtPanelInserirCirurgiaProdutosQuantidadeInteiro->setDecimals(0);
    edtPanelInserirCirurgiaProdutosQuantidadeFracionado = NovoNumero(
        p, "edtPanelInserirCirurgiaProdutosQuantidadeFracionado", TTipoDeColuna::Quantidade);
    lblFormaFarmaceutica = NovoRotulo(p, "lblFormaFarmaceutica");
    lblConteudoApresentacao = NovoRotulo(p, "lblConteudoApresentacao");
    lblDescricaoProduto = NovoRotulo(p, "lblDescricaoProduto");
    btnConfirmar = NovoBotao(p, "btnConfirmar", "Confirmar");
    auto* btnConfirmar1 = NovoBotao(p, "btnConfirmar1", "Cancelar");

    auto* campos = new QGridLayout;
    campos->addWidget(NovoRotulo(p, nullptr, "Nº série"), 0, 0);
    campos->addWidget(edtPanelInserirCirurgiaProdutosNumeroSerie, 0, 1, 1, 4);
    campos->addWidget(NovoRotulo(p, nullptr, "Escolha a quantidade utlizada,"), 1, 0, 1, 5);
    campos->addWidget(edtPanelInserirCirurgiaProdutosQuantidadeInteiro, 2, 0);
    campos->addWidget(lblFormaFarmaceutica, 2, 1);
    campos->addWidget(NovoRotulo(p, nullptr, "ou"), 2, 2);
    campos->addWidget(edtPanelInserirCirurgiaProdutosQuantidadeFracionado, 2, 3);
    campos->addWidget(lblConteudoApresentacao, 2, 4);
    campos->addWidget(lblDescricaoProduto, 3, 0, 1, 5);
    campos->setColumnStretch(4, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnConfirmar1);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    // Sizes the panel from its empty fields. It is sized again once a product's texts are filled
    // in.
    p->adjustSize();

    // "Confirmar" creates the material. "Cancelar" only hides the panel and leaves its fields as
    // they were until the next opening clears them.
    connect(btnConfirmar, &QPushButton::clicked, this,
            [this] { UmaVez(btnConfirmar, [this] { InserirCirurgiaProdutos(); }); });
    connect(btnConfirmar1, &QPushButton::clicked, this,
            [this] { Abrir_PanelInserirCirurgiaProdutos(false); });
}

// Builds the batch chooser for a material that is already on the list. Each batch line shows the
// material's quantity and how many packages the exit would take from that batch.
void TfrmCentroCirurgicoSala::CriarPainelEscolherLote() {
    QVBoxLayout* layout = nullptr;
    pnlEscolherLote = NovoPainelFlutuante(this, "pnlEscolherLote", "  Selecione o lote", layout);
    mProdutosEstoque = NovaTabelaDeLotesDoMaterial(this);
    // The material's quantity on every batch, and what it takes from each in whole packages.
    mProdutosEstoque->addCalculatedField(
        "quantidade", TFieldType::Float,
        [this](const TRecordView&) { return QVariant(m_quantidadeUsada); });
    mProdutosEstoque->addCalculatedField("confirmar", TFieldType::Text, [](const TRecordView&) {
        return QVariant(QStringLiteral("Confirmar"));
    });
    mProdutosEstoque->addCalculatedField(
        "quantidade_para_baixa", TFieldType::Integer, [](const TRecordView& r) {
            // The packages for the exit are derived from the quantity used and the batch's content
            // per package.
            return QVariant(CalcularQuantidadeParaBaixa(r.asFloat("quantidade"),
                                                        r.asFloat("produto_conteudo")));
        });
    mProdutosEstoque->addCalculatedField(
        "dar_baixa_em", TFieldType::Text, [](const TRecordView& r) {
            // Reads the package count defined just above and adds the pharmaceutical form, for
            // example "2 ampolas".
            return QVariant(r.asString("quantidade_para_baixa") + " " +
                            r.asString("produto_forma_farmaceutica"));
        });
    mProdutosEstoque->setObjectName("mProdutosEstoque");
    lblEscolherLote = NovoRotulo(pnlEscolherLote, "lblEscolherLote");
    gridEscolherLote =
        NovaGrade(pnlEscolherLote, "gridEscolherLote", mProdutosEstoque,
                  {TGridColumn::data("produto_descricao", "Descrição").setWidth(200).setPeso(3),
                   TGridColumn::data("lote", "Lote").setWidth(90),
                   TGridColumn::data("quantidade", "Quantidade usada").setWidth(110),
                   TGridColumn::data("produto_conteudo_apresentacao", "Apresentação").setWidth(90),
                   TGridColumn::data("estoque", "Estoque").setWidth(60),
                   TGridColumn::data("produto_forma_farmaceutica", "Forma farmacêutica")
                       .setWidth(120)
                       .setPeso(1),
                   TGridColumn::data("produto_conteudo", "Conteúdo").setWidth(70),
                   TGridColumn::data("produto_conteudo_apresentacao", "Apresentação").setWidth(90),
                   TGridColumn::data("dar_baixa_em", "Dar baixa em").setWidth(100),
                   TGridColumn::action("confirmar", "", [this] { gridEscolherLoteCellClick(); })
                       .setWidth(80)
                       .setRoleData(CelulaDeAcao(QColor(0x00, 0x96, 0x00)))});
    // The batch, the numbers and "Confirmar" whole, in the panel's width.
    new TColunasNaLargura(gridEscolherLote);
    auto* btnEscolherLoteCancelar =
        NovoBotao(pnlEscolherLote, "btnEscolherLoteCancelar", "Cancelar");
    layout->addWidget(lblEscolherLote);
    layout->addWidget(gridEscolherLote, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnEscolherLoteCancelar);
    layout->addLayout(botoes);
    // Cancel only hides the chooser. The material keeps no batch and still shows "Dar baixa".
    connect(btnEscolherLoteCancelar, &QPushButton::clicked, pnlEscolherLote, &QWidget::hide);
}

void TfrmCentroCirurgicoSala::CentrarPainel(QWidget* painel) {
    // Takes 60 % of each side and centres the panel. For a 1000×700 window the panel is 600×420 at
    // (200, 140).
    const int largura = width() * 60 / 100;
    const int altura = height() * 60 / 100;
    painel->setGeometry((width() - largura) / 2, (height() - altura) / 2, largura, altura);
    painel->raise();
}

// Only the batch chooser follows the window's size. The insert panel keeps the place it was given
// when it opened.
void TfrmCentroCirurgicoSala::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (pnlEscolherLote->isVisible())
        CentrarPainel(pnlEscolherLote);
}

// Search --------------------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::Get_Produtos(const QString& item) {
    // Blank or space-only text makes no request, and the previous results stay as they are.
    const QStringList palavras = item.split(' ', Qt::SkipEmptyParts);
    if (palavras.isEmpty())
        return;
    // Each word is one value of the list: its quotes and backslashes escaped inside the list's
    // own quotes, and the whole encoded, so no typed character changes the query.
    QStringList valores;
    // Only the first two words are searched. Each word becomes a "*word*" pattern, and ilike(any)
    // keeps the products whose description contains either word in any case. For example, "gaze
    // esteril 10" searches "*gaze*" and "*esteril*".
    for (const QString& palavra : palavras.mid(0, 2)) {
        QString escapada = palavra;
        // Backslashes are doubled first. Otherwise the backslash added before each quote would be
        // doubled too.
        escapada.replace('\\', "\\\\").replace('"', "\\\"");
        valores << EncodeUrl("\"*" + escapada + "*\"");
    }
    // Only active products are searched, and they use the selection the per-batch list expects.
    const RestResponse r = Ler("produtos?select=" + SelecaoDosProdutosPorLote() +
                               "&ativo=is.true&descricao=ilike(any).{" + valores.join(',') + "}");
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_ProdutosNoDataSet(r.body);
}

void TfrmCentroCirurgicoSala::Carregar_ProdutosNoDataSet(const QByteArray& lista) {
    // One line per batch of a product; a product without batches gets one line of its own.
    QJsonArray linhas;
    // The nested batches are taken out of each product so that no line carries the array. A
    // product with two batches gives two lines that share the product's fields and differ in their
    // produtos_estoque_ fields.
    for (const QJsonValue& produto : JsonParseArray(lista)) {
        QJsonObject base = produto.toObject();
        const QJsonArray lotes = base.take("produtos_estoque").toArray();
        if (lotes.isEmpty())
            linhas.append(base);
        for (const QJsonValue& lote : lotes) {
            QJsonObject linha = base;
            for (const char* membro : {"id", "lote", "estoque", "preco_medio", "data_validade"})
                linha.insert(QString("produtos_estoque_") + membro, lote[membro]);
            linhas.append(linha);
        }
    }
    // Replaces the previous results entirely, sorts them by description and makes the first line
    // current. The insert panel reads that current line.
    mProdutos->emptyTable();
    mProdutos->appendJson(linhas);
    mProdutos->sortOnFields(QStringList{"descricao"});
    mProdutos->first();
}

void TfrmCentroCirurgicoSala::FecharListaDeProdutos() {
    // Empties the search results after a material's exit is stored or cancelled, so the next item
    // needs a new search.
    mProdutos->emptyTable();
}

void TfrmCentroCirurgicoSala::EsconderPaineis() {
    pnlInserirCirurgiaProdutos->hide();
    pnlEscolherLote->hide();
}

// Adding a material ---------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::Abrir_PanelInserirCirurgiaProdutos(bool visivel) {
    // Hiding does not clear the panel. Showing it resets the serial and both quantities to blank
    // and 0, then describes the current search line.
    if (!visivel) {
        pnlInserirCirurgiaProdutos->hide();
        return;
    }
    edtPanelInserirCirurgiaProdutosNumeroSerie->clear();
    edtPanelInserirCirurgiaProdutosQuantidadeInteiro->setValue(0);
    edtPanelInserirCirurgiaProdutosQuantidadeFracionado->setValue(0);
    const QString forma = mProdutos->field("forma_farmaceutica").asString();
    const QString unidade = mProdutos->field("conteudo_apresentacao").asString();
    // Tells what one package holds, for example "1 ampola contêm 2,5 ml".
    lblDescricaoProduto->setText("1 " + forma + " contêm " +
                                 Numero(mProdutos->field("conteudo").asFloat()) + " " + unidade);
    lblFormaFarmaceutica->setText(forma);
    lblConteudoApresentacao->setText(unidade + " (se fracionado)");
    // A label's new text reaches only the panel's own layout, not the grid of boxes inside it,
    // which would keep the sizes of the last product's texts ("unidade(s)" cut short).
    for (QLayout* parte : pnlInserirCirurgiaProdutos->findChildren<QLayout*>())
        parte->invalidate();
    pnlInserirCirurgiaProdutos->layout()->invalidate();
    // Sized once the product's texts are in: never narrower than they are, never past the
    // window's edge.
    const QRect grade = gridListaProdutos->geometry();
    const QPoint canto = gridListaProdutos->parentWidget()->mapTo(this, grade.topLeft());
    // The width is the largest of 60 % of the search grid, 300 and the panel's hint, capped at the
    // window's width. For example, a 400-wide grid at x 20 and a hint of 350 give a width of
    // max(240, 300, 350) = 350. The left edge is then 20 + (400 − 240) / 2 = 100, kept between 0
    // and the window's width minus 350.
    const int largura = std::min(
        std::max({grade.width() * 60 / 100, 300, pnlInserirCirurgiaProdutos->sizeHint().width()}),
        width());
    const int altura = pnlInserirCirurgiaProdutos->sizeHint().height();
    const int esquerda = canto.x() + (grade.width() - grade.width() * 60 / 100) / 2;
    // The bottom edge sits 60 pixels above the grid's bottom. If the panel would go past the top,
    // it is pinned at 0.
    pnlInserirCirurgiaProdutos->setGeometry(std::clamp(esquerda, 0, width() - largura),
                                            std::max(0, canto.y() + grade.height() - altura - 60),
                                            largura, altura);
    pnlInserirCirurgiaProdutos->show();
    pnlInserirCirurgiaProdutos->raise();
    // Focus goes to the whole-packages box, because a quantity is the first thing that must be
    // given.
    edtPanelInserirCirurgiaProdutosQuantidadeInteiro->setFocus();
}

void TfrmCentroCirurgicoSala::InserirCirurgiaProdutos() {
    const double inteiros = edtPanelInserirCirurgiaProdutosQuantidadeInteiro->value();
    const double fracao = edtPanelInserirCirurgiaProdutosQuantidadeFracionado->value();
    // A material needs at least one of the two quantities above zero. Negative values count as
    // none.
    if (inteiros <= 0 && fracao <= 0) {
        Dialogs::Message("Favor definir a quantidade utilizada.");
        edtPanelInserirCirurgiaProdutosQuantidadeInteiro->setFocus();
        return;
    }
    const double conteudo = mProdutos->field("conteudo").asFloat();
    // Costs and packages are worked out per unit of the content: without it they mean nothing.
    if (conteudo <= 0) {
        Dialogs::Message("O conteúdo da apresentação deste produto não está cadastrado.");
        return;
    }
    // The stored quantity and both costs are worked out from the whole and fractional inputs, the
    // content, the batch's average price and its stock.
    const TAdicaoDeMaterial adicao =
        CalcularAdicao(conteudo, mProdutos->field("produtos_estoque_preco_medio").asCents(),
                       mProdutos->field("produtos_estoque_estoque").asInteger(), inteiros, fracao);
    TNovoMaterial material;
    material.produtoId = mProdutos->field("id").asInteger();
    material.descricao = mProdutos->field("descricao").asString();
    material.cirurgiaId = Cirurgia.id;
    material.lote = {mProdutos->field("produtos_estoque_id").asInteger(),
                     mProdutos->field("produtos_estoque_lote").asString(),
                     mProdutos->field("produtos_estoque_data_validade").asDate()};
    material.conteudoApresentacao = mProdutos->field("conteudo_apresentacao").asString();
    material.numeroSerie = edtPanelInserirCirurgiaProdutosNumeroSerie->text();
    material.quantidade = adicao.quantidade;
    material.precoCustoCents = adicao.precoCustoCents;
    material.custoNaCirurgiaCents = adicao.custoNaCirurgiaCents;
    // The material is stored first, and its stock exit is a separate record. If the store is
    // refused, the list is reloaded so that it shows the back end's state.
    const TGravacao g = InserirMaterial(material);
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir o material.");
        Get_CirurgiaProdutos(Cirurgia.id);
        return;
    }
    const QString descricao = material.descricao;
    // A search line without batches has an empty batch, which happens for a product whose batch
    // list was empty. Its material is stored with no exit on offer, and the search is cleared.
    if (material.lote.lote.isEmpty()) {
        FecharListaDeProdutos();
        Get_CirurgiaProdutos(Cirurgia.id);
        pnlInserirCirurgiaProdutos->hide();
        return;
    }
    bool darSaida = Dialogs::Question("Confirmar saída no estoque de " + descricao + "?");
    // The second question appears only when the quantity is a fraction alone. It warns that whole
    // packages will still leave the stock, and it gives their count.
    if (darSaida && adicao.fracionado && inteiros <= 0) {
        darSaida = Dialogs::Question("Você fracionou o(a) " + descricao +
                                     ". Para dar saída no estoque desse produto, " +
                                     QString::number(adicao.pacotesParaBaixa) + " " +
                                     mProdutos->field("forma_farmaceutica").asString() +
                                     " será selecionado. Deseja prosseguir?");
    }
    // Declined or refused, the material stays without exit and the list shows it so, with
    // "Dar baixa" to make the exit later; the panel closes either way, so that a second
    // "Confirmar" cannot make a second material.
    if (darSaida)
        InserirProdutoSaida(g.linhas);
    else
        Get_CirurgiaProdutos(Cirurgia.id);
    pnlInserirCirurgiaProdutos->hide();
}

// Builds the exit either from the search line and the material's creation reply, or from the
// chooser's current batch and the current material. In the second case both tables must still be
// on the rows the user clicked.
bool TfrmCentroCirurgicoSala::InserirProdutoSaida(const QJsonArray& linhas) {
    TNovaSaida saida;
    saida.cirurgiaId = Cirurgia.id;
    // The exit is dated on the surgery's day in the configured zone. For example, a surgery at
    // 01:00 UTC falls on the previous day in a zone 3 hours behind.
    saida.data = Cirurgia.data.toTimeZone(fusohorario::Zona()).date();
    if (!linhas.isEmpty()) {
        const QJsonValue material = linhas.isEmpty() ? QJsonValue() : linhas.last();
        saida.produtoId = mProdutos->field("id").asInteger();
        // The material's id comes from the last row of the creation's reply, which ties the exit
        // to the material just stored.
        saida.cirurgiaProdutoId = JsonInt(material, "id");
        saida.descricao = mProdutos->field("descricao").asString();
        saida.lote = {mProdutos->field("produtos_estoque_id").asInteger(),
                      mProdutos->field("produtos_estoque_lote").asString(),
                      mProdutos->field("produtos_estoque_data_validade").asDate()};
        // The exit's packages come from the stored quantity, so any rounding done when the
        // material was created carries into the exit.
        saida.quantidade = CalcularQuantidadeParaBaixa(JsonDouble(material, "quantidade"),
                                                       mProdutos->field("conteudo").asFloat());
        // One package at the batch's average price, as every other exit of the batch.
        saida.precoCustoCents = mProdutos->field("produtos_estoque_preco_medio").asCents();
        saida.codigoBarras = mProdutos->field("produtos_estoque_codigo_barras").asString();
    } else {
        // The chooser's row already carries the product, batch, price and barcode, and it has its
        // own count of packages for the exit.
        saida.produtoId = mProdutosEstoque->field("produto_id").asInteger();
        saida.cirurgiaProdutoId = mCirurgiaProdutos->field("id").asInteger();
        saida.descricao = mProdutosEstoque->field("produto_descricao").asString();
        saida.lote = {mProdutosEstoque->field("id").asInteger(),
                      mProdutosEstoque->field("lote").asString(),
                      mProdutosEstoque->field("data_validade").asDate()};
        saida.quantidade = int(mProdutosEstoque->field("quantidade_para_baixa").asInteger());
        saida.precoCustoCents = mProdutosEstoque->field("preco_medio").asCents();
        saida.codigoBarras = mProdutosEstoque->field("codigo_barras").asString();
    }
    // A refused exit is reported, and the material stays without one.
    const TGravacao g = InserirSaida(saida);
    const bool recusada = !g.gravado();
    AvisarGravacao(g, "Não foi possível incluir a saída.");
    // Refused or not, the list shows what is stored: a material whose exit exists already
    // shows "Cancelar baixa".
    if (!recusada) {
        EsconderPaineis();
        FecharListaDeProdutos();
    }
    Get_CirurgiaProdutos(Cirurgia.id);
    return !recusada;
}

// Used materials ------------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::Get_CirurgiaProdutos(qint64 cirurgiaId) {
    // Each material comes with its product and any exit embedded. The exit's id and version are
    // what "Cancelar baixa" later sends.
    const RestResponse r =
        Ler("cirurgia_produtos?select=*," + ProdutoDoMaterialEmbutido() +
            ",produtos_saida(id,cirurgia_produto_id,lote,versao)&cirurgia_id=eq." +
            QString::number(cirurgiaId));
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        Carregar_CirurgiaProdutosNoDataSet(r.body);
}

void TfrmCentroCirurgicoSala::Carregar_CirurgiaProdutosNoDataSet(const QByteArray& lista) {
    // Replaces the list, sorts it by description and makes the first row current. Callers that
    // need a specific row locate it again.
    mCirurgiaProdutos->emptyTable();
    mCirurgiaProdutos->appendJson(lista, [this](const QJsonObject& material) {
        LerSaidaDoMaterial(*mCirurgiaProdutos, material);
    });
    mCirurgiaProdutos->sortOnFields(QStringList{"descricao"});
    mCirurgiaProdutos->first();
}

// A click acts on the current row and branches on the column and the text it shows. "Dar baixa"
// opens the chooser for the material's product. "Cancelar baixa" and "Apagar" act only after a
// confirmation.
void TfrmCentroCirurgicoSala::gridCirurgiaProdutosCellClick(const QString& campo) {
    const QString texto = mCirurgiaProdutos->field(campo).asString();
    const qint64 id = mCirurgiaProdutos->field("id").asInteger();
    if (campo == "produto_saida_finalizada" && texto == "Dar baixa") {
        Abrir_EscolherLote(true, mCirurgiaProdutos->field("produto_id").asInteger());
    } else if (campo == "produto_saida_finalizada" && texto == "Cancelar baixa") {
        if (Dialogs::Question("Deseja cancelar a saída do produto " +
                              mCirurgiaProdutos->field("descricao").asString() + "?"))
            Apagar_ProdutosSaida(mCirurgiaProdutos->field("produtos_saida_id").asInteger(),
                                 mCirurgiaProdutos->field("produtos_saida_versao").asInteger());
    } else if (campo == "apagar" && texto == "Apagar") {
        if (Dialogs::Question("Deseja apagar o produto selecionado?"))
            Apagar_ProdutoCirurgia(id);
    } else if (campo == "salvar" && mCirurgiaProdutos->state() != TMemoryTable::State::Browse) {
        mCirurgiaProdutos->post();
    }
}

// The cost is recomputed only while the material has no exit and a content above zero. For
// example, 5 units used, a package costing 2000 cents and a content of 10 give llround(5 × 2000 /
// 10) = 1000 cents.
bool TfrmCentroCirurgicoSala::Salvar_AlteracoesEmCirurgiaProdutos() {
    // The cost follows the quantity while the material has no exit: the quantity counts units
    // of the content, the cost price is one package's.
    const bool semSaida = mCirurgiaProdutos->field("produtos_saida_id").asInteger() < 1;
    const double conteudo = mCirurgiaProdutos->field("produtos_conteudo").asFloat();
    if (semSaida && conteudo > 0)
        mCirurgiaProdutos->field("custo_na_cirurgia")
            .setCents(std::llround(mCirurgiaProdutos->field("quantidade").asFloat() *
                                   double(mCirurgiaProdutos->field("preco_custo").asCents()) /
                                   conteudo));
    const TEdicaoDoMaterial edicao{
        .quantidade = mCirurgiaProdutos->field("quantidade").asFloat(),
        .incluidoPacote = mCirurgiaProdutos->field("incluido_pacote").asBoolean(),
        .numeroSerie = mCirurgiaProdutos->field("numero_serie").asString(),
        .custoNaCirurgiaCents = mCirurgiaProdutos->field("custo_na_cirurgia").asCents()};
    // Stores the quantity, package flag, serial and cost with the row's version. The reload of the
    // list is passed along for when the result calls for it.
    return VersaoGravada(this, mCirurgiaProdutos, GravarMaterial(*mCirurgiaProdutos, edicao),
                         "Não foi possível salvar o material.",
                         [this] { Get_CirurgiaProdutos(Cirurgia.id); });
}

void TfrmCentroCirurgicoSala::Apagar_ProdutoCirurgia(qint64 produtoCirurgiaId) {
    // Its stock exit goes with it in the back end, which gives the packages back.
    if (mCirurgiaProdutos->locate("id", produtoCirurgiaId))
        LinhaApagada(mCirurgiaProdutos, produtoCirurgiaId,
                     ApagarMaterialDaLista(*mCirurgiaProdutos), FalhaAoApagar,
                     [this] { Get_CirurgiaProdutos(Cirurgia.id); });
}

void TfrmCentroCirurgicoSala::Apagar_ProdutosSaida(qint64 saidaId, qint64 versao) {
    // The exit is cancelled with the version the list read for it.
    const TGravacao g = CancelarSaidaDoMaterial(saidaId, versao);
    AvisarGravacao(g, "Não foi possível cancelar a baixa.");
    // Whatever became of the exit, the list shows it as stored now.
    Get_CirurgiaProdutos(Cirurgia.id);
    // Only a cancellation that went through clears the search results.
    if (g.gravado())
        FecharListaDeProdutos();
}

// The batch chooser ---------------------------------------------------------------------------

void TfrmCentroCirurgicoSala::Abrir_EscolherLote(bool visivel, qint64 produtoId) {
    if (!visivel) {
        pnlEscolherLote->hide();
        return;
    }
    // A refused read leaves the batches of the product chosen before: no chooser then.
    if (!Get_ProdutoEstoque(produtoId))
        return;
    CentrarPainel(pnlEscolherLote);
    // With no batch in stock the grid is hidden, and the label names the material's presentation
    // and description instead.
    if (mProdutosEstoque->isEmpty()) {
        gridEscolherLote->hide();
        lblEscolherLote->setText(
            "Não consta nenhum(a) " + mCirurgiaProdutos->field("conteudo_apresentacao").asString() +
            " de " + mCirurgiaProdutos->field("descricao").asString() + " no estoque.");
    } else {
        gridEscolherLote->show();
        lblEscolherLote->clear();
    }
    pnlEscolherLote->show();
    pnlEscolherLote->raise();
}

bool TfrmCentroCirurgicoSala::Get_ProdutoEstoque(qint64 produtoId) {
    // The quantity is taken from the current material before its batches are read. This lets every
    // batch line show it and base its package count on it.
    m_quantidadeUsada = mCirurgiaProdutos->field("quantidade").asFloat();
    // The leading :: calls the free function of the same name, not this member, so the call does
    // not recurse.
    return ::Get_ProdutoEstoque(mProdutosEstoque, produtoId, {});
}

void TfrmCentroCirurgicoSala::gridEscolherLoteCellClick() {
    // A confirmation stores the batch on the material and then makes the exit. Declining still
    // records the batch on the material, but without an exit.
    if (Dialogs::Question("Confirmar a baixa no estoque de " +
                          mProdutosEstoque->field("quantidade_para_baixa").asString() + " " +
                          mProdutosEstoque->field("produto_forma_farmaceutica").asString() +
                          " de " + mProdutosEstoque->field("produto_descricao").asString() + "?")) {
        // The material records the batch its exit comes from first: once the exit stands, the
        // back end keeps the material's batch as the exit's.
        const TGravacao g = GravarMaterial(
            *mCirurgiaProdutos, {.lote = mProdutosEstoque->field("lote").asString(),
                                 .dataValidade = mProdutosEstoque->field("data_validade").asDate(),
                                 .produtoEstoqueId = mProdutosEstoque->field("id").asInteger()});
        if (g.gravado()) {
            // An empty array selects the branch of InserirProdutoSaida that reads the chooser and
            // the current material.
            InserirProdutoSaida({});
            return;
        }
        // Refused (an exit given at another station keeps the material's batch), changed or
        // deleted elsewhere: the list shows what is stored, that exit included.
        AvisarGravacao(g, "Não foi possível dar baixa no estoque.");
        Get_CirurgiaProdutos(Cirurgia.id);
        return;
    }
    // The batch is recorded with no stock exit, so the material keeps "Dar baixa".
    RegistrarLoteSemDarBaixa(mCirurgiaProdutos->field("id").asInteger(),
                             mProdutosEstoque->field("lote").asString(),
                             mProdutosEstoque->field("data_validade").asDate());
}

void TfrmCentroCirurgicoSala::RegistrarLoteSemDarBaixa(qint64 cirurgiaProdutosId,
                                                       const QString& lote, const QDate& validade) {
    // The material is located again by id. If the row has gone from the list, nothing is stored.
    if (!mCirurgiaProdutos->locate("id", cirurgiaProdutosId))
        return;
    // Only the batch and its expiry date are written, without a stock batch id.
    const TGravacao g =
        GravarMaterial(*mCirurgiaProdutos, {.lote = lote, .dataValidade = validade});
    AvisarGravacao(g, "Não foi possível registrar o lote.");
    // Refused, the chooser stays for another try; changed or deleted elsewhere, the list shows
    // the material as stored.
    if (g.resultado == TResultadoDaGravacao::Recusado)
        return;
    // A stored batch, or a material changed or deleted elsewhere, closes the chooser and reloads
    // the list.
    pnlEscolherLote->hide();
    Get_CirurgiaProdutos(Cirurgia.id);
}
