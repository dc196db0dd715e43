#pragma once

#include "componentes/pintarceluladalista.h"

#include <QStringList>
#include <QVector>

class TGradeDoDia;
class TMemoryTable;

// The pre-exam worklist: the day's appointments with a patient in the ticked situations, one
// row each, read from the board's table without filtering or moving it.

// The situations the filter offers, in its order; the four of the default ticks.
inline const QStringList SituacoesDoPreExame{"Marcado",      "Confirmado",  "Recepção",
                                             "Pré consulta", "Em consulta", "Exames",
                                             "Liberado",     "Fechado",     "Cancelado"};
inline const QStringList SituacoesPadraoDoPreExame{"Recepção", "Pré consulta", "Em consulta",
                                                   "Exames"};

// Columns of the worklist.
enum ColunasPreExames {
    colAgendamentoTipoCor1 = 0,
    colAgendamentoId1 = 1,
    colAgendamentoTipoCor2 = 2,
    colAgendamentoId2 = 3,
    colHorario = 4,
    colSituacaoAtendimentoCor1 = 5,
    ColNome1 = 6,
    colProfissional = 7,
    colBtnPreExame = 8,
    ColunasDoPreExame = 9,
};

// The rows of the list (nine cells each) for the ticked situations.
QVector<QStringList> LinhasPreExames(const TMemoryTable& agendamentos,
                                     const QStringList& situacoes);
// Widths of the name and professional columns for a grid of the given width and scroll bar.
std::pair<int, int> LargurasPreExames(int largura, int barraVertical);
// Sets the column widths for the grid's width.
void AjustarLargurasPreExames(TGradeDoDia* Grid);
// Lays out and fills the grid.
void PreencherGridPreExames(const TMemoryTable& agendamentos, const QStringList& situacoes,
                            TGradeDoDia* Grid);
// What the painter needs of a cell.
TCelulaDaLista PreExamesDescreverCelula(const TGradeDoDia& Grid, int ACol, int ARow);
// The appointment id of a clicked row, 0 when none.
qint32 PreExamesMouseClickCell(int aCol, int aRow, const TGradeDoDia& Grid);
