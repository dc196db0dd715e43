#include "core/calcularidade.h"

#include <cmath>
#include <utility>

QString CalcularIdade(const QDate& DataNascimento, const QDate& DataAtual) {
    if (!DataNascimento.isValid() || !DataAtual.isValid())
        return {};
    QDate inicio = DataNascimento;
    QDate fim = DataAtual;
    if (fim < inicio)
        std::swap(inicio, fim);

    // Whole calendar months first; a birthday on the 29th of February (or the 31st) falls on
    // the last day of shorter months.
    int meses = (fim.year() - inicio.year()) * 12 + fim.month() - inicio.month();
    if (inicio.addMonths(meses) > fim)
        --meses;
    const QDate ultimoMes = inicio.addMonths(meses);
    const qint64 diasRestantes = ultimoMes.daysTo(fim);
    if (meses == 0 && diasRestantes == 0)
        return {};

    const int diasDoMes = int(ultimoMes.daysTo(inicio.addMonths(meses + 1)));
    const double fracao = double(diasRestantes) / diasDoMes;
    int anos = meses / 12;
    int mesesArredondados = int(std::lround(meses % 12 + fracao));
    if (mesesArredondados == 12) {
        ++anos;
        mesesArredondados = 0;
    }

    const bool restoDoAno = meses % 12 > 0 || diasRestantes > 0;
    if (anos > 0 && restoDoAno)
        return QString::number(anos) + "a" + QString::number(mesesArredondados) + "m";
    if (anos > 0)
        return QString::number(anos) + "a";
    return QString::number(mesesArredondados) + "m";
}
