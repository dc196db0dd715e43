#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QString>
#include <QVariantMap>

// The health plans and their price tables: the bodies the health-plan window sends and the
// reading of the local price-table file its lists come from.

// A plan as its form holds it.
struct TPlanoDeSaude {
    QString nome;
    bool ativo = true;
    QString registroAns;
    QString cep;
    QString endereco;
    QString telefone;
    QString nomeContato;
};

// { "nome" : "…","ativo" : "true",…}: the plan's members in the order the table has always
// received them, `ativo` as quoted text.
QByteArray CorpoDoPlanoDeSaude(const TPlanoDeSaude& plano);

// A new price table of a plan, in use from `dataInicio`.
QByteArray CorpoDaNovaTabela(qint64 planoDeSaudeId, const QString& descricao,
                             const QDate& dataInicio);

// A price table's name and state, as a grid row saves them.
QByteArray CorpoDaTabela(bool ativo, const QString& descricao);

// The plan's id in a save's reply: the last row's, so a new plan's key; 0 when the reply holds
// no row.
qint64 PegarPlanoDeSaudeIdDaResposta(const QByteArray& resposta);

// The rows of a query on the local price-table file as reply rows, each column a member, so
// that in-memory tables load them as they load the back end's. Values travel bound, never in
// the SQL. A query the file refuses is reported to the user and gives no rows.
QJsonArray LinhasDoBancoLocal(const QString& sql, const QVariantMap& valores = {});

// Updates the local row of a price table from the rows of its save's reply, in one transaction.
// Throws std::runtime_error when the file refuses it; the row then stays as it was.
void AtualizarTabelaLocal(const QByteArray& resposta);

// A save by id that changed no row: another station deleted it.
inline constexpr char ApagadoEmOutraEstacao[] =
    "Este registro foi apagado em outra estação; a lista foi lida novamente.";

// What the user reads when the back end took a change and the local copy could not follow.
QString AvisoDeCopiaLocal(const QString& erro);
