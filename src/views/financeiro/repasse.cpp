/*
 * Builds the payout statement's back-end requests and its signed payout amount. Each list narrows
 * by date and by caller-given filter strings appended unchanged. Surgeries are read first, and
 * their ids then select the fees, products and payouts.
 */
#include "views/financeiro/repasse.h"

#include "platform/datadotexto.h"

// For any day of a month, the range runs from the 1st of that month one year earlier to the last
// day of that month.
TIntervaloDeDatas PeriodoVencidos(const QDate& hoje) {
    const TIntervaloDeDatas mes = IntervaloDoPeriodo(TPeriodo::MesAtual, hoje);
    return {mes.inicio.addYears(-1), mes.fim};
}

QString UrlDasCirurgias(const QDate& inicio, const QDate& fim, const QString& filtroMedico) {
    // `lt.` the day after `fim` takes in every moment of the end day itself.
    return "cirurgias?select=id,profissional&horario=gte." + TextoDoDia(inicio) + "&horario=lt." +
           TextoDoDia(fim.addDays(1)) + filtroMedico + "&order=horario.asc";
}

QString UrlDosPagamentos(const QDate& inicio, const QDate& fim, const QString& filtros) {
    return "cirurgia_pagamento?select=*,cirurgias(*)&data_pagamento=gte." + TextoDoDia(inicio) +
           "&data_pagamento=lte." + TextoDoDia(fim) + filtros + "&cirurgias.order=horario.asc";
}

QString UrlDasTaxas(const QString& ids, const QString& filtros) {
    return "cirurgia_taxas?select=*,cirurgias(*)&cirurgia_id=in.(" + ids + ")" + filtros;
}

QString UrlDosProdutos(const QString& ids, const QString& filtros) {
    return "cirurgia_produtos?select=*,cirurgias(*)&cirurgia_id=in.(" + ids + ")" + filtros;
}

// Two alternatives joined by `or`: any payout of the listed surgeries, or one to `medico` dated in
// the period.
QString UrlDosRepasses(const QString& ids, const QDate& inicio, const QDate& fim,
                       const QString& medico, const QString& filtros) {
    // `data` is a day: "lte." the end day itself.
    return "cirurgia_repasse?select=*,users(username),"
           "cirurgias(paciente_nome,horario,cirurgia,profissional)&or=(cirurgia_id.in.(" +
           ids + "),and(data.gte." + TextoDoDia(inicio) + ",data.lte." + TextoDoDia(fim) +
           ",user_id.eq." + medico + "))" + filtros;
}

qint64 ValorDoRepasse(qint64 centavos, const QString& recebedor, const QString& medico) {
    // Example: 5000 cents paid to another receiver counts as -5000 in the doctor's total.
    return recebedor == medico ? centavos : -centavos;
}
