#include "core/copiarplanodesaude.h"

#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "platform/jsonreader.h"

#include <QJsonObject>
#include <QMetaType>
#include <cmath>
#include <functional>

namespace {

QVariant nulo(QMetaType::Type type) {
    return QVariant(QMetaType(type));
}

QVariant texto(const QJsonObject& linha, const QString& membro) {
    return JsonHas(linha, membro) ? QVariant(JsonText(linha, membro)) : nulo(QMetaType::QString);
}

QVariant inteiro(const QJsonObject& linha, const QString& membro) {
    return JsonHas(linha, membro) ? QVariant(JsonInt(linha, membro)) : nulo(QMetaType::LongLong);
}

QVariant booleano(const QJsonObject& linha, const QString& membro) {
    return JsonHas(linha, membro) ? QVariant(JsonBool(linha, membro)) : nulo(QMetaType::Bool);
}

// Amounts go in as fixed-point values with four decimals.
QVariant montante(const QJsonObject& linha, const QString& membro) {
    if (!JsonHas(linha, membro))
        return nulo(QMetaType::Double);
    return std::round(JsonText(linha, membro).toDouble() * 10000.0) / 10000.0;
}

void inserirLinhas(const QByteArray& resposta, const QString& insert,
                   const std::function<QVariantMap(const QJsonObject&)>& valores) {
    const QJsonArray linhas = LinhasDaResposta(resposta);
    QSqlQuery statement = TTransacaoLocal::preparar(insert);
    for (const QJsonValue linha : linhas)
        TTransacaoLocal::executar(statement, valores(linha.toObject()));
}

} // namespace

void Copiar_PlanoDeSaude_ParaLocal(const QByteArray& resposta) {
    inserirLinhas(resposta,
                  "insert into plano_de_saude (id, nome,ativo,registro_ans,cep,endereco, telefone, "
                  "nome_contato,updated_at,created_at  ) values ( :id, :nome,:ativo,:registro_ans,"
                  ":cep,:endereco, :telefone, :nome_contato, :updated_at, :created_at)",
                  [](const QJsonObject& linha) {
                      QVariantMap valores;
                      for (const char* membro :
                           {"id", "nome", "registro_ans", "cep", "endereco", "telefone",
                            "nome_contato", "updated_at", "created_at"})
                          valores.insert(membro, texto(linha, membro));
                      valores.insert("ativo", booleano(linha, "ativo"));
                      return valores;
                  });
}

void Copiar_PlanoDeSaude_Tabelas_ParaLocal(const QByteArray& resposta) {
    inserirLinhas(resposta,
                  "insert into plano_de_saude_tabelas (id, plano_de_saude_id,descricao, "
                  "created_at, updated_at, data_inicio, ativo ) values ( :id, :plano_de_saude_id, "
                  ":descricao, :created_at, :updated_at, :data_inicio, :ativo)",
                  [](const QJsonObject& linha) {
                      return QVariantMap{
                          {"id", inteiro(linha, "id")},
                          {"plano_de_saude_id", inteiro(linha, "plano_de_saude_id")},
                          {"descricao", texto(linha, "descricao")},
                          {"created_at", texto(linha, "created_at")},
                          {"updated_at", texto(linha, "updated_at")},
                          {"data_inicio", nulo(QMetaType::QString)},
                          {"ativo", booleano(linha, "ativo")},
                      };
                  });
}

void Copiar_PlanoDeSaude_Procedimentos_ParaLocal(const QByteArray& resposta) {
    inserirLinhas(
        resposta,
        "insert into plano_de_saude_procedimentos (id, plano_de_saude_tabela_id, "
        "numero_auxiliares,ordem, created_at, updated_at, descricao, codigo_tuss,porte_anestesico,"
        "tipo_procedimento,porte, custo, fator, quantidade,valor,co, ativo,faturar_guia, "
        "repasse_fixo ) values ( :id, :plano_de_saude_tabela_id, :numero_auxiliares,:ordem,"
        ":created_at,:updated_at, :descricao, :codigo_tuss,:porte_anestesico,:tipo_procedimento,"
        ":porte, :custo, :fator, :quantidade,:valor,:co, :ativo,:faturar_guia, :repasse_fixo) ",
        [](const QJsonObject& linha) {
            QVariantMap valores;
            for (const char* membro :
                 {"id", "plano_de_saude_tabela_id", "numero_auxiliares", "ordem", "created_at",
                  "updated_at", "descricao", "codigo_tuss", "porte_anestesico", "tipo_procedimento",
                  "porte", "co"})
                valores.insert(membro, texto(linha, membro));
            for (const char* membro : {"custo", "fator", "quantidade", "valor", "repasse_fixo"})
                valores.insert(membro, montante(linha, membro));
            for (const char* membro : {"ativo", "faturar_guia"})
                valores.insert(membro, booleano(linha, membro));
            return valores;
        });
}
