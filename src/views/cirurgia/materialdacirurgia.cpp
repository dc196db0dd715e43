#include "views/cirurgia/materialdacirurgia.h"

#include "core/getresterror.h"
#include "core/leitura.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <cmath>

namespace {

// Quantities and contents are stored with two decimals; four keep any typed one exact.
qint64 EmDezMilesimos(double valor) {
    return std::llround(valor * 10000);
}

// The surgery area keeps its own word for the stock exits it makes and cancels: it may not reach
// into the stock area's record files.
const TTabelaGravada& TabelaDeSaidas() {
    static const TTabelaGravada saidas{
        .tabela = "produtos_saida", .este = "Esta saída", .genero = TGenero::Feminino};
    return saidas;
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

QByteArray CorpoDaSaida(const TSaidaDoMaterial& s) {
    return JsonObjectWriter::Spaced()
        .integer("produto_id", s.produtoId)
        .integer("cirurgia_id", s.cirurgiaId)
        .integer("cirurgia_produto_id", s.cirurgiaProdutoId)
        .date("data", s.data)
        .text("descricao", s.descricao)
        .text("lote", s.lote.lote)
        .integer("produto_estoque_id", s.lote.id)
        .integer("quantidade", s.quantidade)
        .amountCents("preco_custo", s.precoCustoCents)
        .date("data_validade", s.lote.validade)
        .text("tipo_de_saida", "Uso em cirurgia")
        .text("codigo_barras", s.codigoBarras)
        .toJson();
}

TMemoryTable* NovaTabelaDeLotesDoMaterial(QObject* parent) {
    return new TMemoryTable(
        {{"id", TFieldType::Integer},
         {"lote", TFieldType::Text},
         {"codigo_barras", TFieldType::Text},
         {"data_validade", TFieldType::Date},
         {"estoque", TFieldType::Integer},
         {"preco_medio", TFieldType::Money},
         {"produto_id", TFieldType::Integer, "produtos.id"},
         {"produto_descricao", TFieldType::Text, "produtos.descricao"},
         {"produto_forma_farmaceutica", TFieldType::Text, "produtos.forma_farmaceutica"},
         {"produto_conteudo_apresentacao", TFieldType::Text, "produtos.conteudo_apresentacao"},
         {"produto_tipo_produto", TFieldType::Text, "produtos.tipo_produto"},
         {"produto_conteudo", TFieldType::Float, "produtos.conteudo"},
         {"produto_ativo", TFieldType::Boolean, "produtos.ativo"}},
        parent);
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
    static const TTabelaGravada tabela{
        .tabela = "cirurgia_produtos",
        .este = "Este material",
        .colunas = {
            {.membro = "quantidade", .rotulo = "Quantidade", .tipo = TTipoDeColuna::Quantidade},
            {.membro = "numero_serie", .rotulo = "Número de série"},
            {.membro = "lote", .rotulo = "Lote"},
            {.membro = "data_validade", .rotulo = "Data de validade", .tipo = TTipoDeColuna::Data},
            {.membro = "custo_na_cirurgia",
             .rotulo = "Custo na cirurgia",
             .tipo = TTipoDeColuna::Dinheiro,
             .minimo = 0},
            {.membro = "quantidade_gasta",
             .rotulo = "Quantidade gasta",
             .tipo = TTipoDeColuna::Quantidade},
            {.membro = "valor_venda",
             .rotulo = "Valor de venda",
             .tipo = TTipoDeColuna::Dinheiro,
             .minimo = 0},
            {.membro = "incluido_pacote",
             .rotulo = "Incluído no pacote",
             .tipo = TTipoDeColuna::Marca},
            {.membro = "produto_pago", .rotulo = "Pago", .tipo = TTipoDeColuna::Marca}}};
    return tabela;
}

TGravacao InserirMaterial(const TNovoMaterial& material) {
    return InserirLinha(TabelaDeMateriais(), CorpoDoMaterial(material));
}

TGravacao GravarMaterial(const TMemoryTable& t, const QByteArray& corpo) {
    return GravarLinha(TabelaDeMateriais(), LinhaCarregada(t, TabelaDeMateriais()), corpo);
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

TGravacao InserirSaidaDoMaterial(const TSaidaDoMaterial& saida) {
    return InserirLinha(TabelaDeSaidas(), CorpoDaSaida(saida));
}

TGravacao CancelarSaidaDoMaterial(qint64 saidaId, qint64 versao) {
    return ApagarLinha(TabelaDeSaidas(), {saidaId, versao, {}});
}
