#pragma once

#include <QDate>
#include <QString>

// A patient's age as years and months, "34a5m", counted in calendar years and months from the
// birth date; the days left over round to the nearest month, and a month that rounds up to a
// whole year counts as one more year ("2a0m", never "1a12m"). Under a year only months show
// ("5m"); a whole number of years shows years only ("3a"). Either date unset, or the same day
// twice, gives empty text. The order of the two dates does not matter.
QString CalcularIdade(const QDate& DataNascimento, const QDate& DataAtual);
