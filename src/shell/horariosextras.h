#pragma once

#include "core/gravacao.h"

#include <QByteArray>

// Every request to `agendas_horarios_extras`, the hours an agenda opens on one day beyond its
// weekly ones: the agenda-hours editor adds them, and nothing changes them. The board reads them
// with its agendas.

const TTabelaGravada& TabelaDeHorariosExtras();
// The rows of `corpo` (an array, as the editor writes them), added together.
TGravacao InserirHorariosExtras(const QByteArray& corpo);
