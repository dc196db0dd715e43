#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;

// A string grid of a window as its user works it. Rows are counted as on screen with the title
// row as row 0, so the first data row is 1.

// The row whose cell in `col` reads `texto`, -1 when none does.
int GradeLinha(const QTableWidget* grid, int col, const QString& texto);
// The texts of a column from row 1 down, empty cells left out.
QStringList GradeColuna(const QTableWidget* grid, int col);
// Scrolls the cell into view and clicks it with the mouse.
void GradeClicar(QTableWidget* grid, int col, int row);
