#include "support/mediana.h"

#include <QElapsedTimer>

#include <algorithm>

double Mediana(QList<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores.isEmpty() ? 0 : valores[valores.size() / 2];
}

double Ms(QElapsedTimer& relogio) {
    const double ms = double(relogio.nsecsElapsed()) / 1e6;
    relogio.restart();
    return ms;
}
