#pragma once

#include <QList>

class QElapsedTimer;

// What the benchmarks print: the median of their rounds, and the milliseconds since the timer
// was last read (restarting it, so that steps are timed one after the other).
double Mediana(QList<double> valores);
double Ms(QElapsedTimer& relogio);
