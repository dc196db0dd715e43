#include "views/cirurgia/materialdacirurgia.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/cirurgia/dadosdacirurgia.h"
#include "views/estoque/produto.h"
#include "views/estoque/produtoestoque.h"

#include <QJsonArray>

#include <cmath>

namespace {

// What the materials' lists hold and read of each material's product.
const QStringList DoProdutoDoMaterial{"forma_farmaceutica", "conteudo"};

// Quantities and contents are stored with two decimals; four keep any typed one exact.
qint64 EmDezMilesimos(double valor) {
    return std::llround(valor * 10000);
}

} // namespace

int CalcularQuantidadeParaBaixa(double quantidade, double conteudo) {
    const qint64 q = EmDezMilesimos(quantidade);
    const qint64 c = EmDezMilesimos(conteudo);
    if (q <= 0 || c <= 0)
        return 0;
    return int((q + c - 1) / c);
}

QString EstoqueDescricao(qint64 estoque, const QString& formaFarmaceutica) {
    if (estoque < 1)
        return QStringLiteral("Em falta");
    return QString::number(estoque) + ' ' + formaFarmaceutica;
}

TAdicaoDeMaterial CalcularAdicao(double conteudo, qint64 precoMedioCents, qint64 estoque,
                                 double inteiros, double fracao) {
    TAdicaoDeMaterial adicao;
    adicao.fracionado = fracao > 0;
    adicao.quantidade = adicao.fracionado ? fracao : conteudo * inteiros;
    adicao.custoNaCirurgiaCents =
        std::llround(double(precoMedioCents) * adicao.quantidade / conteudo);
    adicao.precoCustoCents = estoque != 0 ? precoMedioCents : 0;
    adicao.pacotesParaBaixa = CalcularQuantidadeParaBaixa(adicao.quantidade, conteudo);
    return adicao;
}

QByteArray CorpoDoMaterial(const TNovoMaterial& m) {
    auto corpo = JsonObjectWriter::Spaced();
    corpo.integer("produto_id", m.produtoId)
        .text("descricao", m.descricao)
        .integer("cirurgia_id", m.cirurgiaId);
    if (m.lote.id > 0)
        corpo.integer("produto_estoque_id", m.lote.id).text("lote", m.lote.lote);
    corpo.text("conteudo_apresentacao", m.conteudoApresentacao)
        .trimmedText("numero_serie", m.numeroSerie)
        .amount("quantidade", m.quantidade)
        .amountCents("preco_custo", m.precoCustoCents);
    if (m.custoNaCirurgiaCents)
        corpo.amountCents("custo_na_cirurgia", *m.custoNaCirurgiaCents);
    if (m.lote.id > 0 && m.lote.validade.isValid())
        corpo.date("data_validade", m.lote.validade);
    return corpo.text("incluido_pacote", "false").text("produto_pago", "false").toJson();
}

TMemoryTable* NovaTabelaDeLotesDoMaterial(QObject* parent) {
    TMemoryTable* lotes = NovaTabelaDeLotesComProduto(parent);
    // A batch has no bar code of its own: the exit a material takes from it goes with this
    // field's empty text.
    lotes->addField("codigo_barras", TFieldType::Text);
    return lotes;
}

bool Get_ProdutoEstoque(TMemoryTable* lotes, qint64 produtoId,
                        const std::function<void(const QJsonObject&)>& filler) {
    const RestResponse r =
        Ler("produtos_estoque?select=*,produtos(*)&produto_id=eq." + QString::number(produtoId));
    if (GetRestError("get", r.status, QString::fromUtf8(r.body)))
        return false;
    lotes->emptyTable();
    lotes->appendJson(r.body, filler);
    lotes->sortOnFields(QStringList{"produto_descricao"});
    lotes->first();
    return true;
}

const TTabelaGravada& TabelaDeMateriais() {
    using K = TTipoDeColuna;
    static const TTabelaGravada tabela{
        .tabela = "cirurgia_produtos",
        .este = "Este material",
        .colunas = {
            {.membro = "cirurgia_id", .rotulo = "Cirurgia", .tipo = K::Inteiro},
            {.membro = "produto_id", .rotulo = "Produto", .tipo = K::Inteiro},
            {.membro = "descricao", .rotulo = "Descrição"},
            {.membro = "conteudo_apresentacao", .rotulo = "Apresentação"},
            {.membro = "quantidade", .rotulo = "Quantidade", .tipo = K::Quantidade},
            {.membro = "numero_serie", .rotulo = "Número de série"},
            {.membro = "lote", .rotulo = "Lote"},
            {.membro = "data_fabricacao", .rotulo = "Data de fabricação", .tipo = K::Data},
            {.membro = "data_validade", .rotulo = "Data de validade", .tipo = K::Data},
            {.membro = "preco_custo", .rotulo = "Preço de custo", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "custo_na_cirurgia",
             .rotulo = "Custo na cirurgia",
             .tipo = K::Dinheiro,
             .minimo = 0},
            {.membro = "quantidade_gasta", .rotulo = "Quantidade gasta", .tipo = K::Quantidade},
            {.membro = "valor_por_unidade",
             .rotulo = "Valor por unidade",
             .tipo = K::Dinheiro,
             .minimo = 0},
            {.membro = "valor_venda", .rotulo = "Valor de venda", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "incluido_pacote", .rotulo = "Incluído no pacote", .tipo = K::Marca},
            {.membro = "produto_pago", .rotulo = "Pago", .tipo = K::Marca}}};
    return tabela;
}

namespace {

const bool tabelaDeMateriaisRegistrada = RegistrarTabela(&TabelaDeMateriais);

} // namespace

TMemoryTable* NovaTabelaDeMateriais(QObject* parent, const QStringList& acoes) {
    using T = TFieldType;
    TMemoryTable* t = NovaTabela(TabelaDeMateriais(), parent);
    for (const QString& membro : DoProdutoDoMaterial)
        t->addField("produtos_" + membro, TipoDoCampo(TabelaDeProdutos().coluna(membro)->tipo),
                    "produtos." + membro);
    CamposDaCirurgiaEmbutida(t);
    // Set by LerSaidaDoMaterial: the exit may come as a list, which no member path reads.
    for (const char* campo :
         {"produtos_saida_id", "produtos_saida_cirurgia_produto_id", "produtos_saida_versao"})
        t->addField(campo, T::Integer);
    for (const QString& acao : acoes)
        t->addField(acao, T::Text);
    return t;
}

TMemoryTable* NovaTabelaDeMateriaisRastreados(QObject* parent) {
    TMemoryTable* t = NovaTabela(TabelaDeMateriais(), parent);
    t->addField("data_cirurgia", TFieldType::Date, "cirurgias.horario");
    t->addField("paciente_nome", TFieldType::Text, "cirurgias.paciente_nome");
    t->addField("username", TFieldType::Text);
    t->addField("tipo_de_saida", TFieldType::Text);
    t->setObjectName("mCirurgiaProdutos");
    return t;
}

QString ProdutoDoMaterialEmbutido() {
    return "produtos(" + TabelaDeProdutos().selecao(DoProdutoDoMaterial) + ")";
}

void LerSaidaDoMaterial(TMemoryTable& materiais, const QJsonObject& material) {
    const QJsonValue saidas = material.value("produtos_saida");
    const QJsonArray lista = saidas.isArray()    ? saidas.toArray()
                             : saidas.isObject() ? QJsonArray{saidas}
                                                 : QJsonArray{};
    for (const QJsonValue& saida : lista) {
        materiais.field("produtos_saida_id").setValue(JsonInt(saida, "id"));
        materiais.field("produtos_saida_cirurgia_produto_id")
            .setValue(JsonInt(saida, "cirurgia_produto_id"));
        materiais.field("produtos_saida_versao").setValue(JsonInt(saida, "versao"));
    }
}

TGravacao InserirMaterial(const TNovoMaterial& material) {
    return InserirLinha(TabelaDeMateriais(), CorpoDoMaterial(material));
}

QByteArray CorpoDaEdicaoDoMaterial(const TEdicaoDoMaterial& e) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    if (e.quantidade)
        corpo.amount("quantidade", *e.quantidade);
    if (e.incluidoPacote)
        corpo.boolean("incluido_pacote", *e.incluidoPacote);
    if (e.numeroSerie)
        corpo.trimmedText("numero_serie", *e.numeroSerie);
    if (e.custoNaCirurgiaCents)
        corpo.amountCents("custo_na_cirurgia", *e.custoNaCirurgiaCents);
    if (e.lote)
        corpo.trimmedText("lote", *e.lote);
    if (e.dataValidade)
        corpo.date("data_validade", *e.dataValidade);
    if (e.produtoEstoqueId)
        corpo.integer("produto_estoque_id", *e.produtoEstoqueId);
    return corpo.toJson();
}

TGravacao GravarMaterial(const TMemoryTable& t, const TEdicaoDoMaterial& edicao) {
    return GravarLinha(TabelaDeMateriais(), LinhaCarregada(t, TabelaDeMateriais()),
                       CorpoDaEdicaoDoMaterial(edicao));
}

TGravacao ApagarMaterialDaLista(const TMemoryTable& t) {
    return ApagarLinha(TabelaDeMateriais(), LinhaCarregada(t, TabelaDeMateriais()));
}

TGravacao GravarMaterialNoRepasse(const TMemoryTable& t) {
    return GravarComMarcas(
        TabelaDeMateriais(), LinhaCarregada(t, TabelaDeMateriais()),
        MarcasDaLinha(t, {{"produto_pago",
                           JsonObjectWriter::Spaced().boolean("produto_pago", false).toJson()}}),
        [&t](const QStringList& marcas) {
            JsonObjectWriter corpo = JsonObjectWriter::Spaced();
            corpo.amount("quantidade_gasta", t.field("quantidade_gasta").asFloat())
                .amountCents("valor_venda", t.field("valor_venda").asCents());
            if (marcas.contains("produto_pago"))
                corpo.boolean("produto_pago", true);
            return corpo.boolean("incluido_pacote", t.field("incluido_pacote").asBoolean())
                .toJson();
        });
}
