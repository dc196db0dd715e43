#pragma once

#include "core/getatualizarplanosdesaude.h"
#include "core/gravacao.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

class TMemoryTable;

// The priced procedures of a price table: the bodies the health-plan window sends for them, the
// search of the base catalogue, and the local copy of a saved procedure.

// A procedure as a grid row holds it (an empty number is 0).
struct TProcedimentoDaTabela {
    bool ativo = true;
    QString descricao;
    QString codigoTuss;
    double custo = 0;
    double fator = 0;
    qint64 numeroAuxiliares = 0;
    qint64 ordem = 0; // 0: none
    QString porteAnestesico;
    double quantidade = 0;
    QString tipoProcedimento;
    double valor = 0;
    double co = 0;
    QString porte;
    bool faturarGuia = true;
    double repasseFixo = 0;
};

// {"ativo": "true","descricao": "…",…}: the fifteen members a saved row sends. `ordem` 0 and
// `fator` or `co` of 0 go as null, which the table keeps for "none".
QByteArray CorpoDoProcedimento(const TProcedimentoDaTabela& procedimento);

// A procedure added to a price table from the panel's boxes.
struct TNovoProcedimento {
    qint64 tabelaId = 0;
    QString descricao;
    QString codigoTuss;
    double fator = 0;
    qint64 numeroAuxiliares = 0;
    qint64 ordem = 0;
    QString porteAnestesico;
    qint64 quantidade = 0;
    QString tipoProcedimento; // left out when empty
    double valor = 0;
    qint64 co = 0;
    QString porte;
};

// {"plano_de_saude_tabela_id": 12,"ativo": "true",…}: in use and billed by guide from the start.
QByteArray CorpoDoNovoProcedimento(const TNovoProcedimento& procedimento);

// The base catalogue of procedures, which the panel's search reads: never written.
const TTabelaGravada& TabelaDoCatalogo();

// The catalogue search for what the user typed: its first two words (a third and later are
// ignored), each found anywhere in a description, letter case aside.
QString BuscaDeProcedimentos(const QString& texto);

// Every request to `plano_de_saude_procedimentos`: the health-plan window adds procedures to a
// price table and changes them, each change naming the version its list read from the local copy.
const TTabelaGravada& TabelaDosProcedimentosDaTabela();
TGravacao InserirProcedimentoDaTabela(const TNovoProcedimento& procedimento);
// The current row of the procedures grid, as the user left it.
TGravacao GravarProcedimentoDaTabela(const TMemoryTable& procedimentos);

// Writes the saved procedure of a reply's rows (the first) into the local copy. The procedures
// changed on the back end since the newest local one come first, so that the saved row's time
// never hides another station's change from a later update; then the row is replaced in one
// transaction. Gives what changed in the copy, the saved row among it. Throws
// std::runtime_error when the file or the back end refuses; the copy then keeps what it had.
TProcedimentosMudados Atualizar_PlanosDeSaude_Procedimentos_Local(const QJsonArray& linhas);
