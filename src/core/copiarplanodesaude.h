#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>

// Each writes the rows of one reply into its local table inside the running copy's transaction
// (TTransacaoLocal), with one prepared insert bound per row; nothing else is deleted. A member
// that is missing or null leaves its column null. A reply that is not rows with integer ids, or
// a row the table refuses (a procedure without faturar_guia), throws std::runtime_error and the
// copy is rolled back. Each gives the number of rows written.
qsizetype Copiar_PlanoDeSaude_ParaLocal(const QByteArray& resposta);
qsizetype Copiar_PlanoDeSaude_Tabelas_ParaLocal(const QByteArray& resposta);
qsizetype Copiar_PlanoDeSaude_Procedimentos_ParaLocal(const QByteArray& resposta);
// The last in two halves, for a copy that reads its pages on other threads: the reply read (no
// connection touched, any thread; a reply that is not rows with integer ids throws here), giving
// the step that writes its rows as above.
std::function<void()> Ler_PlanoDeSaude_Procedimentos(const QByteArray& resposta);

// The file keeps how many procedures each price table has (plano_de_saude_procedimentos_contagem),
// so that an update compares its figures with the back end's without counting every row; whoever
// writes procedures recounts the tables it touched, inside the same transaction. A price table
// is named by its id as text, "" for the procedures of no table.
void RecontarProcedimentos(const QStringList& tabelas);
void RecontarTodosOsProcedimentos();
// The price table each procedure of a reply (by id) is in now; "" for no table, none for a
// procedure the file lacks.
QStringList TabelasDosProcedimentos(const QByteArray& resposta);
// Replaces the procedures of a reply by id (one may come back under another table) and recounts
// the tables they left and joined. Gives the number of rows written.
qsizetype SubstituirProcedimentos(const QByteArray& resposta);
