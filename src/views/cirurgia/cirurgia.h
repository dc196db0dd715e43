#pragma once

#include <QDateTime>
#include <QString>

// What the surgery centre's windows share.

// The surgical rooms, in the order every room box lists them.
inline constexpr const char* SalasCirurgicas[] = {"Sala 1", "Sala 2", "ARCO"};

// The reference to one surgery that an opener hands to a window working on it (the room sheet
// from the day's list of the main window).
struct TCirurgia {
    qint32 id = 0;  // cirurgias.id
    QDateTime data; // cirurgias.horario
    QString paciente;
    QString cirurgia;     // the surgery type's description
    QString profissional; // the responsible doctor's username
    QString telefone;     // the patient's phone; empty when the opener has none
};
