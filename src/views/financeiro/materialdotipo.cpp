#include "views/financeiro/materialdotipo.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

const TTabelaGravada& TabelaDeMateriaisDoTipo() {
    static const TTabelaGravada tabela{
        .tabela = "tipo_cirurgia_produtos",
        .este = "Este material",
        .colunas = {
            {.membro = "quantidade", .rotulo = "Quantidade", .tipo = TTipoDeColuna::Quantidade}}};
    return tabela;
}

TMemoryTable* NovaTabelaDeMateriaisDoTipo(QObject* parent) {
    TMemoryTable* t = NovaTabela(TabelaDeMateriaisDoTipo(), parent);
    t->addField("produto_descricao", TFieldType::Text, "produtos.descricao");
    t->addField("produto_conteudo", TFieldType::Float, "produtos.conteudo");
    t->addField("produto_conteudo_apresentacao", TFieldType::Text,
                "produtos.conteudo_apresentacao");
    return t;
}

TGravacao InserirMaterialDoTipo(qint64 produtoId, qint64 tipoId, double quantidade) {
    return InserirLinha(TabelaDeMateriaisDoTipo(),
                        JsonObjectWriter::Spaced()
                            .integer("produto_id", produtoId)
                            .text("tipo_cirurgia_taxas_id", QString::number(tipoId))
                            .amount("quantidade", quantidade)
                            .toJson());
}

TGravacao GravarMaterialDoTipoDaLista(const TMemoryTable& m) {
    return GravarLinha(
        TabelaDeMateriaisDoTipo(), LinhaCarregada(m, TabelaDeMateriaisDoTipo()),
        JsonObjectWriter::Spaced().amount("quantidade", m.field("quantidade").asFloat()).toJson());
}

TGravacao ApagarMaterialDoTipoDaLista(const TMemoryTable& m) {
    return ApagarLinha(TabelaDeMateriaisDoTipo(), LinhaCarregada(m, TabelaDeMateriaisDoTipo()));
}
