#pragma once

#include <QString>

// The procedures of one price table in the local file, the table named by its id as text ("" for
// the procedures of no table), inside the running TTransacaoLocal.

// The md5 of their ids in order joined by ",", as the back end's summary gives it.
QString IdsDosProcedimentosLocais(const QString& tabela);

// Deletes them and recounts the table.
void ApagarProcedimentosDaTabela(const QString& tabela);

// Replaces them with the back end's, read whole by the id, and recounts the table. False when
// the read was refused (GetRestError has said so with `texto`).
bool CopiarProcedimentosDaTabela(const QString& tabela, const QString& texto);
