#include "views/financeiro/planodesaude.h"

#include "core/linhasdaresposta.h"
#include "core/transacaolocal.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <exception>

namespace {

QString Ativo(bool ativo) {
    return ativo ? "true" : "false";
}

QJsonArray Ler(const QString& sql, const QVariantMap& valores) {
    TTransacaoLocal leitura;
    QSqlQuery consulta = TTransacaoLocal::selecionar(sql, valores);
    QJsonArray linhas;
    while (consulta.next()) {
        const QSqlRecord registro = consulta.record();
        QJsonObject linha;
        for (int c = 0; c < registro.count(); ++c)
            linha.insert(registro.fieldName(c), registro.isNull(c)
                                                    ? QJsonValue()
                                                    : QJsonValue::fromVariant(registro.value(c)));
        linhas.append(linha);
    }
    return linhas;
}

} // namespace

QByteArray CorpoDoPlanoDeSaude(const TPlanoDeSaude& plano) {
    return JsonObjectWriter::SpacedOpen()
        .trimmedText("nome", plano.nome)
        .text("ativo", Ativo(plano.ativo))
        .trimmedText("registro_ans", plano.registroAns)
        .trimmedText("cep", plano.cep)
        .trimmedText("endereco", plano.endereco)
        .trimmedText("telefone", plano.telefone)
        .trimmedText("nome_contato", plano.nomeContato)
        .toJson();
}

QByteArray CorpoDaNovaTabela(qint64 planoDeSaudeId, const QString& descricao,
                             const QDate& dataInicio) {
    return JsonObjectWriter::SpacedOpen()
        .integer("plano_de_saude_id", planoDeSaudeId)
        .trimmedText("descricao", descricao)
        .text("ativo", "true")
        .date("data_inicio", dataInicio)
        .toJson();
}

QByteArray CorpoDaTabela(bool ativo, const QString& descricao) {
    return JsonObjectWriter::BlankAfterColon()
        .text("ativo", Ativo(ativo))
        .trimmedText("descricao", descricao)
        .toJson();
}

qint64 PegarPlanoDeSaudeIdDaResposta(const QByteArray& resposta) {
    const QJsonArray linhas = JsonParseArray(resposta);
    return linhas.isEmpty() ? 0 : JsonInt(linhas.last(), "id");
}

QJsonArray LinhasDoBancoLocal(const QString& sql, const QVariantMap& valores) {
    try {
        return Ler(sql, valores);
    } catch (const std::exception& erro) {
        Dialogs::Error(QString::fromUtf8(erro.what()));
        return {};
    }
}

void AtualizarTabelaLocal(const QByteArray& resposta) {
    const QJsonArray linhas = LinhasDaResposta(resposta);
    TTransacaoLocal transacao;
    for (const QJsonValue linha : linhas) {
        const QJsonObject tabela = linha.toObject();
        TTransacaoLocal::executar(
            "update plano_de_saude_tabelas set descricao = :descricao, ativo = :ativo "
            "where id = :id",
            {{"id", tabela.value("id").toInteger()},
             {"descricao", tabela.value("descricao").toVariant()},
             {"ativo", tabela.value("ativo").toVariant()}});
    }
    transacao.concluir();
}

QString AvisoDeCopiaLocal(const QString& erro) {
    return "Salvo no servidor, mas a cópia local não foi atualizada: " + erro +
           ". Use Configurações > Atualizar banco de dados local.";
}
