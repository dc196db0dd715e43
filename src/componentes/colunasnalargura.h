#pragma once

#include <QList>
#include <QObject>

class QTableView;

// Sizes a grid's columns to the grid's width, again on every resize and after each load of its
// model: every column at least as wide as its title and its footer's total; a column of weight 0
// as wide as its widest cell too (times, rooms, phones, actions must read whole); what is left goes
// to the other columns in proportion to their weights. When even that least does not fit, the grid
// scrolls sideways instead of cutting titles.
class TColunasNaLargura : public QObject {
public:
    TColunasNaLargura(QTableView* grid, QList<int> pesos);

    void Ajustar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* m_grid;
    QList<int> m_pesos;
    bool m_pendente = false;
};
