#pragma once

#include "componentes/pintarceluladalista.h"

#include <QStringList>
#include <QVector>

class TGradeDoDia;
class TMemoryTable;

// The doctor's attendance list: one row per time of an agenda, with up to two appointments side
// by side when they share it, read from the board's table without filtering or moving it.

enum ColunasAtendimentos {
    colAgendamentoTipoCor1 = 0,
    colAgendamentoId1 = 1,
    colAgendamentoTipoCor2 = 2,
    colAgendamentoId2 = 3,
    colPacienteId1 = 4,
    colPAcienteId2 = 5,
    colHorario = 6,
    colSituacaoAtendimentoCor1 = 7,
    ColNome1 = 8,
    colBtn1 = 9,
    colSituacaoAtendimentoCor2 = 10,
    colNome2 = 11,
    colBtn2 = 12,
    ColunasDosAtendimentos = 13,
};

// The rows of the list (13 cells each) for one agenda, in the table's order: a later appointment
// at the time of the row above becomes that row's second one (a third replaces the second).
QVector<QStringList> LinhasAtendimentos(const TMemoryTable& agendamentos, qint64 agendaId);
// The width of each half of the names for a grid of the given width and scroll bar.
int LarguraNomeAtendimentos(int largura, int barraVertical);
void AjustarLargurasAtendimentos(TGradeDoDia* Grid);
// Lays out and fills the grid for one agenda.
void PreencherGridAtendimentos(qint64 agendaId, const TMemoryTable& DataSet, TGradeDoDia* Grid);
TCelulaDaLista AtendimentosDescreverCelula(const TGradeDoDia& Grid, int ACol, int ARow);
// The appointment id a click on a cell designates, 0 when none.
qint32 AtendimentosMouseClickCell(int ACol, int ARow, const TGradeDoDia& Grid);
