#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QWidget;

// One box of a row of entry boxes, its caption above it, spanning `largura` grid columns.
struct TCaixaRotulada {
    QString rotulo;
    QWidget* controle = nullptr;
    int largura = 1;
};

// The boxes side by side from the grid's first column, captions on row 0 and boxes on row 1;
// returns the first column left free (for the row's button).
int CaixasRotuladas(QGridLayout* grade, QWidget* painel, const QList<TCaixaRotulada>& caixas);
