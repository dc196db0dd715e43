#pragma once

#include "shell/agendadoeditor.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <array>

// The cells of one of the agenda-hours editor's grids as the user sees them: row 0 is the title
// row (its texts belong to the window), data rows start at 1; five columns, column 0 the fixed
// one. The columns are lists of their own: one row may show unrelated times in them.
class TGradeDeHorarios {
public:
    int RowCount() const { return int(m_linhas.size()); }
    // Grows or shrinks the grid; new rows are empty.
    void SetRowCount(int linhas);
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& texto);
    // Empties every data cell; the rows stay.
    void Limpar();

private:
    QVector<std::array<QString, 5>> m_linhas = QVector<std::array<QString, 5>>(1);
};

// What the agenda-hours editor does with one agenda's times on one day, without the window:
// the times it has, the times to open ("Abrir horários", grid gridHorarios) and the times to
// close ("Fechar horários", grid gridFecharHorarios), and the rows it writes. The window shows
// the two grids and sends the rows.
class TAlteracaoDeHorarios {
public:
    // Another agenda chosen: its times come from the board, the times generated or marked for
    // the one before are forgotten, and both grids show the new agenda's times only.
    void EscolherAgenda(const TAgendaDoEditor& agenda);

    // "Ver alterações": the times from inicial to final every intervalo minutes are generated
    // with the board's slot rule and the grid shows what the agenda will have.
    void CriarListaDeHorarios(const QTime& inicial, const QTime& final, int intervalo);
    // "Abrir um horário extra": one more generated time.
    void AbrirUmHorarioExtra(const QTime& horario);
    // A click on a row of gridHorarios: a time to open is taken out of column 3 (it moves to
    // column 4), or one taken out goes back.
    void MarcarHorarioParaAbrir(int row);

    // "Fechar horários" pressed: column 1 lists the agenda's current times with "Fechar" beside
    // them, column 2 its closed times. What columns 2 and 3 held stays where not overwritten.
    void PreencherHorariosParaFechar();
    // A click on a row of gridFecharHorarios: its time moves to column 3 (to be closed) or
    // back. A row whose time is one of the closed times cannot be marked.
    void MarcarHorarioParaFechar(int row);

    // The rows to write, in grid order ("[]" when none): extra times for "Abrir horários",
    // appointments "Fechado" for "Fechar horários".
    QByteArray CorpoHorariosExtras(const QDate& dia) const;
    QByteArray CorpoFecharHorarios(const QDate& dia) const;

    // The times column 3 of gridHorarios will open, "hh:mm", in grid order.
    QStringList HorariosAAbrir() const;
    // The agenda's extra times of the day as stored now ("hh:mm:ss"), read again after another
    // desk opened some: they show as the agenda's, and only the others stay to be opened.
    void HorariosExtrasGravados(const QStringList& extras);
    // The times column 3 of gridFecharHorarios will close, "hh:mm", in grid order.
    QStringList HorariosAFechar() const;
    // The agenda's closed times of the day as stored now ("hh:mm"), read again after another
    // desk closed some: they show as closed, and only the others stay to be closed.
    void HorariosFechadosGravados(const QStringList& fechados);

    const TGradeDeHorarios& gridHorarios() const { return m_gridHorarios; }
    const TGradeDeHorarios& gridFecharHorarios() const { return m_gridFecharHorarios; }
    // A time typed into a cell of gridHorarios (its columns 1 to 3 are editable).
    void EditarCelula(int col, int row, const QString& texto);

private:
    // Column 1 of gridHorarios: the agenda's current and extra times, each once, in order.
    void ExibirHorariosAbertosNoGrid(const QStringList& horTodos, const QStringList& horExtras);
    // Columns 2 to 4 of gridHorarios: every time the agenda will have, and the generated times
    // it does not have yet, to be opened.
    void CarregarListaDeHorariosNoGrid();

    qint64 AgendaSelecionadaId = 0;
    QStringList horariosCriados;  // generated, in the order added, repeats kept
    QStringList horariosTodos;    // the agenda's current times, "hh:mm:ss"
    QStringList horariosExtras;   // its extra times of the day
    QStringList horariosFechados; // its closed times, "hh:mm"
    TGradeDeHorarios m_gridHorarios;
    TGradeDeHorarios m_gridFecharHorarios;
};

// The checks of "Ver alterações" and of "Abrir um horário extra", in the order the user meets
// them: the first failing check's message, empty when all pass.
QString ValidarVerAlteracoes(bool agendaEscolhida, const QString& inicial, const QString& final,
                             const QString& intervalo);
QString ValidarUmHorarioExtra(bool agendaEscolhida, const QString& horario);
