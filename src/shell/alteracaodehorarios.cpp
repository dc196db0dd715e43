#include "shell/alteracaodehorarios.h"

#include "core/mascara.h"
#include "platform/jsonwriter.h"
#include "shell/criaragendas.h"

namespace {

const QString Apagar = QStringLiteral("Apagar");
const QString Fechar = QStringLiteral("Fechar");
const QString Fechado = QStringLiteral("Fechado");

// The times of a grid's third column (those to open, or to close), from its first row on.
QStringList HorariosDaColunaAlterada(const TGradeDeHorarios& grid) {
    QStringList horarios;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (!grid.Cells(3, row).isEmpty())
            horarios << grid.Cells(3, row);
    return horarios;
}

// The times of the lists, each once, in text order.
QStringList Unir(std::initializer_list<const QStringList*> listas) {
    QStringList todos;
    for (const QStringList* lista : listas)
        todos << *lista;
    todos.sort();
    todos.removeDuplicates();
    return todos;
}

bool HorarioValido(const QString& texto) {
    try {
        TextoParaHorario(texto);
        return true;
    } catch (const TEntradaInvalida&) {
        return false;
    }
}

// Column 3 of the rows that hold a time, each as the row written for it.
template <typename Linha> QByteArray Corpo(const TGradeDeHorarios& grid, Linha linha) {
    JsonArrayWriter corpo;
    for (int row = 1; row < grid.RowCount(); ++row)
        if (!grid.Cells(3, row).isEmpty())
            corpo.append(linha(grid.Cells(3, row) + QStringLiteral(":00")));
    return corpo.toJson();
}

} // namespace

void TGradeDeHorarios::SetRowCount(int linhas) {
    m_linhas.resize(std::max(linhas, 1));
}

QString TGradeDeHorarios::Cells(int col, int row) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= 5)
        return {};
    return m_linhas[row][size_t(col)];
}

void TGradeDeHorarios::SetCells(int col, int row, const QString& texto) {
    if (row < 0 || col < 0 || col >= 5)
        return;
    if (row >= RowCount())
        SetRowCount(row + 1);
    m_linhas[row][size_t(col)] = texto;
}

void TGradeDeHorarios::Limpar() {
    for (int row = 1; row < RowCount(); ++row)
        m_linhas[row] = {};
}

void TAlteracaoDeHorarios::EscolherAgenda(const TAgendaDoEditor& agenda) {
    AgendaSelecionadaId = agenda.id;
    horariosTodos = agenda.horariosTodos;
    if (!horariosTodos.isEmpty() && horariosTodos.first() == QLatin1String("00:00:00"))
        horariosTodos.removeFirst();
    horariosExtras = agenda.horariosExtras;
    horariosFechados = agenda.horariosFechados;
    // Times generated or marked for the agenda before would be written to this one.
    horariosCriados.clear();
    m_gridFecharHorarios = {};
    PreencherHorariosParaFechar();
    ExibirHorariosAbertosNoGrid(horariosTodos, horariosExtras);
}

void TAlteracaoDeHorarios::ExibirHorariosAbertosNoGrid(const QStringList& horTodos,
                                                       const QStringList& horExtras) {
    m_gridHorarios.Limpar();
    const QStringList horarios = Unir({&horTodos, &horExtras});
    if (m_gridHorarios.RowCount() < horarios.size() + 1)
        m_gridHorarios.SetRowCount(int(horarios.size()) + 1);
    if (horarios == QStringList{QStringLiteral("00:00:00")}) {
        m_gridHorarios.SetRowCount(2);
        m_gridHorarios.SetCells(1, 1, QStringLiteral("Agenda fechada"));
        return;
    }
    for (int i = 0; i < horarios.size(); ++i)
        m_gridHorarios.SetCells(1, i + 1, horarios[i].left(5));
}

void TAlteracaoDeHorarios::CriarListaDeHorarios(const QTime& inicial, const QTime& final,
                                                int intervalo) {
    const QStringList horarios = GerarHorarios(inicial, final, intervalo);
    horariosCriados << horarios;
    if (m_gridHorarios.RowCount() < horarios.size() + 1)
        m_gridHorarios.SetRowCount(int(horarios.size()) + 1);
    CarregarListaDeHorariosNoGrid();
}

void TAlteracaoDeHorarios::AbrirUmHorarioExtra(const QTime& horario) {
    horariosCriados << horario.toString(QStringLiteral("HH:mm:ss"));
    m_gridHorarios.SetRowCount(m_gridHorarios.RowCount() + 1);
    CarregarListaDeHorariosNoGrid();
}

void TAlteracaoDeHorarios::CarregarListaDeHorariosNoGrid() {
    const QStringList horarios = Unir({&horariosCriados, &horariosTodos, &horariosExtras});
    for (int row = int(horarios.size()) + 1; row < m_gridHorarios.RowCount(); ++row)
        for (int col : {2, 3, 4})
            m_gridHorarios.SetCells(col, row, {});
    if (m_gridHorarios.RowCount() < horarios.size() + 1)
        m_gridHorarios.SetRowCount(int(horarios.size()) + 1);
    QStringList novos;
    for (int i = 0; i < horarios.size(); ++i) {
        m_gridHorarios.SetCells(2, i + 1, horarios[i].left(5));
        m_gridHorarios.SetCells(4, i + 1, Apagar);
        if (!horariosTodos.contains(horarios[i]) && !horariosExtras.contains(horarios[i]))
            novos << horarios[i];
    }
    for (int i = 0; i < novos.size(); ++i)
        m_gridHorarios.SetCells(3, i + 1, novos[i].left(5));
}

void TAlteracaoDeHorarios::MarcarHorarioParaAbrir(int row) {
    if (row <= 0 || row >= m_gridHorarios.RowCount())
        return;
    const QString aAbrir = m_gridHorarios.Cells(3, row);
    const QString retirado = m_gridHorarios.Cells(4, row);
    if (!aAbrir.isEmpty()) {
        m_gridHorarios.SetCells(4, row, aAbrir);
        m_gridHorarios.SetCells(3, row, {});
    } else if (!retirado.isEmpty() && retirado != Apagar) {
        m_gridHorarios.SetCells(3, row, retirado);
        m_gridHorarios.SetCells(4, row, Apagar);
    }
}

void TAlteracaoDeHorarios::PreencherHorariosParaFechar() {
    m_gridFecharHorarios.SetRowCount(int(horariosTodos.size()) + 1);
    for (int i = 0; i < horariosTodos.size(); ++i) {
        m_gridFecharHorarios.SetCells(1, i + 1, horariosTodos[i].left(5));
        m_gridFecharHorarios.SetCells(4, i + 1, Fechar);
    }
    for (int i = 0; i < horariosFechados.size(); ++i)
        m_gridFecharHorarios.SetCells(2, i + 1, horariosFechados[i]);
}

void TAlteracaoDeHorarios::MarcarHorarioParaFechar(int row) {
    if (row <= 0 || row >= m_gridFecharHorarios.RowCount())
        return;
    const QString aberto = m_gridFecharHorarios.Cells(1, row);
    const QString aFechar = m_gridFecharHorarios.Cells(3, row);
    // Column 2 lists the closed times on rows of their own; what matters is the row's time.
    const QString horario = aberto.isEmpty() ? aFechar : aberto;
    if (horariosFechados.contains(horario))
        return;
    if (!aberto.isEmpty() && aFechar.isEmpty()) {
        m_gridFecharHorarios.SetCells(3, row, aberto);
        m_gridFecharHorarios.SetCells(1, row, {});
    } else if (aberto.isEmpty() && !aFechar.isEmpty()) {
        m_gridFecharHorarios.SetCells(1, row, aFechar);
        m_gridFecharHorarios.SetCells(3, row, {});
    }
}

void TAlteracaoDeHorarios::EditarCelula(int col, int row, const QString& texto) {
    if (row > 0 && col >= 1 && col <= 3)
        m_gridHorarios.SetCells(col, row, texto);
}

QStringList TAlteracaoDeHorarios::HorariosAAbrir() const {
    return HorariosDaColunaAlterada(m_gridHorarios);
}

void TAlteracaoDeHorarios::HorariosExtrasGravados(const QStringList& extras) {
    horariosExtras = extras;
    ExibirHorariosAbertosNoGrid(horariosTodos, horariosExtras);
    CarregarListaDeHorariosNoGrid();
}

QStringList TAlteracaoDeHorarios::HorariosAFechar() const {
    return HorariosDaColunaAlterada(m_gridFecharHorarios);
}

void TAlteracaoDeHorarios::HorariosFechadosGravados(const QStringList& fechados) {
    horariosFechados = fechados;
    if (m_gridFecharHorarios.RowCount() < fechados.size() + 1)
        m_gridFecharHorarios.SetRowCount(int(fechados.size()) + 1);
    for (int row = 1; row < m_gridFecharHorarios.RowCount(); ++row) {
        const QString aFechar = m_gridFecharHorarios.Cells(3, row);
        if (fechados.contains(aFechar)) {
            m_gridFecharHorarios.SetCells(1, row, aFechar);
            m_gridFecharHorarios.SetCells(3, row, {});
        }
        m_gridFecharHorarios.SetCells(2, row, fechados.value(row - 1));
    }
}

QByteArray TAlteracaoDeHorarios::CorpoHorariosExtras(const QDate& dia) const {
    return Corpo(m_gridHorarios, [&](const QString& horario) {
        return JsonObjectWriter()
            .date("data", dia)
            .text("horario", horario)
            .integer("agenda_id", AgendaSelecionadaId);
    });
}

QByteArray TAlteracaoDeHorarios::CorpoFecharHorarios(const QDate& dia) const {
    return Corpo(m_gridFecharHorarios, [&](const QString& horario) {
        return JsonObjectWriter()
            .date("date", dia)
            .text("horario", horario)
            .integer("agenda_id", AgendaSelecionadaId)
            .text("paciente_nome", Fechado)
            .text("situacao_atendimento", Fechado);
    });
}

QString ValidarVerAlteracoes(bool agendaEscolhida, const QString& inicial, const QString& final,
                             const QString& intervalo) {
    if (!agendaEscolhida)
        return QStringLiteral("Selecione a agenda que deseja alterar os horários.");
    if (!HorarioValido(inicial) || !HorarioValido(final))
        return QStringLiteral("Insira um horário válido.");
    bool inteiro = false;
    const int minutos = intervalo.trimmed().toInt(&inteiro);
    // No interval of zero or less: it would give no times, or an endless list of them.
    if (!inteiro || minutos <= 0)
        return QStringLiteral("Insira a duração da consulta em minutos.");
    return {};
}

QString ValidarUmHorarioExtra(bool agendaEscolhida, const QString& horario) {
    if (!agendaEscolhida)
        return QStringLiteral("Selecione a agenda que deseja alterar os horários.");
    if (!HorarioValido(horario))
        return QStringLiteral("Insira um horário válido.");
    return {};
}
