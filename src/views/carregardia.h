#pragma once

#include <QDate>

#include <functional>

// How a day list reaches the board's table of the day's appointments: it makes the table hold
// the calendar's day (read again when it holds another day, or always when `recarregar` is set)
// and answers the day the table holds, null when the read failed and left it empty. A list
// never shows one day's patients under another day's date.
using TCarregarDia = std::function<QDate(bool recarregar)>;
