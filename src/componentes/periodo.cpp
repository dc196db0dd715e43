#include "componentes/periodo.h"

namespace {

TIntervaloDeDatas MesInteiro(const QDate& diaDoMes) {
    const QDate primeiro(diaDoMes.year(), diaDoMes.month(), 1);
    return {primeiro, primeiro.addMonths(1).addDays(-1)};
}

TIntervaloDeDatas Trimestre(int ano, int numero) {
    const QDate primeiro(ano, 3 * (numero - 1) + 1, 1);
    return {primeiro, primeiro.addMonths(3).addDays(-1)};
}

} // namespace

TIntervaloDeDatas IntervaloDoPeriodo(TPeriodo periodo, const QDate& hoje) {
    switch (periodo) {
    case TPeriodo::Hoje:
        return {hoje, hoje};
    case TPeriodo::Semana: {
        const QDate segunda = hoje.addDays(1 - hoje.dayOfWeek());
        return {segunda, segunda.addDays(6)};
    }
    case TPeriodo::MesAnterior:
        return MesInteiro(QDate(hoje.year(), hoje.month(), 1).addMonths(-1));
    case TPeriodo::MesAtual:
        return MesInteiro(hoje);
    case TPeriodo::Trim1:
        return Trimestre(hoje.year(), 1);
    case TPeriodo::Trim2:
        return Trimestre(hoje.year(), 2);
    case TPeriodo::Trim3:
        return Trimestre(hoje.year(), 3);
    case TPeriodo::Trim4:
        return Trimestre(hoje.year(), 4);
    }
    return {hoje, hoje};
}
