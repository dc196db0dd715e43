#pragma once

#include <QDate>
#include <QString>

// A date as the back end writes it, "yyyy-mm-dd" possibly followed by a time, read by position:
// characters 1-4 the year, 6-7 the month, 9-10 the day. Anything else gives an invalid date.
QDate DataDoTexto(const QString& texto);
// A day as the back end reads it in a filter, "yyyy-mm-dd".
QString TextoDoDia(const QDate& dia);
