#pragma once

#include "core/copiarpaginas.h"

// Bring the local price tables and procedures up to date with the back end, rows it no longer
// has removed, each table in one transaction. Results and failures as the full copies
// (getcopiarplanosdesaude.h).

// The price tables whole, ordered by id, in pages until a short one: a clinic's fit in the
// first, and a table created, renamed or deleted on the back end a moment before is as the back
// end has it afterwards.
bool Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal();

// The procedures, by price table: one request gives the back end's count and newest updated_at
// of each table's procedures, and only the tables whose figures differ from the file's are
// asked for. Of such a table, first the procedures changed since its newest local updated_at
// (that second included); when the figures still differ (rows deleted or moved away, or written
// with an older time), its procedures whole. Tables the back end no longer lists lose their
// local procedures. An empty local table gets the full copy. With nothing changed, the one
// request is all.
bool Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso = {});
