/*
 * Builds the JSON bodies for health plans and their price tables, describes both back-end tables
 * with their columns and labels, and reads and updates the local price-table file. Each insert or
 * save pairs a table description with a body and hands both to InserirLinha or GravarLinha. The
 * two descriptions are function-local statics, built on first use and shared by every later
 * request. Each is also passed to RegistrarTabela from a namespace-scope initializer, so
 * registration happens during static initialization, before main. Local reads turn rows into
 * reply-shaped JSON, and local updates run inside a TTransacaoLocal that is committed with
 * concluir only at the end.
 */
#include "views/financeiro/planodesaude.h"

#include "core/transacaolocal.h"
#include "platform/dialogs.h"
#include "platform/jsonreader.h"
#include "platform/jsonwriter.h"
#include "platform/memtable/memorytable.h"

#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <exception>

namespace {

// The result goes through text(), so "ativo" is sent as the string "true" or "false", the same
// form as the literal CorpoDaNovaTabela writes.
QString Ativo(bool ativo) {
    return ativo ? "true" : "false";
}

// The TTransacaoLocal lives until the return, so the query is run and fully read inside it. Any
// std::exception thrown here reaches LinhasDoBancoLocal, which catches it.
QJsonArray Ler(const QString& sql, const QVariantMap& valores) {
    TTransacaoLocal leitura;
    QSqlQuery consulta = TTransacaoLocal::selecionar(sql, valores);
    // The column names once: a record per row would build every column's description again.
    const QSqlRecord colunas = consulta.record();
    QStringList nomes;
    for (int c = 0; c < colunas.count(); ++c)
        nomes << colunas.fieldName(c);
    QJsonArray linhas;
    while (consulta.next()) {
        QJsonObject linha;
        // Columns are read by position, matching the names taken from the record above.
        for (int c = 0; c < nomes.size(); ++c) {
            const QVariant valor = consulta.value(c);
            // A SQL NULL becomes an explicit JSON null, whatever the column's type, so readers can
            // tell it apart from a value.
            linha.insert(nomes[c], valor.isNull() ? QJsonValue() : QJsonValue::fromVariant(valor));
        }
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

// For reply rows [{"id":3},{"id":7}] this gives 7. For an empty reply it gives 0, so a caller
// cannot tell "no row" from an id of 0.
qint64 PegarPlanoDeSaudeIdDaResposta(const QJsonArray& linhas) {
    return linhas.isEmpty() ? 0 : JsonInt(linhas.last(), "id");
}

QJsonArray LinhasDoBancoLocal(const QString& sql, const QVariantMap& valores) {
    try {
        return Ler(sql, valores);
    } catch (const std::exception& erro) {
        // The message is shown and an empty array returned, so the caller sees the same result as
        // a query that matched nothing.
        Dialogs::Error(QString::fromUtf8(erro.what()));
        return {};
    }
}

const TTabelaGravada& TabelaDosPlanosDeSaude() {
    static const TTabelaGravada tabela{
        .tabela = "plano_de_saude",
        .este = "Este plano de saúde",
        .colunas = {{.membro = "nome", .rotulo = "Plano de saúde", .tipo = TTipoDeColuna::Nome},
                    {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca},
                    {.membro = "registro_ans", .rotulo = "Registro ANS"},
                    {.membro = "cep", .rotulo = "CEP"},
                    {.membro = "endereco", .rotulo = "Endereço"},
                    {.membro = "nome_contato", .rotulo = "Nome do contato"},
                    {.membro = "telefone", .rotulo = "Telefone"}}};
    return tabela;
}

namespace {

// The bool exists only so that RegistrarTabela runs when the program loads.
const bool tabelaDosPlanosDeSaudeRegistrada = RegistrarTabela(&TabelaDosPlanosDeSaude);

} // namespace

const TTabelaGravada& TabelaDasTabelasDosPlanos() {
    static const TTabelaGravada tabela{
        .tabela = "plano_de_saude_tabelas",
        .este = "Esta tabela",
        .genero = TGenero::Feminino,
        .colunas = {{.membro = "descricao", .rotulo = "Nome da tabela"},
                    {.membro = "ativo", .rotulo = "Ativo", .tipo = TTipoDeColuna::Marca},
                    {.membro = "data_inicio", .rotulo = "Início", .tipo = TTipoDeColuna::Data}}};
    return tabela;
}

namespace {

const bool tabelaDasTabelasDosPlanosRegistrada = RegistrarTabela(&TabelaDasTabelasDosPlanos);

} // namespace

TGravacao InserirPlanoDeSaude(const TPlanoDeSaude& plano) {
    return InserirLinha(TabelaDosPlanosDeSaude(), CorpoDoPlanoDeSaude(plano));
}

TGravacao GravarPlanoDeSaude(const TLinhaCarregada& carregado, const TPlanoDeSaude& plano) {
    return GravarLinha(TabelaDosPlanosDeSaude(), carregado, CorpoDoPlanoDeSaude(plano));
}

TGravacao InserirTabelaDoPlano(qint64 planoDeSaudeId, const QString& descricao,
                               const QDate& dataInicio) {
    return InserirLinha(TabelaDasTabelasDosPlanos(),
                        CorpoDaNovaTabela(planoDeSaudeId, descricao, dataInicio));
}

TGravacao GravarTabelaDoPlano(const TMemoryTable& tabelas) {
    // Both the loaded-row details and the body's fields come from the grid's current row, so the
    // grid must be positioned on the row being saved.
    return GravarLinha(
        TabelaDasTabelasDosPlanos(), LinhaCarregada(tabelas, TabelaDasTabelasDosPlanos()),
        CorpoDaTabela(tabelas.field("ativo").asBoolean(), tabelas.field("descricao").asString()));
}

void AtualizarTabelaLocal(const QJsonArray& linhas) {
    // All updates share one transaction. If executar throws partway, concluir is skipped.
    TTransacaoLocal transacao;
    for (const QJsonValue linha : linhas) {
        const QJsonObject tabela = linha.toObject();
        // The id is read with toInteger, while the other members go through toVariant and keep the
        // JSON type the reply gave them.
        TTransacaoLocal::executar(
            "update plano_de_saude_tabelas set descricao = :descricao, ativo = :ativo, "
            "versao = :versao where id = :id",
            {{"id", tabela.value("id").toInteger()},
             {"descricao", tabela.value("descricao").toVariant()},
             {"ativo", tabela.value("ativo").toVariant()},
             {"versao", tabela.value("versao").toVariant()}});
    }
    transacao.concluir();
}

QString AvisoDeCopiaLocal(const QString& erro) {
    return "Salvo no servidor, mas a cópia local não foi atualizada: " + erro +
           ". Use Configurações > Atualizar banco de dados local.";
}
