#pragma once

#include <QColor>
#include <QVariant>

#include <functional>

class TRecordView;

// Looks of grid cells, for TGridColumn::setRoleData.

// How an action cell's white letters sit on their colour.
struct TLetraDaAcao {
    bool negrito = true;
    bool centrada = true;
};
// An action cell that stands out: white text on a colour ("Selecionar" on green, "Salvar" on
// blue), bold and centred unless `letra` says otherwise.
std::function<QVariant(const TRecordView&, int)> CelulaDeAcao(const QColor& fundo,
                                                              TLetraDaAcao letra = {});
// The same bold white on a colour, the text where the column puts it ("Adicionar materiais").
std::function<QVariant(const TRecordView&, int)> CelulaColorida(const QColor& fundo);
QVariant CelulaCentrada(const TRecordView&, int role);
// Amounts line up on the right.
QVariant CelulaADireita(const TRecordView&, int role);
