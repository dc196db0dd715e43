#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QPoint;
class QTableView;
class QWidget;
class TComboCheckBox;

// What a user does in a window, for tests that drive it.

// A click on a cell of a grid over an in-memory table; true when an action cell acted.
bool ClicarNaCelula(QTableView* grade, int linha, int coluna);
// A click of the mouse on a grid's cell, scrolled into view first: what the cell does on a click
// (an action cell acts, a check box's cell is chosen).
void ClicarComOMouse(QTableView* grade, int linha, int coluna);
// Where a grid over an in-memory table shows the first row whose `campo` reads `valor` (-1 when
// none), and the column of a field: for typing and clicking on a given row as the user finds it.
int LinhaDaGrade(QTableView* grade, const QString& campo, const QString& valor);
int ColunaDaGrade(QTableView* grade, const QString& campo);
// A click on the action cell showing `acao` on the first row whose `campo` reads `valor`; false
// when there is no such cell or it did not act.
bool ClicarNaAcao(QTableView* grade, const QString& campo, const QString& valor,
                  const QString& acao);
// An item chosen in a list box, as the user's choice (textActivated), not as set by code.
void EscolherNaLista(QComboBox* lista, const QString& texto);
// The item at `indice` chosen by the user (activated and textActivated), for lists where two
// items may read alike.
void EscolherItemNaLista(QComboBox* lista, int indice);
// A point of a line edit over the character at `coluna` of its text: where a click puts the
// cursor in that character (a section of a date or clock box).
QPoint PontoDaColuna(QLineEdit* caixa, int coluna);
// A double click of the mouse at `ponto` of `alvo` as the system delivers it: the first press and
// release reach the widget, the second press comes as the double click.
void DuploCliqueComOMouse(QWidget* alvo, const QPoint& ponto);
// A click (press and release of the mouse) on an item of a list of check boxes, opened first.
void TicarComOMouse(TComboCheckBox* lista, int indice);
// Text typed into a grid's cell as a person types it: the cell chosen, F2, the old text
// selected and replaced by `texto`, Enter; in a cell chosen from a list, `texto` is the first
// letters of the item, which the list finds. The grid's window must be shown.
void DigitarNaCelula(QTableView* grade, int linha, int coluna, const QString& texto);
// Text typed into a box as a person types it: a click into the box, its text selected (Ctrl+A:
// a number box selects its number, not its unit) and replaced by `texto`. The box's window must
// be shown.
void DigitarNaCaixa(QWidget* caixa, const QString& texto);
