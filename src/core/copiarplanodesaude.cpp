#include "core/copiarplanodesaude.h"

#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "platform/jsonreader.h"

#include <QJsonObject>
#include <QMetaType>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace {

QVariant nulo(QMetaType::Type type) {
    return QVariant(QMetaType(type));
}

bool ausente(const QJsonValue& v) {
    return v.isNull() || v.isUndefined();
}

// Whole numbers go in as integers: every column type of the file stores them as it stores the
// text JsonText gives them, and the database is spared turning that text back into a number
// (the ids and counts of a copy of many thousand rows).
QVariant texto(const QJsonValue& v) {
    if (ausente(v))
        return nulo(QMetaType::QString);
    if (const std::optional<qint64> inteiro = JsonWholeNumber(v))
        return *inteiro;
    return JsonText(v);
}

QVariant inteiro(const QJsonValue& v) {
    return ausente(v) ? nulo(QMetaType::LongLong) : QVariant(JsonText(v).toLongLong());
}

QVariant booleano(const QJsonValue& v) {
    if (ausente(v))
        return nulo(QMetaType::Bool);
    return v.isBool() ? v.toBool() : JsonText(v) == "true";
}

// Amounts go in as fixed-point values with four decimals.
QVariant montante(const QJsonValue& v) {
    if (ausente(v))
        return nulo(QMetaType::Double);
    const double valor = v.isDouble() ? v.toDouble() : JsonText(v).toDouble();
    return std::round(valor * 10000.0) / 10000.0;
}

enum class Tipo { Texto, Inteiro, Booleano, Montante };

// A column of an insert: the member it takes, named like its placeholder.
struct Coluna {
    QLatin1StringView membro;
    Tipo tipo;
};

QVariant valor(const QJsonValue& v, Tipo tipo) {
    switch (tipo) {
    case Tipo::Texto:
        return texto(v);
    case Tipo::Inteiro:
        return inteiro(v);
    case Tipo::Booleano:
        return booleano(v);
    case Tipo::Montante:
        return montante(v);
    }
    return nulo(QMetaType::QString);
}

using Colunas = std::initializer_list<Coluna>;

// The reply's rows read into the values of the columns, row after row. Touches no connection, so
// it may run on any thread.
QVariantList lerLinhas(const QByteArray& resposta, Colunas colunas) {
    const QJsonArray linhas = LinhasDaResposta(resposta);
    QVariantList valores;
    valores.reserve(linhas.size() * std::ssize(colunas));
    for (const QJsonValue linha : linhas) {
        const QJsonObject objeto = linha.toObject();
        for (const Coluna& coluna : colunas)
            valores << valor(objeto.value(coluna.membro), coluna.tipo);
    }
    return valores;
}

// Inserts rows read by lerLinhas with one statement prepared once, each column bound to the
// placeholder named after its member.
qsizetype gravarLinhas(const QString& insert, Colunas colunas, const QVariantList& valores) {
    QSqlQuery statement = TTransacaoLocal::preparar(insert);
    QStringList placeholders;
    for (const Coluna& coluna : colunas)
        placeholders << ':' + QString(coluna.membro);
    TTransacaoLocal::executarLinhas(statement, placeholders, valores);
    return valores.size() / std::ssize(colunas);
}

qsizetype inserirLinhas(const QByteArray& resposta, const QString& insert, Colunas colunas) {
    return gravarLinhas(insert, colunas, lerLinhas(resposta, colunas));
}

using T = Tipo;
using namespace Qt::StringLiterals;

} // namespace

qsizetype Copiar_PlanoDeSaude_ParaLocal(const QByteArray& resposta) {
    // Each member as text but ativo, a boolean.
    return inserirLinhas(
        resposta,
        "insert into plano_de_saude (id, nome,ativo,registro_ans,cep,endereco, telefone, "
        "nome_contato,updated_at,created_at, versao  ) values ( :id, :nome,:ativo,:registro_ans,"
        ":cep,:endereco, :telefone, :nome_contato, :updated_at, :created_at, :versao)",
        {{"id"_L1, T::Texto},
         {"nome"_L1, T::Texto},
         {"ativo"_L1, T::Booleano},
         {"registro_ans"_L1, T::Texto},
         {"cep"_L1, T::Texto},
         {"endereco"_L1, T::Texto},
         {"telefone"_L1, T::Texto},
         {"nome_contato"_L1, T::Texto},
         {"updated_at"_L1, T::Texto},
         {"created_at"_L1, T::Texto},
         {"versao"_L1, T::Inteiro}});
}

qsizetype Copiar_PlanoDeSaude_Tabelas_ParaLocal(const QByteArray& resposta) {
    return inserirLinhas(
        resposta,
        "insert into plano_de_saude_tabelas (id, plano_de_saude_id,descricao, "
        "created_at, updated_at, data_inicio, ativo, versao ) values ( :id, :plano_de_saude_id, "
        ":descricao, :created_at, :updated_at, :data_inicio, :ativo, :versao)",
        {{"id"_L1, T::Inteiro},
         {"plano_de_saude_id"_L1, T::Inteiro},
         {"descricao"_L1, T::Texto},
         {"created_at"_L1, T::Texto},
         {"updated_at"_L1, T::Texto},
         {"data_inicio"_L1, T::Texto},
         {"ativo"_L1, T::Booleano},
         {"versao"_L1, T::Inteiro}});
}

namespace {

const char InsertProcedimentos[] =
    "insert into plano_de_saude_procedimentos (id, plano_de_saude_tabela_id, "
    "numero_auxiliares,ordem, created_at, updated_at, descricao, codigo_tuss,porte_anestesico,"
    "tipo_procedimento,porte, custo, fator, quantidade,valor,co, ativo,faturar_guia, "
    "repasse_fixo, versao ) values ( :id, :plano_de_saude_tabela_id, :numero_auxiliares,:ordem,"
    ":created_at,:updated_at, :descricao, :codigo_tuss,:porte_anestesico,:tipo_procedimento,"
    ":porte, :custo, :fator, :quantidade,:valor,:co, :ativo,:faturar_guia, :repasse_fixo, "
    ":versao) ";

constexpr Colunas ColunasProcedimentos = {{"id"_L1, T::Texto},
                                          {"plano_de_saude_tabela_id"_L1, T::Texto},
                                          {"numero_auxiliares"_L1, T::Texto},
                                          {"ordem"_L1, T::Texto},
                                          {"created_at"_L1, T::Texto},
                                          {"updated_at"_L1, T::Texto},
                                          {"descricao"_L1, T::Texto},
                                          {"codigo_tuss"_L1, T::Texto},
                                          {"porte_anestesico"_L1, T::Texto},
                                          {"tipo_procedimento"_L1, T::Texto},
                                          {"porte"_L1, T::Texto},
                                          {"custo"_L1, T::Montante},
                                          {"fator"_L1, T::Montante},
                                          {"quantidade"_L1, T::Montante},
                                          {"valor"_L1, T::Montante},
                                          {"co"_L1, T::Texto},
                                          {"ativo"_L1, T::Booleano},
                                          {"faturar_guia"_L1, T::Booleano},
                                          {"repasse_fixo"_L1, T::Montante},
                                          {"versao"_L1, T::Inteiro}};

} // namespace

qsizetype Copiar_PlanoDeSaude_Procedimentos_ParaLocal(const QByteArray& resposta) {
    return inserirLinhas(resposta, InsertProcedimentos, ColunasProcedimentos);
}

std::function<void()> Ler_PlanoDeSaude_Procedimentos(const QByteArray& resposta) {
    return [valores = lerLinhas(resposta, ColunasProcedimentos)] {
        gravarLinhas(InsertProcedimentos, ColunasProcedimentos, valores);
    };
}

namespace {

QString chaveDaTabela(const QVariant& tabela) {
    return tabela.isNull() ? QString() : QString::number(tabela.toLongLong());
}

QVariant tabelaDaChave(const QString& chave) {
    return chave.isEmpty() ? nulo(QMetaType::LongLong) : QVariant(chave.toLongLong());
}

} // namespace

void RecontarProcedimentos(const QStringList& tabelas) {
    QStringList feitas;
    for (const QString& chave : tabelas) {
        if (feitas.contains(chave))
            continue;
        feitas << chave;
        const QVariantMap tabela{{"t", tabelaDaChave(chave)}};
        TTransacaoLocal::executar("delete from plano_de_saude_procedimentos_contagem "
                                  "where plano_de_saude_tabela_id is :t",
                                  tabela);
        TTransacaoLocal::executar("insert into plano_de_saude_procedimentos_contagem "
                                  "select :t, count(*) from plano_de_saude_procedimentos "
                                  "where plano_de_saude_tabela_id is :t having count(*) > 0",
                                  tabela);
    }
}

void RecontarTodosOsProcedimentos() {
    TTransacaoLocal::executar("delete from plano_de_saude_procedimentos_contagem");
    TTransacaoLocal::executar("insert into plano_de_saude_procedimentos_contagem "
                              "select plano_de_saude_tabela_id, count(*) "
                              "from plano_de_saude_procedimentos group by 1");
}

QStringList TabelasDosProcedimentos(const QByteArray& resposta) {
    QSqlQuery tabela = TTransacaoLocal::preparar(
        "select plano_de_saude_tabela_id from plano_de_saude_procedimentos "
        "where id = :id");
    QStringList tabelas;
    for (const QJsonValue linha : LinhasDaResposta(resposta)) {
        tabela.bindValue(":id", linha.toObject().value("id").toInteger());
        TTransacaoLocal::executar(tabela);
        if (tabela.next())
            tabelas << chaveDaTabela(tabela.value(0));
    }
    return tabelas;
}

qsizetype SubstituirProcedimentos(const QByteArray& resposta) {
    QStringList tabelas = TabelasDosProcedimentos(resposta);
    TTransacaoLocal::apagarIds("plano_de_saude_procedimentos", LinhasDaResposta(resposta));
    const qsizetype escritas = Copiar_PlanoDeSaude_Procedimentos_ParaLocal(resposta);
    tabelas << TabelasDosProcedimentos(resposta);
    RecontarProcedimentos(tabelas);
    return escritas;
}
