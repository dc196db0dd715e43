/*
 * Turns the board's appointments table into the doctor's day grid and then reads that grid back.
 * LinhasAtendimentos makes one 13-cell row per time of the chosen agenda.
 * PreencherGridAtendimentos writes those rows under a header in row 0 and hides the six id and
 * colour columns. The describe and click functions then rely only on the grid's cells, hidden ones
 * included, to choose colours and the clicked appointment. The widths depend on the grid's current
 * width, so they have to be set again whenever it changes.
 */
#include "views/atendimentos/atendimentos.h"

#include "componentes/gradedodia.h"
#include "platform/memtable/memorytable.h"

#include <QStyle>

#include <cmath>

namespace {

// `segundo` selects the second half of the row. The time and the "Fechado" name are written only
// for the first appointment. A null paciente_id leaves the cell empty, which later reads as 0.
void PreencherAgendamento(QStringList& linha, const TRecordView& a, bool segundo) {
    const QString id = QString::number(a.asInteger("id"));
    const QString paciente =
        a.isNull("paciente_id") ? QString() : QString::number(a.asInteger("paciente_id"));
    if (segundo) {
        linha[colSituacaoAtendimentoCor2] = a.asString("situacao_atendimento_cor");
        linha[colAgendamentoTipoCor2] = a.asString("agendamento_tipo_cor");
        linha[colAgendamentoId2] = id;
        linha[colPAcienteId2] = paciente;
        linha[colNome2] = a.asString("paciente_nome");
        return;
    }
    // The time is cut to its first five characters, the same cut LinhasAtendimentos compares. So
    // "08:30:00" and "08:30" share a row.
    linha[colHorario] = a.asString("horario").left(5);
    linha[ColNome1] =
        a.asBoolean("horario_fechado") ? QStringLiteral("Fechado") : a.asString("paciente_nome");
    linha[colSituacaoAtendimentoCor1] = a.asString("situacao_atendimento_cor");
    linha[colAgendamentoTipoCor1] = a.asString("agendamento_tipo_cor");
    linha[colAgendamentoId1] = id;
    linha[colPacienteId1] = paciente;
}

bool TemId(const TGradeDoDia& Grid, int col, int row) {
    return !Grid.Cells(col, row).isEmpty();
}

} // namespace

QVector<QStringList> LinhasAtendimentos(const TMemoryTable& agendamentos, qint64 agendaId) {
    QVector<QStringList> linhas;
    for (int i = 0; i < agendamentos.recordCount(); ++i) {
        const TRecordView a = agendamentos.record(i);
        if (a.asInteger("agenda_id") != agendaId)
            continue;
        // Only the last row is compared. Two 08:30 bookings join only when they are adjacent among
        // this agenda's records; an 08:30 after a 09:00 opens a new row.
        const bool mesmaHora =
            !linhas.isEmpty() && linhas.last().at(colHorario) == a.asString("horario").left(5);
        if (!mesmaHora)
            linhas << QStringList(ColunasDosAtendimentos);
        PreencherAgendamento(linhas.last(), a, mesmaHora);
    }
    return linhas;
}

// 126 is the sum of the fixed widths of the visible columns 6, 7, 9, 10 and 12. Example: width 800
// and bar 17 give (800 - 126 - 17) / 2 = 328.5, which rounds to 328 under the default rounding
// mode.
int LarguraNomeAtendimentos(int largura, int barraVertical) {
    // Halves go to the even neighbour.
    return int(std::nearbyint((largura - 126 - barraVertical) / 2.0));
}

void AjustarLargurasAtendimentos(TGradeDoDia* Grid) {
    const int nome = LarguraNomeAtendimentos(
        Grid->width(), Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int larguras[ColunasDosAtendimentos] = {5, 28,       5,  28, 28,       28, 56,
                                                  7, nome - 6, 28, 7,  nome - 7, 28};
    // The loop also stops at the grid's own column count, so calling it before the columns exist
    // sets no missing column.
    for (int col = 0; col < ColunasDosAtendimentos && col < Grid->columnCount(); ++col)
        Grid->setColumnWidth(col, larguras[col]);
}

void PreencherGridAtendimentos(qint64 agendaId, const TMemoryTable& DataSet, TGradeDoDia* Grid) {
    Grid->setColumnCount(ColunasDosAtendimentos);
    // Columns 0 to 5 (ids, colours and patient ids) are hidden. They still hold the data the
    // handlers read.
    for (int col = 0; col < ColunasDosAtendimentos; ++col)
        Grid->setColumnHidden(col, col <= colPAcienteId2);
    AjustarLargurasAtendimentos(Grid);
    const QVector<QStringList> linhas = LinhasAtendimentos(DataSet, agendaId);
    Grid->Limpar();
    // One row more than the data, because row 0 is the header and data starts at row 1.
    Grid->setRowCount(int(linhas.size()) + 1);
    for (int r = 0; r < linhas.size(); ++r) {
        for (int col = 0; col < ColunasDosAtendimentos; ++col)
            Grid->SetCells(col, r + 1, linhas.at(r).at(col));
        // A single appointment: one wide name, then the button of the last column.
        if (linhas.at(r).at(colAgendamentoId2).isEmpty())
            Grid->setSpan(r + 1, ColNome1, 1, 4);
    }
    Grid->SetCells(colHorario, 0, QStringLiteral("Hora"));
    Grid->SetCells(colSituacaoAtendimentoCor1, 0, QStringLiteral("Pacientes"));
    // "Pacientes" spans six columns, 7 to 12, over both halves.
    Grid->setSpan(0, colSituacaoAtendimentoCor1, 1, 6);
}

TCelulaDaLista AtendimentosDescreverCelula(const TGradeDoDia& Grid, int ACol, int ARow) {
    TCelulaDaLista celula;
    celula.linhaDeDados = ARow > 0;
    switch (ACol) {
    case colHorario:
        celula.papel = TPapelDaCelula::Horario;
        // A time is marked closed when either half is named "Fechado".
        celula.fechado =
            Grid.Cells(ColNome1, ARow) == "Fechado" || Grid.Cells(colNome2, ARow) == "Fechado";
        break;
    case ColNome1:
        celula.papel = TPapelDaCelula::Nome;
        celula.cor = Grid.Cells(colAgendamentoTipoCor1, ARow);
        break;
    case colNome2:
        celula.papel = TPapelDaCelula::Nome;
        celula.cor = Grid.Cells(colAgendamentoTipoCor2, ARow);
        break;
    case colSituacaoAtendimentoCor1:
    case colSituacaoAtendimentoCor2:
        celula.papel = TPapelDaCelula::CorDaSituacao;
        celula.cor = Grid.Cells(ACol, ARow);
        break;
    case colBtn1:
        celula.papel = TPapelDaCelula::Botao;
        celula.temAgendamento = TemId(Grid, colAgendamentoId1, ARow);
        break;
    case colBtn2:
        celula.papel = TPapelDaCelula::Botao;
        // The last button stands for the row whenever it has any appointment, since a single
        // appointment's name spans over the first button.
        celula.temAgendamento =
            TemId(Grid, colAgendamentoId1, ARow) || TemId(Grid, colAgendamentoId2, ARow);
        break;
    default:
        break;
    }
    return celula;
}

qint32 AtendimentosMouseClickCell(int ACol, int ARow, const TGradeDoDia& Grid) {
    if (ARow <= 0)
        return 0;
    auto id = [&Grid, ARow](int col) { return Grid.Cells(col, ARow).toInt(); };
    switch (ACol) {
    case ColNome1:
        return id(colAgendamentoId1);
    case colNome2:
        return id(colAgendamentoId2);
    case colBtn1:
        return TemId(Grid, colAgendamentoId1, ARow) ? id(colAgendamentoId1) : 0;
    case colBtn2:
        // With no second appointment, the last button falls back to the first, matching the
        // single-appointment layout.
        return TemId(Grid, colAgendamentoId2, ARow) ? id(colAgendamentoId2) : id(colAgendamentoId1);
    default:
        return 0;
    }
}
