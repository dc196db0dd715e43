#include "core/calcularidade.h"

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

    // Only completed months count: the days since the last one are dropped, so an age never
    // runs ahead of the calendar (the day before a birthday is still the year before).
    const int anos = meses / 12;
    const int mesesDoAno = meses % 12;

    const bool restoDoAno = mesesDoAno > 0 || diasRestantes > 0;
    if (anos > 0 && restoDoAno)
        return QString::number(anos) + "a" + QString::number(mesesDoAno) + "m";
    if (anos > 0)
        return QString::number(anos) + "a";
    return QString::number(mesesDoAno) + "m";
}
