#include "support/grade.h"

#include <QTableWidget>
#include <QTest>

int GradeLinha(const QTableWidget* grid, int col, const QString& texto) {
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, col) && grid->item(row, col)->text() == texto)
            return row + 1;
    return -1;
}

QStringList GradeColuna(const QTableWidget* grid, int col) {
    QStringList textos;
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, col) && !grid->item(row, col)->text().isEmpty())
            textos << grid->item(row, col)->text();
    return textos;
}

void GradeClicar(QTableWidget* grid, int col, int row) {
    const QModelIndex index = grid->model()->index(row - 1, col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}
