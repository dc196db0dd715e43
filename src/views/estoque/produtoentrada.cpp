#include "views/estoque/produtoentrada.h"

#include "platform/memtable/memorytable.h"

TMemoryTable* NovaTabelaDeEntradas(QObject* owner, const char* nome) {
    // The bar code and the package price are never read from a reply: "-" names no member.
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
         {"preco_conteudo", TFieldType::Money, "-"},
         {"apagar", TFieldType::Text}},
        owner);
    tabela->setObjectName(nome);
    return tabela;
}
