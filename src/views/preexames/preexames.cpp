/*
 * Turns the board's appointment table into the pre-exam worklist grid. LinhasPreExames picks and
 * formats the rows, and PreencherGridPreExames lays them out below a header row, with the colour
 * and id columns hidden. After that, the painter and the click handler read the grid itself, not
 * the table: PreExamesDescreverCelula and PreExamesMouseClickCell read the hidden cells back.
 * Column widths depend on the grid's width, so they are reset each time it is filled or resized.
 */
#include "views/preexames/preexames.h"

#include "componentes/gradedodia.h"
#include "platform/memtable/memorytable.h"

#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

// Halves go to the even neighbour.
int Arredondar(double valor) {
    // For example, 2.5 gives 2 and 3.5 gives 4, under the default rounding mode.
    return int(std::nearbyint(valor));
}

} // namespace

QVector<QStringList> LinhasPreExames(const TMemoryTable& agendamentos,
                                     const QStringList& situacoes) {
    QVector<QStringList> linhas;
    for (int i = 0; i < agendamentos.recordCount(); ++i) {
        const TRecordView a = agendamentos.record(i);
        // Rows without a patient and situations that are not ticked are skipped; when nothing is
        // ticked the list is empty.
        if (a.asInteger("paciente_id") <= 0 ||
            !situacoes.contains(a.asString("situacao_atendimento")))
            continue;
        QStringList linha(ColunasDoPreExame);
        // A time such as 08:30:00 is shown as 08:30.
        linha[colHorario] = a.asString("horario").left(5);
        // A closed slot shows "Fechado" instead of a name; PreExamesDescreverCelula checks for
        // that text to mark the time cell.
        linha[ColNome1] = a.asBoolean("horario_fechado") ? QStringLiteral("Fechado")
                                                         : a.asString("paciente_nome");
        linha[colSituacaoAtendimentoCor1] = a.asString("situacao_atendimento_cor");
        linha[colAgendamentoTipoCor1] = a.asString("agendamento_tipo_cor");
        // The id in hidden column 1 is what a click on the row returns.
        linha[colAgendamentoId1] = QString::number(a.asInteger("id"));
        linha[colProfissional] = a.asString("agendas_profissional");
        linhas << linha;
    }
    return linhas;
}

std::pair<int, int> LargurasPreExames(int largura, int barraVertical) {
    // 91 is the visible fixed columns (56+7+28). For example, width 700 with a 16-pixel bar leaves
    // 593, which gives a name width of 395−7=388 and a professional width of 198−7=191.
    const double livre = largura - 91 - barraVertical;
    return {Arredondar(2 * livre / 3) - 7, Arredondar(livre / 3) - 7};
}

void AjustarLargurasPreExames(TGradeDoDia* Grid) {
    const auto [nome, profissional] =
        LargurasPreExames(Grid->width(), Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The widths follow column order; the four 5s belong to the hidden columns 0–3.
    const int larguras[ColunasDoPreExame] = {5, 5, 5, 5, 56, 7, nome, profissional, 28};
    for (int col = 0; col < ColunasDoPreExame && col < Grid->columnCount(); ++col)
        Grid->setColumnWidth(col, larguras[col]);
}

void PreencherGridPreExames(const TMemoryTable& agendamentos, const QStringList& situacoes,
                            TGradeDoDia* Grid) {
    Grid->setColumnCount(ColunasDoPreExame);
    // Columns 0 to colAgendamentoId2 hold colours and ids and are hidden.
    for (int col = 0; col < ColunasDoPreExame; ++col)
        Grid->setColumnHidden(col, col <= colAgendamentoId2);
    AjustarLargurasPreExames(Grid);
    const QVector<QStringList> linhas = LinhasPreExames(agendamentos, situacoes);
    Grid->Limpar();
    // Row 0 is the header, so data start at row 1.
    Grid->setRowCount(int(linhas.size()) + 1);
    for (int r = 0; r < linhas.size(); ++r)
        for (int col = 0; col < ColunasDoPreExame; ++col)
            Grid->SetCells(col, r + 1, linhas.at(r).at(col));
    Grid->SetCells(colHorario, 0, QStringLiteral("Hora"));
    Grid->SetCells(colSituacaoAtendimentoCor1, 0, QStringLiteral("Paciente e profissional"));
    // The header title spans columns 5 to 8: situation colour, name, professional and button.
    Grid->setSpan(0, colSituacaoAtendimentoCor1, 1, 4);
}

TCelulaDaLista PreExamesDescreverCelula(const TGradeDoDia& Grid, int ACol, int ARow) {
    TCelulaDaLista celula;
    celula.linhaDeDados = ARow > 0;
    switch (ACol) {
    case colHorario:
        celula.papel = TPapelDaCelula::Horario;
        // A closed slot is known from the text in the name cell.
        celula.fechado = Grid.Cells(ColNome1, ARow) == "Fechado";
        break;
    case ColNome1:
        celula.papel = TPapelDaCelula::Nome;
        celula.cor = Grid.Cells(colAgendamentoTipoCor1, ARow);
        break;
    case colSituacaoAtendimentoCor1:
        celula.papel = TPapelDaCelula::CorDaSituacao;
        celula.cor = Grid.Cells(colSituacaoAtendimentoCor1, ARow);
        break;
    case colBtnPreExame:
        celula.papel = TPapelDaCelula::Botao;
        celula.temAgendamento = !Grid.Cells(colAgendamentoId1, ARow).isEmpty();
        break;
    default:
        break;
    }
    return celula;
}

qint32 PreExamesMouseClickCell(int, int aRow, const TGradeDoDia& Grid) {
    // Row 0 is the header and has no appointment.
    if (aRow <= 0)
        return 0;
    return Grid.Cells(colAgendamentoId1, aRow).toInt();
}
