#include "views/estoque/produtosaida.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

const TTabelaGravada& TabelaDeSaidas() {
    static const TTabelaGravada tabela{
        .tabela = "produtos_saida",
        .este = "Esta saída",
        .genero = TGenero::Feminino,
        .colunas = {{.membro = "tipo_de_saida", .rotulo = "Tipo de saída"},
                    {.membro = "preco_venda",
                     .rotulo = "Preço de saída",
                     .tipo = TTipoDeColuna::Dinheiro,
                     .minimo = 0},
                    {.membro = "quantidade", .rotulo = "Qdade", .tipo = TTipoDeColuna::Quantidade},
                    {.membro = "lote", .rotulo = "Lote"}}};
    return tabela;
}

TGravacao InserirSaida(const QByteArray& corpo) {
    return InserirLinha(TabelaDeSaidas(), corpo);
}

TGravacao GravarSaidaDaLista(const TMemoryTable& m) {
    return GravarLinha(TabelaDeSaidas(), LinhaCarregada(m, TabelaDeSaidas()),
                       JsonObjectWriter::Spaced()
                           .text("tipo_de_saida", m.field("tipo_de_saida").asString())
                           .amountCents("preco_venda", m.field("preco_venda").asCents())
                           .toJson());
}

TGravacao ApagarSaidaDaLista(const TMemoryTable& m) {
    return ApagarLinha(TabelaDeSaidas(), LinhaCarregada(m, TabelaDeSaidas()));
}
