#pragma once

#include <QDateTime>

// The program's idea of "now": the wall clock, unless a test (or a benchmark) has set a moment.
// Locks and time stamps read it, so that they can be tested at a chosen instant.
namespace relogio {

QDateTime Agora();
// From now on Agora() answers this moment; an invalid date-time goes back to the wall clock.
// ResetRunState() goes back to the wall clock too.
void Fixar(const QDateTime& momento);

} // namespace relogio
