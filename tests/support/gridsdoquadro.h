#pragma once

#include <QString>
#include <QVector>

class QWidget;
class TMCStringGrid;

// The agenda grids a window shows, found by their names ("gridAgenda0", "gridAgenda1"...) in
// position order.
QVector<TMCStringGrid*> GridsDoQuadro(const QWidget* window);

// The patient's name at `hhmm` ("09:30") on the board's first agenda; empty when the time is
// free or not on the board.
QString NomeNoHorario(const QWidget* window, const QString& hhmm);
