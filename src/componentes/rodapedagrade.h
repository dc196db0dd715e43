#pragma once

#include <QList>
#include <utility>

class QTableView;
class QWidget;
class TMemoryTableModel;

// The footer of one grid column (a count of rows, a total): a strip under the grid whose
// right-aligned text (a label with the given name) stands under that column, following the
// table as rows come and go and the column as it moves or is resized. The caller puts the strip
// right under the grid.
QWidget* RodapeDaGrade(const char* nome, QTableView* grade, const TMemoryTableModel* modelo,
                       int coluna);

// The footers of several columns of one grid in one strip: (label name, column) each.
QWidget* RodapeDaGrade(QTableView* grade, const TMemoryTableModel* modelo,
                       const QList<std::pair<const char*, int>>& colunas);
