#pragma once

#include <QList>
#include <QObject>

class QFontMetrics;
class QTableView;

// Sizes a grid's columns to the grid's width, again on every resize (the vertical scroll bar
// appearing included) and after each load of its model: every column at least as wide as its
// title and its footer's total; a column of weight 0 as wide as its widest cell too (times,
// rooms, phones, batches must read whole), its title taking two lines when it is wider than the
// cells; what is left goes to the other columns in proportion to their weights (each column's own:
// TGridColumn::setPeso, or a table widget's header item under PapelDoPeso). The grid's action
// cells (the columns NovaGrade declares as actions: "Salvar", "Apagar", "Dar baixa"...) are
// always whole and in view: the text columns yield first (their texts elide), each down to about
// thirty letters of its widest cell, and when even that does not fit, the action columns stay
// frozen at the right edge while the rest scrolls sideways under them. Titles are never cut.
class TColunasNaLargura : public QObject {
public:
    explicit TColunasNaLargura(QTableView* grid);

    void Ajustar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AjustarUmaVez();
    void Congelar(const QList<int>& acoes, const QList<int>& larguras);
    void TitulosEmDuasLinhas(bool duasLinhas, const QFontMetrics& titulos);
    void AcoesNoFim(const QList<int>& acoes);
    void DevolverAcoes();
    void PosicionarFixas();
    void Repassar(QEvent* event);

    QTableView* m_grid;
    // The action columns over the grid's right edge, while they are frozen; their clicks go on
    // to the grid itself, so the action runs as a click on the grid's own cell does.
    QTableView* m_fixas = nullptr;
    int m_larguraFixas = 0;
    // The header's least height before a fit made it two lines tall; -1 while it is one line.
    int m_alturaDoCabecalho = -1;
    bool m_pendente = false;
    // A width set may bring the vertical scroll bar, whose resize asks for another fit while
    // this one runs: it runs again once this one is done, on the narrower view.
    bool m_ajustando = false;
    bool m_deNovo = false;
};
