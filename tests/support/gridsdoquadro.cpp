#include "support/gridsdoquadro.h"

#include "componentes/mcstringgrid.h"

QVector<TMCStringGrid*> GridsDoQuadro(const QWidget* window) {
    QVector<TMCStringGrid*> grids;
    while (auto* grid =
               window->findChild<TMCStringGrid*>(QStringLiteral("gridAgenda%1").arg(grids.size())))
        grids << grid;
    return grids;
}
