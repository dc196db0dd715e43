#pragma once

#include <QtGlobal>

class TRecordView;

// The net value of a surgery payment: what is left of the instalment once the tax and fee copied
// from its payment type are taken off. Amounts are in cents and rates in hundredths of a percent
// (6 % is 600, 2,5 % is 250), so the only rounding is the final one, to the cent, half away from
// zero: the net shown is the net added up in every total.

// The deduction narrows only the base of the two percentages; the fixed fees are always taken
// whole. A deduction above the value leaves the value untouched. The billing conference, the
// payout statement and the payments list all show this one net.
qint64 CalcularValorLiquido(qint64 valor, qint64 deducao, qint64 impostoPercentual,
                            qint64 taxa01Percentual, qint64 taxa02Valor, qint64 taxa03Valor);

// The same from a row of a payments table whose fields bear the members' names (`valor`,
// `deducao`, `imposto_percentual`, `taxa01_percentual`, `taxa02_valor`, `taxa03_valor`), as the
// calculated field `valor_liquido` of such a table uses it.
qint64 ValorLiquidoDaLinha(const TRecordView& linha);
