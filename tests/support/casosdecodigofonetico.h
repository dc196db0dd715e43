#pragma once

// The phonetic codes that the client and the back end must both give: adds the columns "word"
// and "code" and one row a case to the current data table. A test adds its own rows after.
void CasosDeCodigoFonetico();
