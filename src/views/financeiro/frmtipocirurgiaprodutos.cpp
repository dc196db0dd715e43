/*
 * Keeps the list of materials tied to one surgery fee entry: the user picks a product from a box
 * filled from the products table, gives a quantity and adds it, or changes a quantity or deletes a
 * row in the grid. Each read and write is done within the call that needs it. Quantity edits in
 * the grid stay pending until posted, when the save hook sends them. After an insert, and through
 * the callbacks given to VersaoGravada and LinhaApagada, the fee entry's materials are read again.
 * The static Abrir builds the dialog, loads it through the instance Abrir and runs it modally.
 */
#include "views/financeiro/frmtipocirurgiaprodutos.h"

#include "componentes/estilodacelula.h"
#include "componentes/kit.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "core/leitura.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/estoque/produto.h"
#include "views/financeiro/materialdotipo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

void TfrmTipoCirurgiaProdutos::Abrir(QWidget* owner, qint64 CirurgiaTaxaId,
                                     const QString& CirurgiaTaxaDescricao) {
    // The dialog lives on the stack for the modal run and is destroyed when exec returns.
    TfrmTipoCirurgiaProdutos janela(owner);
    janela.Abrir(CirurgiaTaxaId, CirurgiaTaxaDescricao);
    janela.exec();
}

TfrmTipoCirurgiaProdutos::TfrmTipoCirurgiaProdutos(QWidget* owner) : QDialog(owner) {
    setObjectName("frmTipoCirurgiaProdutos");
    setWindowTitle("  Materiais e medicamentos usados por cirurgia");

    mTipoCirurgiaProduto = NovaTabelaDeMateriaisDoTipo(this);
    // These calculated fields put constant labels on every row, for the grid's save and delete
    // columns.
    mTipoCirurgiaProduto->addCalculatedField("salvar", TFieldType::Text, [](const TRecordView&) {
        return QVariant(QStringLiteral("Salvar"));
    });
    mTipoCirurgiaProduto->addCalculatedField("apagar", TFieldType::Text, [](const TRecordView&) {
        return QVariant(QStringLiteral("Apagar"));
    });
    mTipoCirurgiaProduto->setObjectName("mTipoCirurgiaProduto");
    mProdutos = NovaListaDeProdutos(this);

    auto* entradas = new QGridLayout;
    edtCirurgia = NovaCaixa(this, "edtCirurgia");
    edtCirurgia->setReadOnly(true);
    cbProdutos = NovaLista(this, "cbProdutos");
    cbProdutos->setEditable(false);
    edtEspecificacoesProduto = NovaCaixa(this, "edtEspecificacoesProduto");
    edtEspecificacoesProduto->setReadOnly(true);
    edtApresentacao = NovaCaixa(this, "edtApresentacao");
    edtApresentacao->setReadOnly(true);
    // The quantity box is set up from the quantidade column of the materials' table description.
    edtConteudo = NovoNumero(this, "edtConteudo", *TabelaDeMateriaisDoTipo().coluna("quantidade"));
    auto* btnAdicionar = NovoBotao(this, "btnAdicionarProcedimentos", "Adicionar");
    entradas->addWidget(NovoRotulo(this, nullptr, "Cirurgia"), 0, 0);
    entradas->addWidget(edtCirurgia, 1, 0, 1, 4);
    entradas->addWidget(NovoRotulo(this, nullptr, "Produto"), 2, 0);
    entradas->addWidget(NovoRotulo(this, nullptr, "Quantidade"), 2, 3);
    entradas->addWidget(cbProdutos, 3, 0);
    entradas->addWidget(edtEspecificacoesProduto, 3, 1);
    entradas->addWidget(edtApresentacao, 3, 2);
    entradas->addWidget(edtConteudo, 3, 3);
    entradas->addWidget(btnAdicionar, 3, 4);
    entradas->setColumnStretch(0, 3);
    entradas->setColumnStretch(1, 2);
    entradas->setColumnStretch(2, 1);
    entradas->setColumnStretch(3, 1);

    dbProdutos =
        NovaGrade(this, "dbProdutos", mTipoCirurgiaProduto,
                  {TGridColumn::data("produto_descricao", "Produto"),
                   TGridColumn::data("quantidade", "Quantidade").setEditable(),
                   TGridColumn::data("produto_conteudo", "Conteúdo"),
                   TGridColumn::data("produto_conteudo_apresentacao", "Apresentação"),
                   ColunaSalvar(mTipoCirurgiaProduto, 0)
                       .setRoleData(CelulaColorida(QColor(0x00, 0x00, 0x8b))),
                   TGridColumn::action("apagar", "", [this] {
                       // The row is deleted using the id of mTipoCirurgiaProduto's current row.
                       ApagarTipoCirurgiaProduto(mTipoCirurgiaProduto->field("id").asInteger());
                   })});
    dbProdutos->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_modelo = ModeloDaGrade(dbProdutos);
    // Pending posting keeps a quantity edit in the row until it is posted; posting calls the save
    // hook below, and btnFecharClick is handed this model.
    m_modelo->setPosting(TPosting::Pending);
    mTipoCirurgiaProduto->setSaveHook([this] { return SalvarAlteracoesTipoCirurgiaProduto(); });

    const TMolduraDeCadastro moldura =
        MontarMoldura(this, "  Materiais e medicamentos usados por cirurgia", entradas, dbProdutos);
    pnlRodape = moldura.pnlRodape;
    TamanhoNaTela(this, 1000, 600);

    connect(cbProdutos, &QComboBox::currentTextChanged, this,
            &TfrmTipoCirurgiaProdutos::cbProdutosChange);
    connect(btnAdicionar, &QPushButton::clicked, this,
            &TfrmTipoCirurgiaProdutos::InserirTipoCirurgiaProduto);
    connect(moldura.btnFechar, &QPushButton::clicked, this,
            &TfrmTipoCirurgiaProdutos::btnFecharClick);
}

void TfrmTipoCirurgiaProdutos::Abrir(qint64 CirurgiaTaxaId, const QString& CirurgiaTaxaDescricao) {
    // The id is kept for every later reload of the list; products load first, so the box is filled
    // before it takes the focus.
    cirurgiaTaxas = {CirurgiaTaxaId, CirurgiaTaxaDescricao};
    edtCirurgia->setText(CirurgiaTaxaDescricao);
    GetProdutos();
    GetTipoCirurgiaProdutos(CirurgiaTaxaId);
    cbProdutos->setFocus();
}

void TfrmTipoCirurgiaProdutos::GetProdutos() {
    const RestResponse r =
        Ler("produtos?select=id,descricao,conteudo,conteudo_apresentacao,forma_farmaceutica");
    // Any status but 200 leaves the products box and table unchanged, with no message.
    if (r.status == 200)
        CarregarProdutosNoDataSet(r.body);
}

void TfrmTipoCirurgiaProdutos::CarregarProdutosNoDataSet(const QByteArray& resposta) {
    listaProdutos.clear();
    mProdutos->emptyTable();
    // listaProdutos gets each description in the reply's order while the table is sorted
    // afterwards; the box takes its items from listaProdutos.
    mProdutos->appendJson(resposta, [this](const QJsonObject& linha) {
        listaProdutos.add(JsonText(linha, "descricao"));
    });
    mProdutos->sortOnFields(QStringList{"descricao"});
    mProdutos->first();
    // Signals are blocked so that clearing and refilling the box does not run cbProdutosChange;
    // index -1 leaves no product chosen.
    const QSignalBlocker calado(cbProdutos);
    cbProdutos->clear();
    cbProdutos->addItems(listaProdutos.items());
    cbProdutos->setCurrentIndex(-1);
    edtEspecificacoesProduto->clear();
    edtApresentacao->clear();
}

void TfrmTipoCirurgiaProdutos::GetTipoCirurgiaProdutos(qint64 cirurgiaTaxasId) {
    const RestResponse r =
        Ler("tipo_cirurgia_produtos?tipo_cirurgia_taxas_id=eq." + QString::number(cirurgiaTaxasId) +
            "&select=" + SelecaoDosMateriaisDoTipo());
    // Any status but 200 keeps the rows shown from before.
    if (r.status == 200)
        CarregarTipoCirurgiaProdutosNoDataSet(r.body);
}

void TfrmTipoCirurgiaProdutos::CarregarTipoCirurgiaProdutosNoDataSet(const QByteArray& resposta) {
    mTipoCirurgiaProduto->emptyTable();
    mTipoCirurgiaProduto->appendJson(resposta);
    mTipoCirurgiaProduto->sortOnFields(QStringList{"produto_descricao"});
    mTipoCirurgiaProduto->first();
}

void TfrmTipoCirurgiaProdutos::cbProdutosChange() {
    const QString escolhido = cbProdutos->currentText();
    // An empty choice or a description not in the table leaves the detail boxes unchanged; a match
    // moves mProdutos to that product, the row InserirTipoCirurgiaProduto takes the id from.
    if (escolhido.isEmpty() || !mProdutos->locate("descricao", escolhido))
        return;
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // Example: forma_farmaceutica "comprimido", conteudo 2.5 and conteudo_apresentacao "mg" give
    // "comprimido, 2,5 mg", the number in Brazilian form with its shortest exact digits.
    edtEspecificacoesProduto->setText(mProdutos->field("forma_farmaceutica").asString() + ", " +
                                      brasil.toString(mProdutos->field("conteudo").asFloat(), 'g',
                                                      QLocale::FloatingPointShortest) +
                                      " " + mProdutos->field("conteudo_apresentacao").asString());
    edtApresentacao->setText(mProdutos->field("conteudo_apresentacao").asString());
}

// Only the product is checked; the quantity is sent as it stands, zero included.
bool TfrmTipoCirurgiaProdutos::CamposPreenchidos() {
    if (cbProdutos->currentText().isEmpty()) {
        Dialogs::Message("Favor escolher o produto.");
        return false;
    }
    return true;
}

void TfrmTipoCirurgiaProdutos::InserirTipoCirurgiaProduto() {
    if (!CamposPreenchidos())
        return;
    // The product id comes from mProdutos' current row, set by cbProdutosChange when the product
    // was picked.
    const TGravacao g = InserirMaterialDoTipo(mProdutos->field("id").asInteger(), cirurgiaTaxas.id,
                                              edtConteudo->value());
    if (!g.gravado()) {
        AvisarGravacao(g, "Erro ao adicionar o material.");
        return;
    }
    GetTipoCirurgiaProdutos(cirurgiaTaxas.id);
    // After a good insert the inputs are cleared with the box's signals blocked, and the quantity
    // goes back to 0.
    const QSignalBlocker calado(cbProdutos);
    edtEspecificacoesProduto->clear();
    edtApresentacao->clear();
    cbProdutos->setCurrentIndex(-1);
    edtConteudo->setValue(0);
}

bool TfrmTipoCirurgiaProdutos::SalvarAlteracoesTipoCirurgiaProduto() {
    const TGravacao g = GravarMaterialDoTipoDaLista(*mTipoCirurgiaProduto);
    // A refusal also shows in the footer; the result and the reload are handed to VersaoGravada.
    if (g.resultado == TResultadoDaGravacao::Recusado)
        pnlRodape->setText("Erro ao salvar");
    return VersaoGravada(this, mTipoCirurgiaProduto, g, "Erro ao salvar",
                         [this] { GetTipoCirurgiaProdutos(cirurgiaTaxas.id); });
}

void TfrmTipoCirurgiaProdutos::ApagarTipoCirurgiaProduto(qint64 id) {
    // The question names the current row's description, while id is the one the action passed.
    if (!Dialogs::Question("Apagar o material " +
                           mTipoCirurgiaProduto->field("produto_descricao").asString()))
        return;
    LinhaApagada(mTipoCirurgiaProduto, id, ApagarMaterialDoTipoDaLista(*mTipoCirurgiaProduto),
                 FalhaAoApagar, [this] { GetTipoCirurgiaProdutos(cirurgiaTaxas.id); });
}

void TfrmTipoCirurgiaProdutos::btnFecharClick() {
    // A product left chosen in the box but not added makes FecharCadastro ask before closing.
    FecharCadastro(
        this, m_modelo, [this] { return !cbProdutos->currentText().isEmpty(); },
        "O material escolhido não foi adicionado. Fechar mesmo assim?");
}
