#include "views/estoque/produto.h"

#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QSet>

const QStringList& items_apresentacao() {
    static const QStringList itens{"ampola(s)", "bisnaga(s)", "bola(s)",       "bolsa(s)",
                                   "caixa(s)",  "cm(s)",      "comprimido(s)", "frasco(s)",
                                   "gota(s)",   "mg",         "mcg",           "ml",
                                   "metro(s)",  "par",        "unidade(s)"};
    return itens;
}

const QStringList& items_tipo_produto() {
    static const QStringList itens{"Material", "Medicamento"};
    return itens;
}

QByteArray CorpoDaInclusaoDoProduto(const TNovoProduto& p) {
    return JsonObjectWriter::Spaced()
        .trimmedText("descricao", p.descricao)
        .trimmedText("codigo_barras", p.codigo_barras)
        .text("forma_farmaceutica", p.forma_farmaceutica)
        .amount("conteudo", p.conteudo)
        .text("conteudo_apresentacao", p.conteudo_apresentacao)
        .integer("qdade_minima", p.qdade_minima)
        .integer("aviso_vencimento", p.aviso_vencimento)
        .text("tipo_produto", p.tipo_produto)
        .toJson();
}

QByteArray CorpoDaAlteracaoDoProduto(const TMemoryTable& m) {
    const auto texto = [&](const char* nome) { return m.field(nome).asString(); };
    const auto logico = [&](const char* nome) {
        return QString(m.field(nome).asBoolean() ? "true" : "false");
    };
    return JsonObjectWriter::Spaced()
        .text("codigo_barras", texto("codigo_barras"))
        .text("forma_farmaceutica", texto("forma_farmaceutica"))
        .text("conteudo", QString::fromLatin1(FormatAmount(m.field("conteudo").asFloat())))
        .text("conteudo_apresentacao", texto("conteudo_apresentacao"))
        .integer("qdade_minima", m.field("qdade_minima").asInteger())
        .integer("aviso_vencimento", m.field("aviso_vencimento").asInteger())
        .text("ativo", logico("ativo"))
        .text("med_controlado", logico("med_controlado"))
        .text("observacoes", texto("observacoes"))
        .text("tipo_produto", texto("tipo_produto"))
        .toJson();
}

TMemoryTable* NovaTabelaDeProdutos(QObject* owner) {
    TMemoryTable* tabela = NovaTabela(TabelaDeProdutos(), owner);
    // The action cells' texts, which the pages fill as they load.
    tabela->addField("salvar", TFieldType::Text);
    tabela->addField("apagar", TFieldType::Text);
    tabela->setObjectName("mProdutos");
    return tabela;
}

TMemoryTable* NovaListaDeProdutos(QObject* owner) {
    auto* tabela = NovaTabela(TabelaDeProdutos(),
                              {"descricao", "codigo_barras", "tipo_produto", "forma_farmaceutica",
                               "conteudo", "conteudo_apresentacao"},
                              owner);
    tabela->setObjectName("mProdutos");
    return tabela;
}

QStringList CarregarListaDeProdutos(TMemoryTable* mProdutos, const QByteArray& Content) {
    mProdutos->emptyTable();
    QSet<QString> nomes;
    mProdutos->appendJson(
        Content, [&](const QJsonObject& linha) { nomes.insert(JsonText(linha, "descricao")); });
    mProdutos->sortOnFields(QStringList{"descricao"});
    QStringList lista(nomes.begin(), nomes.end());
    lista.sort();
    return lista;
}

const TTabelaGravada& TabelaDeProdutos() {
    using K = TTipoDeColuna;
    static const TTabelaGravada tabela{
        .tabela = "produtos",
        .este = "Este produto",
        .colunas = {
            {.membro = "descricao", .rotulo = "Descrição", .tipo = K::Nome},
            {.membro = "codigo_barras", .rotulo = "Código de barras"},
            {.membro = "forma_farmaceutica", .rotulo = "Forma farmacêutica"},
            {.membro = "conteudo", .rotulo = "Conteúdo", .tipo = K::Numero},
            {.membro = "conteudo_apresentacao", .rotulo = "Apresentação"},
            {.membro = "qdade_minima", .rotulo = "Qdade mínima", .tipo = K::Inteiro, .minimo = 0},
            {.membro = "aviso_vencimento",
             .rotulo = "Aviso de vencimento",
             .tipo = K::Inteiro,
             .minimo = 0},
            {.membro = "tipo_produto", .rotulo = "Tipo"},
            {.membro = "med_controlado", .rotulo = "Controlado", .tipo = K::Marca},
            {.membro = "ativo", .rotulo = "Ativo", .tipo = K::Marca},
            {.membro = "observacoes", .rotulo = "Observações"}}};
    return tabela;
}

namespace {

const bool tabelaDeProdutosRegistrada = RegistrarTabela(&TabelaDeProdutos);

} // namespace

TGravacao InserirProduto(const TNovoProduto& p) {
    return InserirLinha(TabelaDeProdutos(), CorpoDaInclusaoDoProduto(p));
}

TGravacao GravarProdutoDaLista(const TMemoryTable& m) {
    return GravarLinha(TabelaDeProdutos(), LinhaCarregada(m, TabelaDeProdutos()),
                       CorpoDaAlteracaoDoProduto(m));
}

TGravacao ApagarProdutoDaLista(const TMemoryTable& m) {
    return ApagarLinha(TabelaDeProdutos(), LinhaCarregada(m, TabelaDeProdutos()));
}
