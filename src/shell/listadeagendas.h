#pragma once

#include <QString>

// The ticked agendas' ids ("3,5,8,11") as a PostgREST list. At start-up they are written as
// they are: "(3,5,8,11)"; after a click on the filter they go through EncodeUrl, so the commas
// travel as %2C, and no ticked agenda gives an empty text.
QString ListaDeAgendasInicial(const QString& ids);
QString ListaDeAgendasDoFiltro(const QString& ids);
