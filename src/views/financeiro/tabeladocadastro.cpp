#include "views/financeiro/tabeladocadastro.h"

#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

namespace {

void EscreverMembro(JsonObjectWriter& corpo, const TMembroDoCadastro& m, const QVariant& valor) {
    switch (m.tipo) {
    case TFieldType::Float:
        corpo.amount(m.membro, valor.toDouble());
        break;
    case TFieldType::Money:
        corpo.amountCents(m.membro, valor.toLongLong());
        break;
    case TFieldType::Boolean:
        corpo.boolean(m.membro, valor.toBool());
        break;
    default:
        corpo.trimmedText(m.membro, valor.toString());
    }
}

// Money travels between the boxes and the bodies in cents, so a fee never drifts.
QVariant ValorDoCampo(const TMembroDoCadastro& m, const TField& campo) {
    switch (m.tipo) {
    case TFieldType::Float:
        return campo.asFloat();
    case TFieldType::Money:
        return campo.asCents();
    case TFieldType::Boolean:
        return campo.asBoolean();
    default:
        return campo.asString();
    }
}

// A register's names are required; its rates are percentages or money.
TTipoDeColuna TipoDaColuna(const TMembroDoCadastro& m) {
    switch (m.tipo) {
    case TFieldType::Money:
        return TTipoDeColuna::Dinheiro;
    case TFieldType::Float:
        return m.membro.endsWith("_percentual") ? TTipoDeColuna::Percentual : TTipoDeColuna::Numero;
    case TFieldType::Boolean:
        return TTipoDeColuna::Marca;
    default:
        return m.membro == "descricao" ? TTipoDeColuna::Nome : TTipoDeColuna::Texto;
    }
}

} // namespace

QByteArray CorpoDaInclusao(const TDescritorCadastro& descritor, const QVariantMap& valores) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    for (const TMembroDoCadastro& m : descritor.membros)
        if (m.controle)
            EscreverMembro(corpo, m, valores.value(m.membro));
    return corpo.toJson();
}

QByteArray CorpoDaAlteracao(const TDescritorCadastro& descritor, const QVariantMap& valores,
                            bool ativo) {
    JsonObjectWriter corpo = JsonObjectWriter::Spaced();
    for (const TMembroDoCadastro& m : descritor.membros)
        EscreverMembro(corpo, m, valores.value(m.membro));
    corpo.text("ativo", ativo ? "true" : "false");
    return corpo.toJson();
}

TTabelaGravada TabelaDoCadastro(const TDescritorCadastro& descritor) {
    TTabelaGravada tabela{.tabela = descritor.tabela,
                          .este = descritor.este,
                          .genero = descritor.feminino ? TGenero::Feminino : TGenero::Masculino};
    for (const TMembroDoCadastro& m : descritor.membros) {
        TColunaGravada coluna{
            .membro = m.membro, .rotulo = m.tituloDaColuna, .tipo = TipoDaColuna(m)};
        // A register's numbers are rates and fees: the back end refuses a negative one.
        if (m.tipo == TFieldType::Money || m.tipo == TFieldType::Float)
            coluna.minimo = 0;
        tabela.colunas.append(coluna);
    }
    tabela.colunas.append({.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca});
    return tabela;
}

TMemoryTable* NovaTabelaDoCadastro(const TDescritorCadastro& descritor, QObject* parent) {
    TMemoryTable* tabela = NovaTabela(TabelaDoCadastro(descritor), parent);
    TField& descricao = tabela->field("descricao");
    TRegraDeEntrada regra = *descricao.entryRule();
    regra.mensagem = descritor.descricaoVazia;
    descricao.setEntryRule(regra);
    return tabela;
}

TGravacao InserirNoCadastro(const TDescritorCadastro& descritor, const QVariantMap& valores) {
    return InserirLinha(TabelaDoCadastro(descritor), CorpoDaInclusao(descritor, valores));
}

TGravacao GravarNoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas) {
    QVariantMap valores;
    for (const TMembroDoCadastro& m : descritor.membros)
        valores.insert(m.membro, ValorDoCampo(m, linhas.field(m.membro)));
    const TTabelaGravada tabela = TabelaDoCadastro(descritor);
    return GravarLinha(tabela, LinhaCarregada(linhas, tabela),
                       CorpoDaAlteracao(descritor, valores, linhas.field("ativo").asBoolean()));
}

TGravacao ApagarDoCadastro(const TDescritorCadastro& descritor, const TMemoryTable& linhas) {
    const TTabelaGravada tabela = TabelaDoCadastro(descritor);
    return ApagarLinha(tabela, LinhaCarregada(linhas, tabela));
}
