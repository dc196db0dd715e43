#pragma once

#include "componentes/periodo.h"

#include <QDate>
#include <QString>

// The requests and amounts of the payout statement: what each of its lists asks the back end
// for, and the two amounts it works out itself.

// "Vencidos": from the 1st of the current month a year earlier to the end of the current month.
TIntervaloDeDatas PeriodoVencidos(const QDate& hoje);

// `horario` is a moment: the surgeries of the end day are those before the next day begins.
QString UrlDasCirurgias(const QDate& inicio, const QDate& fim, const QString& filtroMedico);
// By payment date, the end day included, with the surgery embedded.
QString UrlDosPagamentos(const QDate& inicio, const QDate& fim, const QString& filtros);
// `ids`: the surgeries' ids joined by commas (empty for none).
QString UrlDasTaxas(const QString& ids, const QString& filtros);
QString UrlDosProdutos(const QString& ids, const QString& filtros);
// The payouts of those surgeries, whoever receives them, and the payouts to the doctor dated in
// the period, whatever their surgery.
QString UrlDosRepasses(const QString& ids, const QDate& inicio, const QDate& fim,
                       const QString& medico, const QString& filtros);

// A payout to the doctor counts for the doctor; one to anybody else is taken off.
qint64 ValorDoRepasse(qint64 centavos, const QString& recebedor, const QString& medico);
