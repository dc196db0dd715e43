#include "views/estoque/produtoentrada.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/recordview.h"

TMemoryTable* NovaTabelaDeEntradas(QObject* owner, const char* nome) {
    // The bar code is never read from a reply: "-" names no member.
    auto* tabela = new TMemoryTable(
        {{"id", TFieldType::Integer},
         {"salvar", TFieldType::Text},
         {"produto_id", TFieldType::Integer},
         {"descricao", TFieldType::Text},
         {"lote", TFieldType::Text},
         {"quantidade", TFieldType::Integer},
         {"nf_numero", TFieldType::Text},
         {"nf_serie", TFieldType::Text},
         {"data_fabricacao", TFieldType::Date},
         {"data_validade", TFieldType::Date},
         {"codigo_barras", TFieldType::Text, "-"},
         {"data", TFieldType::Date},
         {"preco_compra", TFieldType::Money},
         {"conteudo", TFieldType::Float},
         {"conteudo_apresentacao", TFieldType::Text},
         {"forma_farmaceutica", TFieldType::Text},
         {"fabricante_razao_social", TFieldType::Text, "produtos_fabricantes.razao_social"},
         {"apagar", TFieldType::Text}},
        owner);
    // The price of one package, where the product has a content; empty otherwise.
    tabela->addCalculatedField("preco_conteudo", TFieldType::Money, [](const TRecordView& r) {
        const qint64 quantidade = r.asInteger("quantidade");
        if (r.asFloat("conteudo") <= 0 || quantidade <= 0)
            return QVariant();
        return QVariant(qRound64(double(r.asCents("preco_compra")) / double(quantidade)));
    });
    tabela->setObjectName(nome);
    return tabela;
}

const TTabelaGravada& TabelaDeEntradas() {
    // An entry is only added and deleted, never changed: it keeps no version.
    static const TTabelaGravada tabela{.tabela = "produtos_entrada",
                                       .este = "Esta entrada",
                                       .genero = TGenero::Feminino,
                                       .versao = TVersao::Nenhuma,
                                       .colunas = {{.membro = "quantidade",
                                                    .rotulo = "Quantidade",
                                                    .tipo = TTipoDeColuna::Inteiro,
                                                    .minimo = 1},
                                                   {.membro = "preco_compra",
                                                    .rotulo = "Preço de compra",
                                                    .tipo = TTipoDeColuna::Dinheiro,
                                                    .minimo = 0}}};
    return tabela;
}

namespace {

const bool tabelaDeEntradasRegistrada = RegistrarTabela(&TabelaDeEntradas);

} // namespace

QByteArray CorpoDaEntrada(const TNovaEntrada& e) {
    return JsonObjectWriter::Spaced()
        .integer("produto_id", e.produtoId)
        .integer("fabricante_id", e.fabricanteId)
        .date("data", e.data)
        .text("descricao", e.descricao)
        .trimmedText("lote", e.lote)
        .integer("quantidade", e.quantidade)
        .amountCents("preco_compra", e.precoCompraCents)
        .text("forma_farmaceutica", e.formaFarmaceutica)
        .amount("conteudo", e.conteudo)
        .text("conteudo_apresentacao", e.conteudoApresentacao)
        .trimmedText("nf_numero", e.nfNumero)
        .trimmedText("nf_serie", e.nfSerie)
        .date("data_fabricacao", e.dataFabricacao)
        .date("data_validade", e.dataValidade)
        .text("codigo_barras", e.codigoBarras)
        .toJson();
}

TGravacao InserirEntrada(const TNovaEntrada& entrada) {
    return InserirLinha(TabelaDeEntradas(), CorpoDaEntrada(entrada));
}

TGravacao ApagarEntrada(qint64 id) {
    return ApagarLinha(TabelaDeEntradas(), {id, {}, {}});
}
