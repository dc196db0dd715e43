#pragma once

#include "componentes/pintarceluladalista.h"

#include <QPixmap>
#include <QTableWidget>

#include <functional>

// The grid of the day lists (attendances, pre-exams): text cells that may span columns, painted
// by PintarCelulaDaLista from what the owner says each cell is. Row 0 is the header row. The
// grid follows the mouse, so the cell under it is lit.
class TGradeDoDia : public QTableWidget {
    Q_OBJECT
public:
    // Tells the painter what the cell at (col, row) is; the draw state is the grid's.
    using TDescreverCelula = std::function<TCelulaDaLista(int col, int row)>;

    explicit TGradeDoDia(QWidget* parent = nullptr);

    void SetDescreverCelula(TDescreverCelula descrever) { m_descrever = std::move(descrever); }
    // The details picture drawn in button cells.
    void SetBotao(const QPixmap& botao) { m_botao = botao; }
    const QPixmap& Botao() const { return m_botao; }
    TCelulaDaLista Descrever(int col, int row) const;

    // Empties every cell and removes every span.
    void Limpar();
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);

private:
    TDescreverCelula m_descrever;
    QPixmap m_botao;
};
