#include "support/mediana.h"

#include <QElapsedTimer>

#include <algorithm>

double Mediana(QList<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores.isEmpty() ? 0 : valores[valores.size() / 2];
}

int RodadasPedidas(const QStringList& argumentos, int padrao) {
    if (const qsizetype i = argumentos.indexOf("--runs"); i > 0 && i + 1 < argumentos.size())
        return std::max(1, argumentos[i + 1].toInt());
    return padrao;
}

double Ms(QElapsedTimer& relogio) {
    const double ms = double(relogio.nsecsElapsed()) / 1e6;
    relogio.restart();
    return ms;
}
