#pragma once

#include <QDate>
#include <QStringList>
#include <QTime>

#include <functional>

class QWidget;

// What the board hands the booking dialog when a slot or a booking is double-clicked.
struct TAberturaAgendamento {
    QStringList horariosTodos;    // every slot of the agenda's day
    QStringList horariosOcupados; // its booked times
    QTime horario;                // the clicked row's time
    int agendamentoId = 0;        // 0 books the slot, a positive id opens that appointment
    qint64 agendaId = 0;
    QString userID; // the agenda's professional
    QDate data;
};

// Creates the booking dialog owned by `owner`, fills it with the arguments and shows it
// modally; returns once it is closed. The dialog installs itself here; while none is
// installed a double click opens nothing (the board is reloaded all the same).
using TAbrirMarcarConsulta = std::function<void(QWidget* owner, const TAberturaAgendamento&)>;
void SetAbrirMarcarConsulta(TAbrirMarcarConsulta abrir);
void AbrirMarcarConsulta(QWidget* owner, const TAberturaAgendamento& abertura);
