#include "support/gridsdoquadro.h"

#include "componentes/mcstringgrid.h"

QVector<TMCStringGrid*> GridsDoQuadro(const QWidget* window) {
    QVector<TMCStringGrid*> grids;
    while (auto* grid =
               window->findChild<TMCStringGrid*>(QStringLiteral("gridAgenda%1").arg(grids.size())))
        grids << grid;
    return grids;
}

QString NomeNoHorario(const QWidget* window, const QString& hhmm) {
    const QVector<TMCStringGrid*> grids = GridsDoQuadro(window);
    if (grids.isEmpty())
        return {};
    for (int row = 1; row < grids.first()->RowCount(); ++row)
        if (grids.first()->OwnText(0, row) == hhmm)
            return grids.first()->OwnText(4, row);
    return {};
}
