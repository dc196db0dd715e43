#pragma once

#include "core/copiarpaginas.h"

// Bring the local price tables and procedures up to date with the rows changed on the back end
// since the newest local updated_at (to the second, that second included): the changed rows
// replace the local rows of the same id, the others stay. A table whose newest updated_at is
// missing or not "yyyy-mm-ddThh:mm:ss" (an empty table, say) gets the full copy instead.
// Results and failures as the full copies (getcopiarplanosdesaude.h).

// One page (the first 500 changed price tables): a clinic's tables fit in it.
bool Get_Atualizar_PlanosDeSaude_Tabelas_ParaLocal();
// As many pages of 500, ordered by id, as the full copy would ask for.
bool Get_Atualizar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso = {});
