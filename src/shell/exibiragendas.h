#pragma once

#include <QStringList>

// What the board shows at one grid position: the agenda and its lists of slot times. The
// booking dialog and the agenda-hours editor read it by position.
struct TExibirAgendas {
    int posicao = 0;                 // configured display position of the agenda shown here
    qint64 agendaId = 0;             // the agenda shown here
    int totalRows = 0;               // rows before same-time rows are joined
    QStringList horariosTodos;       // every regular and extra slot, "hh:mm:ss", sorted
    QStringList horariosFechados;    // closed free slots, "hh:mm"
    QStringList horariosDisponiveis; // not filled by the board
    QStringList horariosOcupados;    // booked times, "Horario extra" left out, "hh:mm:ss"
    QStringList horariosExtras;      // the day's extra times, "hh:mm:ss", sorted
};
