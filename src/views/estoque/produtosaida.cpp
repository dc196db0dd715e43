#include "views/estoque/produtosaida.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <cmath>
#include <utility>

const TTabelaGravada& TabelaDeSaidas() {
    using K = TTipoDeColuna;
    static const TTabelaGravada tabela{
        .tabela = "produtos_saida",
        .este = "Esta saída",
        .genero = TGenero::Feminino,
        .colunas = {
            {.membro = "tipo_de_saida", .rotulo = "Tipo de saída"},
            {.membro = "preco_venda",
             .rotulo = "Preço de saída",
             .tipo = K::Dinheiro,
             .minimo = 0,
             .podeNulo = true},
            {.membro = "quantidade", .rotulo = "Qdade", .tipo = K::Quantidade},
            {.membro = "lote", .rotulo = "Lote"},
            {.membro = "produto_id", .rotulo = "Produto", .tipo = K::Inteiro},
            {.membro = "data", .rotulo = "Data", .tipo = K::Data},
            {.membro = "descricao", .rotulo = "Descrição"},
            {.membro = "produto_estoque_id", .rotulo = "Lote no estoque", .tipo = K::Inteiro},
            {.membro = "preco_custo", .rotulo = "Preço de custo", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "data_validade",
             .rotulo = "Data de validade",
             .tipo = K::Data,
             .podeNulo = true},
            {.membro = "codigo_barras", .rotulo = "Código de barras"},
            {.membro = "cirurgia_id", .rotulo = "Cirurgia", .tipo = K::Inteiro, .podeNulo = true},
            {.membro = "cirurgia_produto_id",
             .rotulo = "Material da cirurgia",
             .tipo = K::Inteiro,
             .podeNulo = true}}};
    return tabela;
}

namespace {

const bool tabelaDeSaidasRegistrada = RegistrarTabela(&TabelaDeSaidas);

} // namespace

TMemoryTable* NovaTabelaDeSaidasRastreadas(QObject* parent) {
    TMemoryTable* saidas =
        NovaTabela(TabelaDeSaidas(),
                   {"descricao", "data_validade", "lote", "quantidade", "tipo_de_saida"}, parent);
    saidas->addField("data_saida", TFieldType::Date, "data");
    saidas->addField("conteudo_apresentacao", TFieldType::Text, "produtos.conteudo_apresentacao");
    // An exit counts whole packages: its quantity prints with their form.
    saidas->addField("forma_farmaceutica", TFieldType::Text, "produtos.forma_farmaceutica");
    saidas->addField("paciente_nome", TFieldType::Text, "cirurgias.paciente_nome");
    saidas->setObjectName("mProdutosSaida");
    return saidas;
}

TMemoryTable* NovaTabelaDeSaidas(QObject* parent) {
    TMemoryTable* saidas = NovaTabela(TabelaDeSaidas(), parent);
    // The product of each exit, embedded in the list's read; then the action cells' texts, which
    // the list's pages fill as they load.
    const std::pair<const char*, TFieldType> doProduto[] = {
        {"descricao", TFieldType::Text},    {"forma_farmaceutica", TFieldType::Text},
        {"conteudo", TFieldType::Float},    {"conteudo_apresentacao", TFieldType::Text},
        {"tipo_produto", TFieldType::Text},
    };
    for (const auto& [membro, tipo] : doProduto)
        saidas->addField(QString("produto_") + membro, tipo, QString("produtos.") + membro);
    saidas->addField("salvar", TFieldType::Text);
    saidas->addField("apagar", TFieldType::Text);
    saidas->setObjectName("mProdutosSaida");
    return saidas;
}

QByteArray CorpoDaSaida(const TNovaSaida& s) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    if (s.cirurgiaId > 0)
        return corpo.integer("produto_id", s.produtoId)
            .integer("cirurgia_id", s.cirurgiaId)
            .integer("cirurgia_produto_id", s.cirurgiaProdutoId)
            .date("data", s.data)
            .text("descricao", s.descricao)
            .text("lote", s.lote.lote)
            .integer("produto_estoque_id", s.lote.id)
            .integer("quantidade", std::llround(s.quantidade))
            .amountCents("preco_custo", s.precoCustoCents)
            .date("data_validade", s.lote.validade)
            .text("tipo_de_saida", "Uso em cirurgia")
            .text("codigo_barras", s.codigoBarras)
            .toJson();
    corpo.integer("produto_id", s.produtoId)
        .date("data", s.data)
        .text("descricao", s.descricao)
        .text("lote", s.lote.lote)
        .integer("produto_estoque_id", s.lote.id)
        .amount("quantidade", s.quantidade)
        .amountCents("preco_custo", s.precoCustoCents)
        .text("tipo_de_saida", s.tipoDeSaida)
        .amountCents("preco_venda", s.precoVendaCents);
    if (s.lote.validade.isValid())
        corpo.date("data_validade", s.lote.validade);
    return corpo.text("codigo_barras", s.codigoBarras).toJson();
}

TGravacao InserirSaida(const TNovaSaida& saida) {
    return InserirLinha(TabelaDeSaidas(), CorpoDaSaida(saida));
}

TGravacao GravarSaidaDaLista(const TMemoryTable& m) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    corpo.text("tipo_de_saida", m.field("tipo_de_saida").asString());
    // An emptied price is no price, as a surgery's exit has none: never a price of 0.
    if (m.field("preco_venda").isNull())
        corpo.null("preco_venda");
    else
        corpo.amountCents("preco_venda", m.field("preco_venda").asCents());
    return GravarLinha(TabelaDeSaidas(), LinhaCarregada(m, TabelaDeSaidas()), corpo.toJson());
}

TGravacao ApagarSaidaDaLista(const TMemoryTable& m) {
    return ApagarLinha(TabelaDeSaidas(), LinhaCarregada(m, TabelaDeSaidas()));
}

TGravacao CancelarSaidaDoMaterial(qint64 saidaId, qint64 versao) {
    return ApagarLinha(TabelaDeSaidas(), {saidaId, versao, {}});
}
