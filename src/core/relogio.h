#pragma once

#include <QDateTime>

// The program's idea of "now": the wall clock in the clinic's zone ("[Geral] fuso"), unless a
// test (or a benchmark) has set a moment. Locks, time stamps and "today" read it, so that they
// can be tested at a chosen instant. ResetRunState() also puts the zone back to its default.
namespace relogio {

QDateTime Agora();
// The clinic's day at Agora().
QDate Hoje();
// From now on Agora() answers this moment; an invalid date-time goes back to the wall clock.
// ResetRunState() goes back to the wall clock too.
void Fixar(const QDateTime& momento);

} // namespace relogio
