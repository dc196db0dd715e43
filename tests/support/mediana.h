#pragma once

#include <QList>
#include <QStringList>

class QElapsedTimer;

// What the benchmarks print: the median of their rounds, and the milliseconds since the timer
// was last read (restarting it, so that steps are timed one after the other).
double Mediana(QList<double> valores);
double Ms(QElapsedTimer& relogio);
// The rounds asked for with "--runs N" among the arguments, else `padrao`; at least one.
int RodadasPedidas(const QStringList& argumentos, int padrao);
