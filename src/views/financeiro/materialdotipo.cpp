#include "views/financeiro/materialdotipo.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"
#include "views/estoque/produto.h"

const TTabelaGravada& TabelaDeMateriaisDoTipo() {
    static const TTabelaGravada tabela{
        .tabela = "tipo_cirurgia_produtos",
        .este = "Este material",
        .colunas = {
            {.membro = "quantidade", .rotulo = "Quantidade", .tipo = TTipoDeColuna::Quantidade}}};
    return tabela;
}

namespace {

const bool tabelaDeMateriaisDoTipoRegistrada = RegistrarTabela(&TabelaDeMateriaisDoTipo);

} // namespace

namespace {

// What the list holds and reads of each material's product.
const QStringList DoProduto{"descricao", "conteudo", "conteudo_apresentacao"};

} // namespace

TMemoryTable* NovaTabelaDeMateriaisDoTipo(QObject* parent) {
    TMemoryTable* t = NovaTabela(TabelaDeMateriaisDoTipo(), parent);
    for (const QString& membro : DoProduto)
        t->addField("produto_" + membro, TipoDoCampo(TabelaDeProdutos().coluna(membro)->tipo),
                    "produtos." + membro);
    return t;
}

QString SelecaoDosMateriaisDoTipo() {
    return "*,produtos(" + TabelaDeProdutos().selecao(DoProduto) + ")";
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
