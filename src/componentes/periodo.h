#pragma once

#include <QDate>

// The period buttons of the finance, billing and stock windows. Each sets both dates of a
// period from today's date, by calendar arithmetic ("Mês anterior" in January is last December;
// a week may start in the previous month). "Vencidos" differs from window to window and is
// left to each.
enum class TPeriodo { Hoje, Semana, MesAnterior, MesAtual, Trim1, Trim2, Trim3, Trim4 };

struct TIntervaloDeDatas {
    QDate inicio;
    QDate fim;
    bool operator==(const TIntervaloDeDatas&) const = default;
};

TIntervaloDeDatas IntervaloDoPeriodo(TPeriodo periodo, const QDate& hoje);
