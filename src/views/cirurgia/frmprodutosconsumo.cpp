#include "views/cirurgia/frmprodutosconsumo.h"

#include "componentes/colunasnalargura.h"
#include "componentes/estilodacelula.h"
#include "componentes/fecharcadastro.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "componentes/umavez.h"
#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "platform/memtable/recordview.h"
#include "views/cirurgia/materialdacirurgia.h"
#include "views/estoque/produto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void TfrmProdutosConsumo::Abrir(QWidget* owner, const QString& nomePaciente,
                                const frmprodutosconsumo::TCirurgia& cirurgia) {
    TfrmProdutosConsumo janela(owner);
    janela.MostrarDados(nomePaciente, cirurgia);
    janela.exec();
}

TfrmProdutosConsumo::TfrmProdutosConsumo(QWidget* owner) : QDialog(owner) {
    setObjectName("frmProdutosConsumo");
    setWindowTitle("Consumo de materiais");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    mCirurgiaProdutos = NovaTabelaDeMateriais(this);
    mCirurgiaProdutos->addCalculatedField("salvar", TFieldType::Text, [](const TRecordView&) {
        return QVariant(QStringLiteral("Salvar"));
    });
    mCirurgiaProdutos->addCalculatedField("apagar", TFieldType::Text, [](const TRecordView&) {
        return QVariant(QStringLiteral("Apagar"));
    });
    mCirurgiaProdutos->setObjectName("mCirurgiaProdutos");
    mProdutos = NovaListaDeProdutos(this);
    mProdutosEstoque = NovaTabelaDeLotesDoMaterial(this);
    mProdutosEstoque->setObjectName("mProdutosEstoque");

    edtNomePaciente = NovaCaixa(this, "edtNomePaciente");
    edtCirurgia = NovaCaixa(this, "edtCirurgia");
    edtData = NovaCaixa(this, "edtData");
    for (auto* caixa : {edtNomePaciente, edtCirurgia, edtData})
        caixa->setReadOnly(true);
    cbProdutos = NovaLista(this, "cbProdutos");
    cbLotes = NovaLista(this, "cbLotes");
    edtEspecificacoesProduto = NovaCaixa(this, "edtEspecificacoesProduto");
    edtEspecificacoesProduto->setReadOnly(true);
    edtQuantidade = NovoNumero(this, "edtQuantidade", *TabelaDeMateriais().coluna("quantidade"));
    edtNumeroSerie = NovaCaixa(this, "edtNumeroSerie");
    btnAdicionarProcedimentos = NovoBotao(this, "btnAdicionarProcedimentos", "Adicionar");

    auto* gridCirurgiaProdutos = NovaGrade(
        this, "gridCirurgiaProdutos", mCirurgiaProdutos,
        {TGridColumn::data("cirurgia_horario", "Data uso").setWidth(80),
         TGridColumn::data("descricao", "Descrição").setWidth(200).setPeso(3),
         TGridColumn::data("lote", "Lote").setWidth(80),
         TGridColumn::data("numero_serie", "Número série").setWidth(100).setEditable().setPeso(1),
         TGridColumn::data("quantidade", "Qdade").setWidth(60).setRoleData(CelulaADireita),
         TGridColumn::data("conteudo_apresentacao", "Apresentação").setWidth(90),
         TGridColumn::data("data_fabricacao", "Dt fabricação").setWidth(90),
         TGridColumn::data("data_validade", "Dt validade").setWidth(90),
         TGridColumn::check("incluido_pacote", "Incluído pacote").setEditable(),
         ColunaSalvar(mCirurgiaProdutos).setRoleData(CelulaDeAcao(QColor(0x00, 0x64, 0xC8))),
         TGridColumn::action("apagar", "",
                             [this] {
                                 if (Dialogs::Question("Deseja apagar o produto selecionado?"))
                                     Apagar_ProdutoCirurgia(
                                         mCirurgiaProdutos->field("id").asInteger());
                             })
             .setWidth(60)
             .setRoleData(CelulaCentrada)});
    // "Salvar" and "Apagar" whole and in view, the batch whole; the product takes the rest.
    new TColunasNaLargura(gridCirurgiaProdutos);
    m_modelo = ModeloDaGrade(gridCirurgiaProdutos);
    m_modelo->setPosting(TPosting::Pending);
    mCirurgiaProdutos->setSaveHook([this] { return Salvar_AlteracoesEmCirurgiaProdutos(); });
    auto* btnSalvar = NovoBotao(this, "btnSalvar", "Fechar");

    auto* campos = new QGridLayout;
    campos->addWidget(NovoRotulo(this, nullptr, "Paciente"), 0, 0);
    campos->addWidget(edtNomePaciente, 0, 1, 1, 3);
    campos->addWidget(NovoRotulo(this, nullptr, "Cirurgia"), 1, 0);
    campos->addWidget(edtCirurgia, 1, 1);
    campos->addWidget(NovoRotulo(this, nullptr, "Data"), 1, 2);
    campos->addWidget(edtData, 1, 3);
    campos->addWidget(NovoRotulo(this, nullptr, "Produto"), 2, 0);
    campos->addWidget(cbProdutos, 2, 1, 1, 3);
    campos->addWidget(NovoRotulo(this, nullptr, "Lote"), 3, 0);
    campos->addWidget(cbLotes, 3, 1);
    campos->addWidget(edtEspecificacoesProduto, 3, 2, 1, 2);
    campos->addWidget(NovoRotulo(this, nullptr, "Quantidade"), 4, 0);
    campos->addWidget(edtQuantidade, 4, 1);
    campos->addWidget(NovoRotulo(this, nullptr, "Nº série"), 4, 2);
    campos->addWidget(edtNumeroSerie, 4, 3);
    campos->addWidget(btnAdicionarProcedimentos, 4, 4);
    campos->setColumnStretch(1, 1);
    campos->setColumnStretch(3, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(btnSalvar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(NovoCabecalho(this, "pnlCabecalho", "  Consumo de materiais"));
    layout->addLayout(campos);
    layout->addWidget(gridCirurgiaProdutos, 1);
    layout->addLayout(rodape);
    TamanhoNaTela(this, 1000, 620);

    connect(cbProdutos, &QComboBox::textActivated, this, &TfrmProdutosConsumo::cbProdutosChange);
    connect(edtNumeroSerie, &QLineEdit::textEdited, this, [this] { m_naoAdicionado = true; });
    connect(cbLotes, &QComboBox::textActivated, this, &TfrmProdutosConsumo::cbLotesChange);
    connect(btnAdicionarProcedimentos, &QPushButton::clicked, this,
            [this] { UmaVez(btnAdicionarProcedimentos, [this] { InserirCirurgiaProdutos(); }); });
    // "Fechar" and Esc: the row being edited is saved first (a refused one keeps the window
    // open), then anything chosen and not added is asked about.
    PerguntarAoFechar(
        this, btnSalvar, [this] { return m_naoAdicionado; }, PerguntaNaoAdicionados,
        [this] { return m_modelo->postPending(); });
}

void TfrmProdutosConsumo::MostrarDados(const QString& nomePaciente,
                                       const frmprodutosconsumo::TCirurgia& c) {
    cirurgia = c;
    edtData->setText(c.data);
    edtNomePaciente->setText(nomePaciente);
    edtCirurgia->setText(c.cirurgia);
    Get_CirurgiaProdutos(c.id);
    Get_Produtos();
}

void TfrmProdutosConsumo::Get_CirurgiaProdutos(qint64 cirurgiaId) {
    const RestResponse r = Ler("cirurgia_produtos?select=*,cirurgias(id,horario)"
                               "&cirurgia_id=eq." +
                               QString::number(cirurgiaId) + "&cirurgias=not.is.null");
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    mCirurgiaProdutos->emptyTable();
    mCirurgiaProdutos->appendJson(r.body);
    mCirurgiaProdutos->sortOnFields(QStringList{"descricao"});
    mCirurgiaProdutos->first();
}

void TfrmProdutosConsumo::Get_Produtos() {
    const RestResponse r = Ler("produtos?select=*&ativo=is.true");
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return;
    mProdutos->emptyTable();
    ListaProdutos.clear();
    mProdutos->appendJson(r.body, [this](const QJsonObject& produto) {
        ListaProdutos.add(JsonText(produto, "descricao"));
    });
    mProdutos->sortOnFields(QStringList{"descricao"});
    cbProdutos->clear();
    cbProdutos->addItems(ListaProdutos.items());
    cbProdutos->setCurrentIndex(-1);
}

void TfrmProdutosConsumo::cbProdutosChange(const QString& descricao) {
    m_naoAdicionado = true;
    edtEspecificacoesProduto->clear();
    cbLotes->clear();
    mProdutos->locate("descricao", descricao);
    // The quantity is typed in the unit of the product's content.
    const QString unidade = mProdutos->field("conteudo_apresentacao").asString();
    edtQuantidade->setSuffix(unidade.isEmpty() ? QString() : " " + unidade);
    Get_ProdutoEstoque(mProdutos->field("id").asInteger());
    if (cbLotes->count() == 1)
        cbLotes->setCurrentIndex(0);
    cbLotesChange(cbLotes->currentText());
}

void TfrmProdutosConsumo::Get_ProdutoEstoque(qint64 produtoId) {
    ListaLotes.clear();
    if (!::Get_ProdutoEstoque(mProdutosEstoque, produtoId, [this](const QJsonObject& lote) {
            ListaLotes.add(JsonText(lote, "lote"));
        }))
        return;
    cbLotes->clear();
    cbLotes->addItems(ListaLotes.items());
    cbLotes->setCurrentIndex(-1);
}

void TfrmProdutosConsumo::cbLotesChange(const QString& lote) {
    m_naoAdicionado = true;
    if (lote.isEmpty() || !mProdutosEstoque->locate("lote", lote))
        return;
    const qint64 estoque = mProdutosEstoque->field("estoque").asInteger();
    if (estoque < 1) {
        edtEspecificacoesProduto->setText("Nenhum unidade no estoque");
        return;
    }
    edtEspecificacoesProduto->setText(
        QString::number(estoque) + " " +
        mProdutosEstoque->field("produto_forma_farmaceutica").asString() + " no estoque, " +
        QLocale(QLocale::Portuguese, QLocale::Brazil)
            .toString(mProdutosEstoque->field("produto_conteudo").asFloat(), 'g',
                      QLocale::FloatingPointShortest) +
        " " + mProdutosEstoque->field("produto_conteudo_apresentacao").asString());
}

void TfrmProdutosConsumo::InserirCirurgiaProdutos() {
    if (cbProdutos->currentIndex() < 0) {
        Dialogs::Message("Favor escolher um produto.");
        cbProdutos->setFocus();
        return;
    }
    bool comLote = cbLotes->currentIndex() >= 0;
    if (!comLote && cbLotes->count() > 0) {
        if (Dialogs::Question("Esse produto tem controle por lote. Deseja escolher o lote?")) {
            cbLotes->setFocus();
            return;
        }
    }
    if (edtQuantidade->value() == 0) {
        Dialogs::Message("Favor definir a quantidade.");
        edtQuantidade->setFocus();
        return;
    }
    // The exit counts whole packages of the typed content: without the content it cannot.
    if (comLote && mProdutosEstoque->field("produto_conteudo").asFloat() <= 0) {
        Dialogs::Message("O conteúdo da apresentação deste produto não está cadastrado.");
        return;
    }
    TNovoMaterial material;
    material.produtoId = mProdutos->field("id").asInteger();
    material.descricao = mProdutos->field("descricao").asString();
    material.cirurgiaId = cirurgia.id;
    if (comLote) {
        material.lote = {mProdutosEstoque->field("id").asInteger(),
                         mProdutosEstoque->field("lote").asString(),
                         mProdutosEstoque->field("data_validade").asDate()};
        if (mProdutosEstoque->field("estoque").asInteger() != 0)
            material.precoCustoCents = mProdutosEstoque->field("preco_medio").asCents();
    }
    material.conteudoApresentacao = mProdutos->field("conteudo_apresentacao").asString();
    material.numeroSerie = edtNumeroSerie->text();
    material.quantidade = edtQuantidade->value();
    const TGravacao g = InserirMaterial(material);
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir o material.");
        return;
    }
    // The list is read after the exit, refused or not, so it shows what is stored.
    if (comLote) {
        InserirProdutoSaida(g.linhas);
        // The exit changed the batch's stock: the batches are read again, the same one chosen,
        // so that the stock shown and a next exit start from what is stored.
        const QString lote = cbLotes->currentText();
        Get_ProdutoEstoque(material.produtoId);
        cbLotes->setCurrentIndex(cbLotes->findText(lote));
        cbLotesChange(lote);
    }
    // The batch shown again is what was just added, not a new choice left unadded.
    m_naoAdicionado = false;
    Get_CirurgiaProdutos(cirurgia.id);
}

void TfrmProdutosConsumo::InserirProdutoSaida(const QJsonArray& linhas) {
    TNovaSaida saida;
    saida.produtoId = mProdutosEstoque->field("produto_id").asInteger();
    saida.cirurgiaId = cirurgia.id;
    saida.cirurgiaProdutoId = linhas.isEmpty() ? 0 : JsonInt(linhas.last(), "id");
    saida.data = QDate::fromString(edtData->text(), "dd/MM/yyyy");
    saida.descricao = cbProdutos->currentText();
    saida.lote = {mProdutosEstoque->field("id").asInteger(), cbLotes->currentText(),
                  mProdutosEstoque->field("data_validade").asDate()};
    // The quantity typed counts units of the content; the stock counts whole packages.
    saida.quantidade = CalcularQuantidadeParaBaixa(
        edtQuantidade->value(), mProdutosEstoque->field("produto_conteudo").asFloat());
    saida.precoCustoCents = mProdutosEstoque->field("preco_medio").asCents();
    saida.codigoBarras = mProdutosEstoque->field("codigo_barras").asString();
    AvisarGravacao(InserirSaida(saida), "Não foi possível incluir a saída.");
}

bool TfrmProdutosConsumo::Salvar_AlteracoesEmCirurgiaProdutos() {
    const TEdicaoDoMaterial edicao{
        .incluidoPacote = mCirurgiaProdutos->field("incluido_pacote").asBoolean(),
        .numeroSerie = mCirurgiaProdutos->field("numero_serie").asString()};
    return VersaoGravada(this, mCirurgiaProdutos, GravarMaterial(*mCirurgiaProdutos, edicao),
                         "Não foi possível salvar o material.",
                         [this] { Get_CirurgiaProdutos(cirurgia.id); });
}

void TfrmProdutosConsumo::Apagar_ProdutoCirurgia(qint64 produtoCirurgiaId) {
    if (mCirurgiaProdutos->locate("id", produtoCirurgiaId))
        LinhaApagada(mCirurgiaProdutos, produtoCirurgiaId,
                     ApagarMaterialDaLista(*mCirurgiaProdutos), FalhaAoApagar,
                     [this] { Get_CirurgiaProdutos(cirurgia.id); });
}
