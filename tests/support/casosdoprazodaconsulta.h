#pragma once

// The instants around a record's deadline (noon of the day after its consultation, clinic time)
// that the record window and the back end's prazo_da_consulta must judge alike: adds the columns
// "data" (QDate), "agora" (QDateTime) and "aberto" (bool: still editable) and one row a case to
// the current data table.
void CasosDoPrazoDaConsulta();
