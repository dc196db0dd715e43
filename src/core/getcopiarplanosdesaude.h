#pragma once

#include "core/copiarpaginas.h"
#include "core/leitura.h"

// Full copies of the health-plan tables into the local file: each table's rows are replaced by
// the back end's in one transaction. False when a request was refused (GetRestError has told
// the user); the table then keeps the rows it had. A failed statement or an unusable reply
// throws std::runtime_error, a back end out of reach TransportError, and the table keeps its
// rows then too.
bool Get_Copiar_PlanosDeSaude_ParaLocal();
bool Get_Copiar_PlanosDeSaude_Tabelas_ParaLocal();
// The plans and their price tables in one request, each plan with its tables embedded, both
// local tables replaced in one transaction: what a start asks of them, so that no price table
// ever names a plan the file lacks.
bool Get_Copiar_PlanosDeSaude_ComTabelas_ParaLocal();
// The same, as a read that goes with others (LerJuntas); false when refused.
TLeituraJunta LeituraDosPlanosDeSaude_ComTabelas();
// The procedures in pages of 500 by the id until the last (copiarpaginas.h), then each price
// table whose ids differ from the back end's summary again: a colleague's change while the pages
// came leaves the file's procedures the back end's all the same. A refused summary or table
// leaves the pages' copy, every procedure that stood through it.
bool Get_Copiar_PlanosDeSaude_Procedimentos_ParaLocal(const TProgressoDaCopia& progresso = {});
