#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QString>
#include <QVariantMap>

class TMemoryTable;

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

// The plan's id in a save's reply rows: the last row's, so a new plan's key; 0 when there is no
// row.
qint64 PegarPlanoDeSaudeIdDaResposta(const QJsonArray& linhas);

// The rows of a query on the local price-table file as reply rows, each column a member, so
// that in-memory tables load them as they load the back end's. Values travel bound, never in
// the SQL. A query the file refuses is reported to the user and gives no rows.
QJsonArray LinhasDoBancoLocal(const QString& sql, const QVariantMap& valores = {});

// Every request to `plano_de_saude` and `plano_de_saude_tabelas`: the health-plan window adds
// plans and price tables and changes them, each change naming the version its list read from the
// local copy.
const TTabelaGravada& TabelaDosPlanosDeSaude();
const TTabelaGravada& TabelaDasTabelasDosPlanos();
TGravacao InserirPlanoDeSaude(const TPlanoDeSaude& plano);
TGravacao GravarPlanoDeSaude(const TLinhaCarregada& carregado, const TPlanoDeSaude& plano);
TGravacao InserirTabelaDoPlano(qint64 planoDeSaudeId, const QString& descricao,
                               const QDate& dataInicio);
// The current row of the price-table grid: its name and state.
TGravacao GravarTabelaDoPlano(const TMemoryTable& tabelas);

// Updates the local row of a price table from the rows of its save's reply, in one transaction.
// Throws std::runtime_error when the file refuses it; the row then stays as it was.
void AtualizarTabelaLocal(const QJsonArray& linhas);

// What the user reads when the back end took a change and the local copy could not follow.
QString AvisoDeCopiaLocal(const QString& erro);
