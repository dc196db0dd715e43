#pragma once

#include "componentes/rodapedagrade.h"
#include "platform/memtable/memorytablemodel.h"

class QTableView;
class QWidget;

// A grid over an in-memory table, set up as every list of the program is: whole rows selected
// one at a time, no row numbers, the columns' model attached (so the view and the table share
// the current row, and an action cell acts once per click). Cells take typing only when a
// column is editable, through one editor that refuses what the column's entry rule refuses
// (TEditorDeCelula). The model belongs to the view; ModeloDaGrade gives it back.
QTableView* NovaGrade(QWidget* parent, const char* nome, TMemoryTable* tabela,
                      QList<TGridColumn> colunas);

TMemoryTableModel* ModeloDaGrade(const QTableView* grade);

// The grid over the footer of one of its columns (a count, a total), in one box to lay out in
// the grid's place; the footer's text is a label named `nomeDoRodape`.
QWidget* ComRodape(QTableView* grade, const char* nomeDoRodape, int coluna);
// The same with several footers in one strip.
QWidget* ComRodapes(QTableView* grade, const QList<std::pair<const char*, int>>& rodapes);

// A click on a column's title sorts the table by that column's field (a pending edit is posted
// first; a refused one leaves the order as it is).
void OrdenarPeloTitulo(QTableView* grade, bool decrescente = false);

// The "Salvar" cell of a grid whose edits stay pending: it posts the row being edited (which
// saves it) and does nothing on a row that is not. White bold on blue; a grid that shows it
// otherwise gives it its own look with setRoleData (nullptr: the list's plain cell).
TGridColumn ColunaSalvar(TMemoryTable* tabela, int largura = 60);
// The same cell running `salvar`, for a grid whose save is more than posting its table.
TGridColumn ColunaSalvar(std::function<void()> salvar, int largura = 60);
