#include "shell/criaragendas.h"

#include <QTime>

#include <algorithm>
#include <limits>

namespace {

const QString SituacaoHorarioExtra = QStringLiteral("Horario extra");

QTime LerHorario(const QString& texto) {
    QTime t = QTime::fromString(texto, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(texto, QStringLiteral("HH:mm"));
    return t;
}

// "HH:mm:ss" written digit by digit: QTime::toString parses its format on every call, and a
// board build writes hundreds of these.
QString TextoDoHorario(const QTime& t) {
    if (!t.isValid())
        return {};
    QString texto(8, u':');
    const int partes[] = {t.hour(), t.minute(), t.second()};
    for (int k = 0; k < 3; ++k) {
        texto[3 * k] = QChar(u'0' + partes[k] / 10);
        texto[3 * k + 1] = QChar(u'0' + partes[k] % 10);
    }
    return texto;
}

void OrdenarSemRepetir(QStringList& lista) {
    lista.sort();
    lista.removeDuplicates();
}

// The regular slots of the day plus the agenda's extra times, each kept once and in text order.
void CriarListaDeHorarios(TExibirAgendas& exibir, const QTime& inicial, const QTime& final,
                          int intervalo, const QStringList& extras) {
    exibir.horariosTodos << GerarHorarios(inicial, final, intervalo);
    exibir.horariosExtras = extras;
    OrdenarSemRepetir(exibir.horariosExtras);
    exibir.horariosTodos << exibir.horariosExtras;
    OrdenarSemRepetir(exibir.horariosTodos);
}

// The agenda's appointments take their slots; what is left becomes free (or closed) slot rows.
// Returns the agenda's rows in time order.
QVector<TAgendamentoDoQuadro>
InserirHorariosNoAgendamento(TAgendaMontada& montada, const QStringList& horarios,
                             const QVector<TAgendamentoDoQuadro>& agendamentos,
                             const QString& fechadosTexto) {
    TExibirAgendas& exibir = montada.exibir;
    QStringList livres = horarios;
    QVector<TAgendamentoDoQuadro> linhas;
    for (const auto& agendamento : agendamentos) {
        if (agendamento.agendaId != montada.agendaId)
            continue;
        livres.removeOne(agendamento.horario);
        ++exibir.totalRows;
        if (agendamento.situacaoAtendimento != SituacaoHorarioExtra)
            exibir.horariosOcupados << agendamento.horario;
        linhas << agendamento;
    }
    const QStringList fechados = fechadosTexto.split(u',');
    for (const auto& horario : livres) {
        TAgendamentoDoQuadro livre;
        livre.agendaId = montada.agendaId;
        livre.horario = horario;
        livre.horarioFechado = fechados.contains(horario);
        montada.horariosLivres << livre;
        linhas << livre;
        ++exibir.totalRows;
    }
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const auto& a, const auto& b) { return a.horario < b.horario; });
    return linhas;
}

// Rows of the grid: one per time, a second booking of the same time in the right half. A third
// booking starts another row of the same time, so that no booking is ever hidden by another.
void CarregarListaHorariosNoGrid(TAgendaMontada& montada,
                                 const QVector<TAgendamentoDoQuadro>& linhas) {
    for (const auto& item : linhas) {
        const QString t = item.horario.left(5);
        if (!montada.linhas.isEmpty() && montada.linhas.last()[0] == t &&
            montada.linhas.last()[7].isEmpty()) {
            TLinhaAgenda& linha = montada.linhas.last();
            linha[5] = item.situacaoAtendimentoCor;
            linha[6] = item.agendamentoTipoCor;
            linha[7] = QString::number(item.id);
            linha[8] = item.pacienteNome;
            continue;
        }
        TLinhaAgenda linha;
        linha[0] = t;
        linha[1] = item.situacaoAtendimentoCor;
        linha[2] = item.agendamentoTipoCor;
        linha[3] = QString::number(item.id);
        if (item.horarioFechado) {
            linha[4] = QStringLiteral("Fechado");
            montada.exibir.horariosFechados << t;
        } else {
            linha[4] = item.pacienteNome;
        }
        montada.linhas << linha;
    }
}

} // namespace

QStringList GerarHorarios(const QTime& inicial, const QTime& final, int intervalo) {
    int segundos = inicial.secsTo(final);
    if (segundos < 0)
        segundos += 24 * 60 * 60;
    const int quantos = segundos / 60 / intervalo + 1;
    QStringList horarios;
    horarios.reserve(std::max(quantos, 0));
    for (int k = 0; k < quantos; ++k)
        horarios << TextoDoHorario(inicial.addSecs(qint64(k) * intervalo * 60));
    return horarios;
}

const THorarioDaAgenda* EscolherHorario(const QVector<THorarioDaAgenda>& horarios,
                                        const QDate& dia) {
    const QString hoje = dia.toString(QStringLiteral("yyyy-MM-dd"));
    const THorarioDaAgenda* escolhido = nullptr;
    for (const auto& horario : horarios) {
        const QString inicio = horario.inicio.left(10);
        if (inicio > hoje)
            continue;
        if (!escolhido || inicio >= escolhido->inicio.left(10))
            escolhido = &horario;
    }
    return escolhido;
}

QVector<TAgendaMontada> CriarAgendas(QVector<TAgendaDoQuadro> agendas,
                                     const QVector<TAgendamentoDoQuadro>& agendamentos,
                                     const QDate& dia) {
    std::stable_sort(agendas.begin(), agendas.end(), [](const auto& a, const auto& b) {
        return a.exibirAgenda.value_or(std::numeric_limits<int>::min()) <
               b.exibirAgenda.value_or(std::numeric_limits<int>::min());
    });

    QVector<TAgendaMontada> quadro;
    quadro.reserve(agendas.size());
    for (const auto& agenda : agendas) {
        TAgendaMontada montada;
        montada.agendaId = agenda.id;
        montada.profissionalNome = agenda.profissionalNome;
        montada.exibir.agendaId = agenda.id;
        montada.exibir.posicao = agenda.exibirAgenda.value_or(0);

        const THorarioDaAgenda* horario = EscolherHorario(agenda.horarios, dia);
        TDiaDeAtendimento doDia;
        if (horario)
            doDia = horario->dias[dia.dayOfWeek() - 1];
        const QString inicialTexto =
            doDia.inicial.isEmpty() ? QStringLiteral("08:00:00") : doDia.inicial;
        const QString finalTexto = doDia.final.isEmpty() ? QStringLiteral("18:00:00") : doDia.final;
        const int intervalo = doDia.intervalo.value_or(15);
        const QTime inicial = LerHorario(inicialTexto);
        const QTime final = LerHorario(finalTexto);
        // Without hours that give slots the agenda gets a warning and no free slot, but its
        // bookings of the day still show: reception must never read a booked agenda as free.
        // The other agendas are built all the same.
        if (!horario || intervalo <= 0 || !inicial.isValid() || !final.isValid()) {
            montada.aviso =
                QStringLiteral("Favor configurar os horários de atendimento da agenda ") +
                agenda.profissionalNome;
            CarregarListaHorariosNoGrid(
                montada, InserirHorariosNoAgendamento(montada, {}, agendamentos, {}));
            quadro << montada;
            continue;
        }

        CriarListaDeHorarios(montada.exibir, inicial, final, intervalo, agenda.horariosExtras);
        const auto linhas = InserirHorariosNoAgendamento(montada, montada.exibir.horariosTodos,
                                                         agendamentos, doDia.horariosFechados);
        CarregarListaHorariosNoGrid(montada, linhas);

        // A day from 00:00:00 to 00:00:00 has no regular slot: its one 00:00 slot is dropped,
        // but never a booking made at that time.
        if (inicialTexto == finalTexto && !montada.linhas.isEmpty() &&
            montada.linhas.first()[0] == QStringLiteral("00:00") &&
            montada.linhas.first()[3] == QStringLiteral("0") && montada.linhas.first()[7].isEmpty())
            montada.linhas.removeFirst();
        quadro << montada;
    }
    return quadro;
}
