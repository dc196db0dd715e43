#pragma once

#include <QString>

// An amount as the surgery trees show it: two decimals in the currency format of the clinic's
// locale ("R$ 1.234,50"), where a grid shows the bare number.
QString TextoDeMoeda(qint64 centavos);
