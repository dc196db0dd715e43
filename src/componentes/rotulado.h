#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QGridLayout;
class QVBoxLayout;
class QWidget;

// How a caption reads over its control.
struct TRotulo {
    // In bold (NovoTitulo): the caption heads a part of a record, a memo, rather than naming a
    // box.
    bool titulo = false;
    // 2 px between the caption and its control instead of the style's spacing: the forms that
    // stack many rows of fields on a laptop's screen.
    bool junto = false;
    // The control's share of the column's height (a memo that fills it); 0 keeps its height.
    int esticar = 0;
};

// A caption above the control it names: one column of a row of fields, added to the row with
// addLayout (with the column's stretch) or to a grid's cell. The caption has no name.
QVBoxLayout* Rotulado(QWidget* painel, const QString& rotulo, QWidget* controle,
                      TRotulo forma = {});

// A row of a grid of fields: each control under its caption, one to a column from the first, on
// `linha`. Gives the first column left free (where a window puts its button).
int RotuladosNaLinha(QWidget* painel, QGridLayout* grade, int linha,
                     std::initializer_list<std::pair<QString, QWidget*>> campos);
