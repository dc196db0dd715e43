#pragma once

#include <QStringList>

class QTableView;

// The cells of one column of a grid are chosen from a fixed list (no free typing): the cell's
// editor is a drop-down list of `itens`, holding the cell's value when it is one of them.
void ListaNaGrade(QTableView* grade, int coluna, const QStringList& itens);
