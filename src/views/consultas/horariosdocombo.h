#pragma once

#include <QStringList>
#include <QTime>

// The times the booking dialog offers ("hh:mm", sorted, each once): the agenda's slots of the
// day ("hh:mm:ss") that are neither booked nor closed by the agenda's hours ("hh:mm"), plus the
// clicked time, which is the booking's own or a free (or closed) one. A first "00:00" is dropped
// unless it is the clicked time: a booking at midnight must keep its own time, or saving it would
// move it.
QStringList HorariosDoCombo(const QStringList& horariosTodos, const QStringList& horariosOcupados,
                            const QTime& horario, const QStringList& horariosFechados = {});
