#pragma once

#include <QByteArray>

// Each writes the rows of one reply into its local table inside the running copy's transaction
// (TTransacaoLocal), with one prepared insert bound per row; nothing else is deleted. A member
// that is missing or null leaves its column null. A reply that is not rows with integer ids, or
// a row the table refuses (a procedure without faturar_guia), throws std::runtime_error and the
// copy is rolled back. Each gives the number of rows written.
qsizetype Copiar_PlanoDeSaude_ParaLocal(const QByteArray& resposta);
qsizetype Copiar_PlanoDeSaude_Tabelas_ParaLocal(const QByteArray& resposta);
qsizetype Copiar_PlanoDeSaude_Procedimentos_ParaLocal(const QByteArray& resposta);
