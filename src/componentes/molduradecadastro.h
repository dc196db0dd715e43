#pragma once

#include "componentes/fecharcadastro.h"

#include <QString>

#include <functional>

class QDialog;
class QLabel;
class QLayout;
class QPushButton;
class QTableView;
class QWidget;

// The frame of a register window: the title band, the entry area, the grid, and a footer with
// its message (a save the back end refused) and "Fechar". Esc does nothing in such a window:
// "Fechar" is the way out, and it saves the row being edited first.
struct TMolduraDeCadastro {
    QLabel* pnlRodape;
    QPushButton* btnFechar;
};

TMolduraDeCadastro MontarMoldura(QDialog* janela, const QString& cabecalho, QLayout* entradas,
                                 QWidget* grade);

// The frame over a register's entry panel and its grid of rows saved on post, "Fechar" closing
// as FecharCadastro does; gives the footer's message.
QLabel* MontarCadastro(QDialog* janela, const QString& cabecalho, QWidget* entradas,
                       QTableView* grade, std::function<bool()> haDigitacao);
