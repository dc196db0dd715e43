#include "views/estoque/produtosaida.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

const TTabelaGravada& TabelaDeSaidas() {
    static const TTabelaGravada tabela{"produtos_saida",
                                       "Esta saída",
                                       true,
                                       "versao",
                                       false,
                                       {{"tipo_de_saida", "Tipo de saída"},
                                        {"preco_venda", "Preço de saída", TFieldType::Money},
                                        {"quantidade", "Qdade", TFieldType::Float},
                                        {"lote", "Lote"}}};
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
