#include "views/estoque/frmimportarnotafiscalentrada.h"

#include "componentes/colunasnalargura.h"
#include "componentes/kit.h"
#include "componentes/novagrade.h"
#include "core/clinica.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/memorytablemodel.h"
#include "views/estoque/notafiscal.h"
#include "views/estoque/produtoentrada.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

void TfrmImportarNotaFiscalEntrada::Abrir(QWidget* owner) {
    TfrmImportarNotaFiscalEntrada janela(owner);
    janela.exec();
}

TfrmImportarNotaFiscalEntrada::TfrmImportarNotaFiscalEntrada(QWidget* owner) : QDialog(owner) {
    setObjectName("frmImportarNotaFiscalEntrada");
    setWindowTitle("Importar Notal Fiscal de Entrada");
    setWindowFlags(Qt::Window);
    mProdutosEntrada = NovaTabelaDeEntradas(this, "mProdutosEntrada");

    auto* grade = NovaGrade(
        this, "gridProdutosEntrada", mProdutosEntrada,
        {TGridColumn::data("data", "Data compra").setWidth(85),
         TGridColumn::data("descricao", "Descrição").setWidth(220).setPeso(3),
         TGridColumn::data("fabricante_razao_social", "Fabricante").setWidth(110).setPeso(1),
         TGridColumn::data("lote", "Lote").setWidth(70),
         TGridColumn::data("data_validade", "Data validade").setWidth(90),
         TGridColumn::data("quantidade", "Qdade").setWidth(50),
         TGridColumn::data("forma_farmaceutica", "Forma farmacêutica").setWidth(115),
         TGridColumn::data("preco_conteudo", "Preço").setWidth(60),
         TGridColumn::data("conteudo", "Conteúdo").setWidth(65),
         TGridColumn::data("conteudo_apresentacao", "Apresentação").setWidth(90),
         TGridColumn::data("preco_compra", "Preço de compra").setWidth(100),
         TGridColumn::data("nf_numero", "NF número").setWidth(75),
         TGridColumn::data("nf_serie", "NF série").setWidth(60),
         TGridColumn::data("data_fabricacao", "Data fabricação").setWidth(95),
         TGridColumn::data("codigo_barras", "Código barras").setWidth(95),
         TGridColumn::action("apagar", "", [this] {
             if (Dialogs::Question("Deseja apagar o item selecionado?"))
                 mProdutosEntrada->deleteRow();
         }).setWidth(65)});
    // "Apagar" whole and in view, the batch whole; the product, then its maker, take the rest.
    new TColunasNaLargura(grade);

    auto* importar = NovoBotao(this, "Button1", "Importar Nota fiscal");
    auto* fechar = NovoBotao(this, "btnSalvar", "Fechar");
    connect(importar, &QPushButton::clicked, this, &TfrmImportarNotaFiscalEntrada::Button1Click);
    connect(fechar, &QPushButton::clicked, this, &TfrmImportarNotaFiscalEntrada::btnSalvarClick);

    auto* cabecalho = NovoCabecalho(this, "pnlHeader", "  Importar nota fiscal de entrada");
    // The band's large letters are for its title, not for the button on it.
    QFont comum = font();
    comum.setPointSize(font().pointSize());
    comum.setBold(false);
    importar->setFont(comum);
    auto* noCabecalho = new QHBoxLayout(cabecalho);
    noCabecalho->addStretch(1);
    noCabecalho->addWidget(importar);
    auto* rodape = new QHBoxLayout;
    rodape->setContentsMargins(9, 0, 9, 0);
    rodape->addStretch(1);
    rodape->addWidget(fechar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(cabecalho);
    auto* corpo = new QVBoxLayout;
    corpo->setContentsMargins(9, 0, 9, 0);
    corpo->addWidget(grade, 1);
    layout->addLayout(corpo, 1);
    layout->addLayout(rodape);
    TamanhoNaTela(this, 1060, 501);
}

void TfrmImportarNotaFiscalEntrada::Button1Click() {
    NFimportada = true;
    const QString arquivo = Dialogs::OpenFileName("Importar nota fiscal", "Arquivos XML (*.xml)");
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;
    const TLeituraDaNotaFiscal leitura = LerNotaFiscal(arquivo);
    if (!leitura.nota) {
        Dialogs::Error(leitura.erro);
        return;
    }
    const TNotaFiscal& nota = *leitura.nota;
    if (const QStringList ressalvas = nota.Ressalvas(LerClinica().cnpj);
        !ressalvas.isEmpty() && !Dialogs::Question(PerguntaDaSituacao(ressalvas)))
        return;
    for (const TItemDaNotaFiscal& item : nota.itens) {
        mProdutosEntrada->append();
        if (nota.data.isValid())
            mProdutosEntrada->field("data").setValue(nota.data);
        mProdutosEntrada->field("nf_numero").setValue(nota.numero);
        mProdutosEntrada->field("nf_serie").setValue(nota.serie);
        mProdutosEntrada->field("descricao").setValue(item.descricao);
        if (item.quantidade)
            mProdutosEntrada->field("quantidade").setValue(*item.quantidade);
        if (item.precoCentavos)
            mProdutosEntrada->field("preco_compra").setCents(*item.precoCentavos);
        mProdutosEntrada->field("codigo_barras").setValue(item.codigo);
        mProdutosEntrada->field("apagar").setValue("Apagar");
        mProdutosEntrada->post();
    }
}

void TfrmImportarNotaFiscalEntrada::btnSalvarClick() {
    if (!NFimportada)
        return;
    if (!Dialogs::Question("Deseja dar entrada no estoque dos produtos listados acima?"))
        return;
    // The invoice's items carry no product, batch or expiry of ours: the entries are the stock
    // keeper's to make.
    Dialogs::Message("Nada foi lançado no estoque: registre os lotes em Entrada de produtos.");
    accept();
}
