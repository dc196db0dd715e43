#pragma once

#include <QVector>

class QWidget;
class TMCStringGrid;

// The agenda grids a window shows, found by their names ("gridAgenda0", "gridAgenda1"...) in
// position order.
QVector<TMCStringGrid*> GridsDoQuadro(const QWidget* window);
