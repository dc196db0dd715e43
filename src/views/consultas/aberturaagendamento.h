#pragma once

#include <QDate>
#include <QStringList>
#include <QTime>

// What the board hands the booking dialog when a slot or a booking is double-clicked.
struct TAberturaAgendamento {
    QStringList horariosTodos;    // every slot of the agenda's day
    QStringList horariosOcupados; // its booked times
    QStringList horariosFechados; // its free times closed by the agenda's hours, "hh:mm"
    QTime horario;                // the clicked row's time
    int agendamentoId = 0;        // 0 books the slot, a positive id opens that appointment
    qint64 agendaId = 0;
    QString userID;       // the agenda's professional
    QString profissional; // and the name shown beside the date
    QDate data;
};
