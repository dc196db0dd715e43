#pragma once

class QTableView;
class QWidget;
class TMemoryTableModel;

// The footer of one grid column (a count of rows, a total): a strip under the grid whose
// right-aligned text (a label with the given name) stands under that column, following the
// table as rows come and go and the column as it moves or is resized. The caller puts the strip
// right under the grid.
QWidget* RodapeDaGrade(const char* nome, QTableView* grade, const TMemoryTableModel* modelo,
                       int coluna);
