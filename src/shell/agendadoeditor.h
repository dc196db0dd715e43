#pragma once

#include "shell/exibiragendas.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TMemoryTable;

// An agenda the agenda-hours editor offers: one shown on the board, with the time lists of the
// board position it is shown at.
struct TAgendaDoEditor {
    qint64 id = 0;
    QString profissionalNome;
    QStringList horariosTodos;    // every regular and extra slot, "hh:mm:ss"
    QStringList horariosExtras;   // the day's extra slots, "hh:mm:ss"
    QStringList horariosFechados; // the closed free slots, "hh:mm"
};

// The agendas the editor offers, in the board's order: the shown agendas (mAgendas) by display
// position, those without one first, from exibirPrimeiraAgenda on, at most four. Each carries
// the lists of its own board position; they are empty when the last build did not reach it.
QVector<TAgendaDoEditor> AgendasDoEditor(const TMemoryTable& mAgendas,
                                         const QVector<TExibirAgendas>& exibirAgendas,
                                         int exibirPrimeiraAgenda);
