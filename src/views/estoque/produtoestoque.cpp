#include "views/estoque/produtoestoque.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/estoque/produto.h"

TMemoryTable* NovaTabelaDeLotes(QObject* owner) {
    const auto doProduto = [](const char* campo, TFieldType tipo, const char* membro) {
        return TFieldDef{campo, tipo, QString("produtos.") + membro};
    };
    auto* tabela = new TMemoryTable(
        {{"id", TFieldType::Integer},
         {"lote", TFieldType::Text},
         {"estoque", TFieldType::Integer},
         {"preco_medio", TFieldType::Money},
         doProduto("produto_id", TFieldType::Integer, "id"),
         doProduto("produto_descricao", TFieldType::Text, "descricao"),
         doProduto("produto_quantidade_minima", TFieldType::Integer, "qdade_minima"),
         doProduto("produto_forma_farmaceutica", TFieldType::Text, "forma_farmaceutica"),
         doProduto("produto_conteudo", TFieldType::Float, "conteudo"),
         doProduto("produto_conteudo_apresentacao", TFieldType::Text, "conteudo_apresentacao"),
         doProduto("produto_ativo", TFieldType::Boolean, "ativo"),
         {"salvar", TFieldType::Text},
         doProduto("produto_tipo_produto", TFieldType::Text, "tipo_produto"),
         {"data_validade", TFieldType::Date},
         {"versao", TFieldType::Integer}},
        owner);
    tabela->setObjectName("mProdutosEstoque");
    return tabela;
}

TMemoryTable* NovaListaDeProdutosPorLote(QObject* owner) {
    TMemoryTable* t =
        NovaTabela(TabelaDeProdutos(),
                   {"descricao", "forma_farmaceutica", "conteudo_apresentacao", "conteudo"}, owner);
    t->addField("produtos_estoque_id", TFieldType::Integer);
    t->addField("produtos_estoque_lote", TFieldType::Text);
    t->addField("produtos_estoque_estoque", TFieldType::Integer);
    t->addField("produtos_estoque_preco_medio", TFieldType::Money);
    t->addField("produtos_estoque_codigo_barras", TFieldType::Text);
    t->addField("produtos_estoque_data_validade", TFieldType::Date);
    return t;
}

const TTabelaGravada& TabelaDeLotes() {
    static const TTabelaGravada tabela{
        .tabela = "produtos_estoque",
        .este = "Este lote",
        .colunas = {{.membro = "lote", .rotulo = "Lote"},
                    {.membro = "estoque", .rotulo = "Estoque", .tipo = TTipoDeColuna::Inteiro},
                    {.membro = "preco_medio",
                     .rotulo = "Preço médio",
                     .tipo = TTipoDeColuna::Dinheiro,
                     .minimo = 0}}};
    return tabela;
}

TGravacao GravarLoteDaLista(const TMemoryTable& m) {
    return GravarLinha(TabelaDeLotes(), LinhaCarregada(m, TabelaDeLotes()),
                       JsonObjectWriter::Spaced()
                           .trimmedText("lote", m.field("lote").asString())
                           .amountCents("preco_medio", m.field("preco_medio").asCents())
                           .integer("estoque", m.field("estoque").asInteger())
                           .toJson());
}
