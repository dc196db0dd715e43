#include "views/estoque/frmcadastrodeprodutos.h"

#include "componentes/colunasnalargura.h"
#include "componentes/fecharcadastro.h"
#include "componentes/gravadoas.h"
#include "componentes/kit.h"
#include "componentes/listanagrade.h"
#include "componentes/molduradecadastro.h"
#include "componentes/novagrade.h"
#include "componentes/rotulado.h"
#include "core/clearedits.h"
#include "core/getresterror.h"
#include "core/relogio.h"
#include "core/rest.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/estoque/produto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void TfrmCadastroDeProdutos::Abrir(QWidget* owner) {
    TfrmCadastroDeProdutos janela(owner);
    janela.exec();
}

TfrmCadastroDeProdutos::TfrmCadastroDeProdutos(QWidget* owner) : QDialog(owner) {
    setObjectName("frmCadastroDeProdutos");
    setWindowTitle("Cadastro de produtos");
    mProdutos = NovaTabelaDeProdutos(this);
    m_paginas = new TRodapeDePaginacao(this, [this] { GetProdutos(); });

    auto* entradas = new QVBoxLayout;
    entradas->setContentsMargins(0, 0, 0, 0);
    entradas->addWidget(CriarEntradas());
    CriarGrade();
    const TMolduraDeCadastro moldura = MontarMoldura(this, "  Cadastro de produtos", entradas,
                                                     m_paginas->ComAGrade(this, dbProdutos));
    m_rodape = moldura.pnlRodape;
    connect(moldura.btnFechar, &QPushButton::clicked, this,
            &TfrmCadastroDeProdutos::btnFecharClick);
    TamanhoNaTela(this, 1200, 720);
    GetProdutos();
}

QWidget* TfrmCadastroDeProdutos::CriarEntradas() {
    auto* painel = NovoPainel(this, "pnlEntradas");
    edtCodigoBarras = NovaCaixa(painel, "edtCodigoBarras");
    edtDescricao = NovaCaixa(painel, "edtDescricao");
    cbFormaFarmaceutica = NovaLista(painel, "cbFormaFarmaceutica", items_apresentacao());
    edtConteudo = NovoNumero(painel, "edtConteudo", *TabelaDeProdutos().coluna("conteudo"));
    cbConteudoApresentacao = NovaLista(painel, "cbConteudoApresentacao", items_apresentacao());
    cbAvisoVencimento =
        NovaLista(painel, "cbAvisoVencimento", {"", "10", "20", "30", "60", "90", "120", "180"});
    edtQuantidadeMinima =
        NovoNumero(painel, "edtQuantidadeMinima", *TabelaDeProdutos().coluna("qdade_minima"));
    edtQuantidadeMinima->setRange(0, 999999);
    cbTipoProduto = NovaLista(painel, "cbTipoProduto", items_tipo_produto());
    auto* adicionar = NovoBotao(painel, "btnAdicionarProcedimentos", "Adicionar");
    connect(adicionar, &QPushButton::clicked, this, &TfrmCadastroDeProdutos::InserirProduto);

    auto* linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 9, 0, 9);
    linha->addLayout(Rotulado(painel, "Código de barras", edtCodigoBarras), 1);
    linha->addLayout(Rotulado(painel, "Nome do produto", edtDescricao), 3);
    linha->addLayout(Rotulado(painel, "Forma farmacêutica", cbFormaFarmaceutica), 1);
    linha->addLayout(Rotulado(painel, "Conteúdo", edtConteudo), 1);
    linha->addLayout(Rotulado(painel, "Unidade de medida", cbConteudoApresentacao), 1);
    auto* aviso = new QGridLayout;
    aviso->addWidget(NovoRotulo(painel, nullptr, "Avisar"), 0, 0);
    aviso->addWidget(cbAvisoVencimento, 1, 0);
    aviso->addWidget(NovoRotulo(painel, nullptr, "dias antes do vencimento"), 1, 1);
    linha->addLayout(aviso);
    linha->addLayout(Rotulado(painel, "Quantidade mínima", edtQuantidadeMinima), 0);
    linha->addLayout(Rotulado(painel, "Tipo de produto", cbTipoProduto), 1);
    linha->addWidget(adicionar, 0, Qt::AlignBottom);
    return painel;
}

void TfrmCadastroDeProdutos::CriarGrade() {
    dbProdutos = NovaGrade(
        this, "dbProdutos", mProdutos,
        {TGridColumn::data("descricao", "Descrição").setWidth(290).setPeso(3),
         TGridColumn::data("codigo_barras", "Código de barras")
             .setEditable()
             .setWidth(105)
             .setPeso(1),
         TGridColumn::data("forma_farmaceutica", "Forma farmacêutica")
             .setEditable()
             .setWidth(125)
             .setPeso(1),
         TGridColumn::data("conteudo", "Conteúdo").setEditable().setWidth(80),
         TGridColumn::data("conteudo_apresentacao", "Apresentação")
             .setEditable()
             .setWidth(90)
             .setPeso(1),
         TGridColumn::data("qdade_minima", "Quantidade mínima").setEditable().setWidth(120),
         TGridColumn::data("aviso_vencimento", "Avisar vencimento")
             .setEditable()
             .setWidth(115)
             .setPeso(1),
         TGridColumn::data("tipo_produto", "Tipo produto").setEditable().setWidth(95).setPeso(1),
         TGridColumn::check("med_controlado", "Controlado").setEditable().setWidth(75),
         TGridColumn::check("ativo", "Ativo").setEditable().setWidth(50),
         ColunaSalvar(mProdutos, 60), TGridColumn::action("apagar", "", [this] {
                                          ApagarProduto(mProdutos->field("id").asInteger());
                                      }).setWidth(60)});
    // Every title and every action whole, without scrolling sideways on a laptop screen.
    new TColunasNaLargura(dbProdutos);
    OrdenarPeloTitulo(dbProdutos);
    m_modelo = ModeloDaGrade(dbProdutos);
    m_modelo->setPosting(TPosting::Pending);
    ListaNaGrade(dbProdutos, m_modelo->columnOf("forma_farmaceutica"), items_apresentacao());
    ListaNaGrade(dbProdutos, m_modelo->columnOf("conteudo_apresentacao"), items_apresentacao());
    ListaNaGrade(dbProdutos, m_modelo->columnOf("tipo_produto"), items_tipo_produto());
    mProdutos->setSaveHook([this] { return SalvarAlteracoesProduto(); });
}

void TfrmCadastroDeProdutos::GetProdutos() {
    const RestResponse r = m_paginas->PedirPagina("produtos?select=*&order=descricao.asc");
    if (!GetRestError("get", r.status, QString::fromUtf8(r.body)))
        CarregarProdutosNoDataSet(r.body);
}

void TfrmCadastroDeProdutos::CarregarProdutosNoDataSet(const QByteArray& Content) {
    m_paginas->CarregarPagina(dbProdutos, mProdutos, Content, "descricao", false);
}

void TfrmCadastroDeProdutos::InserirProduto() {
    // A name of blanks is no name: said here, as an empty one, and never sent.
    if (edtDescricao->text().trimmed().isEmpty()) {
        Dialogs::Message("Favor inserir a descrição do produto.");
        return;
    }
    if (cbConteudoApresentacao->currentText().isEmpty()) {
        Dialogs::Message("Favor inserir o tipo de apresentação do produto.");
        return;
    }
    if (edtConteudo->value() == 0) {
        Dialogs::Message("Favor inserir a quantiadade apresentado do produto.");
        return;
    }
    TNovoProduto p;
    p.descricao = edtDescricao->text();
    p.codigo_barras = edtCodigoBarras->text();
    p.forma_farmaceutica = cbFormaFarmaceutica->currentText();
    p.conteudo = edtConteudo->value();
    p.conteudo_apresentacao = cbConteudoApresentacao->currentText();
    p.qdade_minima = qRound(edtQuantidadeMinima->value());
    p.aviso_vencimento = cbAvisoVencimento->currentText().toInt();
    p.tipo_produto = cbTipoProduto->currentText();
    m_rodape->clear();
    const TGravacao g = ::InserirProduto(p);
    if (!g.gravado()) {
        AvisarGravacao(g, "Não foi possível incluir o produto.");
        return;
    }
    // Named: the list is in the order of names, and the new row may be on another page.
    GravadoAs(m_rodape, relogio::Agora(), JsonText(g.linha(), "descricao"));
    GetProdutos();
    // The entry boxes only: the page-size box keeps showing the size in use. The minimum is a
    // whole-number box ClearEdits leaves alone: the next product starts without this one's minimum.
    ClearEdits(findChild<QWidget*>("pnlEntradas"));
    edtQuantidadeMinima->setValue(0);
}

bool TfrmCadastroDeProdutos::SalvarAlteracoesProduto() {
    if (mProdutos->field("descricao").asString().trimmed().isEmpty()) {
        Dialogs::Message("Favor inserir a descrição do produto.");
        return false;
    }
    if (mProdutos->field("conteudo").isNull()) {
        Dialogs::Message("Favor inserir a quantiadade apresentado em cada unidade do produto.");
        return false;
    }
    if (mProdutos->field("conteudo_apresentacao").asString().isEmpty()) {
        Dialogs::Message("Favor inserir o tipo de apresentação do produto.");
        return false;
    }
    return VersaoGravada(this, mProdutos, GravarProdutoDaLista(*mProdutos),
                         "Não foi possível salvar o produto.", [this] { GetProdutos(); });
}

void TfrmCadastroDeProdutos::ApagarProduto(qint64 id) {
    if (!Dialogs::Question("Deseja apagar o produto " + mProdutos->field("descricao").asString() +
                           "?"))
        return;
    LinhaApagada(mProdutos, id, ApagarProdutoDaLista(*mProdutos), FalhaAoApagar,
                 [this] { GetProdutos(); });
}

void TfrmCadastroDeProdutos::btnFecharClick() {
    // A product typed in the entry boxes and not added is asked about.
    FecharCadastro(this, m_modelo, [this] {
        return !edtCodigoBarras->text().trimmed().isEmpty() ||
               !edtDescricao->text().trimmed().isEmpty();
    });
}
