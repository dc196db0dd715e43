#include "views/estoque/produtoestoque.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/estoque/produto.h"

TMemoryTable* NovaTabelaDeLotesComProduto(QObject* owner) {
    TMemoryTable* lotes = NovaTabela(TabelaDeLotes(), owner);
    // The product's members as its declaration types them, under the names the stock windows
    // have always given them.
    const TTabelaGravada& produtos = TabelaDeProdutos();
    const std::pair<const char*, const char*> doProduto[] = {
        {"produto_descricao", "descricao"},
        {"produto_quantidade_minima", "qdade_minima"},
        {"produto_forma_farmaceutica", "forma_farmaceutica"},
        {"produto_conteudo", "conteudo"},
        {"produto_conteudo_apresentacao", "conteudo_apresentacao"},
        {"produto_ativo", "ativo"},
        {"produto_tipo_produto", "tipo_produto"},
    };
    for (const auto& [campo, membro] : doProduto)
        lotes->addField(campo, TipoDoCampo(produtos.coluna(membro)->tipo),
                        QString("produtos.") + membro);
    lotes->setObjectName("mProdutosEstoque");
    return lotes;
}

TMemoryTable* NovaTabelaDeLotes(QObject* owner) {
    TMemoryTable* lotes = NovaTabelaDeLotesComProduto(owner);
    // The balances' "Salvar" cell, which their list fills as it loads.
    lotes->addField("salvar", TFieldType::Text);
    return lotes;
}

namespace {

// What a product search holds and reads of each product, and of each of its batches.
const QStringList DoProdutoPorLote{"descricao", "forma_farmaceutica", "conteudo",
                                   "conteudo_apresentacao"};
const QStringList DoLoteDoProduto{"lote", "estoque", "preco_medio", "data_validade"};

} // namespace

TMemoryTable* NovaListaDeProdutosPorLote(QObject* owner) {
    TMemoryTable* t = NovaTabela(TabelaDeProdutos(), DoProdutoPorLote, owner);
    t->addField("produtos_estoque_id", TFieldType::Integer);
    for (const QString& membro : DoLoteDoProduto)
        t->addField("produtos_estoque_" + membro,
                    TipoDoCampo(TabelaDeLotes().coluna(membro)->tipo));
    // A batch has no bar code of its own: the field stays empty.
    t->addField("produtos_estoque_codigo_barras", TFieldType::Text);
    return t;
}

QString SelecaoDosProdutosPorLote() {
    return TabelaDeProdutos().selecao(DoProdutoPorLote) + ",produtos_estoque(" +
           TabelaDeLotes().selecao(DoLoteDoProduto) + ")";
}

const TTabelaGravada& TabelaDeLotes() {
    using K = TTipoDeColuna;
    static const TTabelaGravada tabela{
        .tabela = "produtos_estoque",
        .este = "Este lote",
        .colunas = {
            {.membro = "produto_id", .rotulo = "Produto", .tipo = K::Inteiro},
            {.membro = "lote", .rotulo = "Lote"},
            // The exits may take a balance below zero; a typed one never is.
            {.membro = "estoque", .rotulo = "Estoque", .tipo = K::Inteiro, .minimo = 0},
            {.membro = "preco_medio", .rotulo = "Preço médio", .tipo = K::Dinheiro, .minimo = 0},
            {.membro = "data_validade",
             .rotulo = "Data de validade",
             .tipo = K::Data,
             .podeNulo = true}}};
    return tabela;
}

namespace {

const bool tabelaDeLotesRegistrada = RegistrarTabela(&TabelaDeLotes);

} // namespace

TGravacao GravarLoteDaLista(const TMemoryTable& m) {
    return GravarLinha(TabelaDeLotes(), LinhaCarregada(m, TabelaDeLotes()),
                       JsonObjectWriter::Spaced()
                           .trimmedText("lote", m.field("lote").asString())
                           .amountCents("preco_medio", m.field("preco_medio").asCents())
                           .integer("estoque", m.field("estoque").asInteger())
                           .toJson());
}
