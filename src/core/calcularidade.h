#pragma once

#include <QDate>
#include <QString>

// A patient's age as years and months, "34a5m", counted in completed calendar years and months
// from the birth date; the days since the last completed month are dropped, so the day before a
// birthday still shows the year before ("2a11m"). Under a year only months show ("5m", "0m" in
// the first month); a whole number of years shows years only ("3a"), and a few days past it
// "3a0m". Either date unset, or the same day twice, gives empty text. The order of the two dates
// does not matter.
QString CalcularIdade(const QDate& DataNascimento, const QDate& DataAtual);
