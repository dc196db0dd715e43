#pragma once

#include <QColor>
#include <QVariant>

#include <functional>

class TRecordView;

// Looks of grid cells, for TGridColumn::setRoleData.

// An action cell that stands out: centred bold white text on a colour ("Selecionar" on green,
// "Salvar" on blue).
std::function<QVariant(const TRecordView&, int)> CelulaDeAcao(const QColor& fundo);
QVariant CelulaCentrada(const TRecordView&, int role);
// Amounts line up on the right.
QVariant CelulaADireita(const TRecordView&, int role);
