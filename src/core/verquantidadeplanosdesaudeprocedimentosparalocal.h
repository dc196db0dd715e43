#pragma once

// The number of procedures on the back end, from its count view. 0 when the request failed
// (reported through GetRestError) or the reply holds no count; *ok then tells the two apart
// from an empty table.
int VerQuantidadePlanosDeSaude_Procedimentos_ParaLocal(bool* ok = nullptr);
