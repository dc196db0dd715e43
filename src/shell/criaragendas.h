#pragma once

#include "shell/exibiragendas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

#include <array>
#include <optional>

// One weekday of a schedule row, as stored: empty texts take the defaults 08:00:00, 18:00:00
// and an interval of 15 minutes.
struct TDiaDeAtendimento {
    QString inicial;
    QString final;
    std::optional<int> intervalo;
    QString horariosFechados; // closed times joined by ","
};

// The prefixes of a schedule row's weekday fields ("segunda_inicial", "domingo_intervalo"...),
// Monday first, as QDate::dayOfWeek() - 1.
inline constexpr std::array<const char*, 7> PrefixosDosDias{
    "segunda_", "terca_", "quarta_", "quinta_", "sexta_", "sabado_", "domingo_"};

// A weekly schedule row of an agenda, in force from `inicio` ("yyyy-mm-dd") on.
struct THorarioDaAgenda {
    QString inicio;
    std::array<TDiaDeAtendimento, 7> dias; // in the order of PrefixosDosDias
};

struct TAgendaDoQuadro {
    qint64 id = 0;
    QString profissionalNome;
    std::optional<int> exibirAgenda; // configured display position
    QVector<THorarioDaAgenda> horarios;
    QStringList horariosExtras; // the day's extra slots, "hh:mm:ss"
};

// A row of the day's appointments, or a free slot the build adds (id 0, no patient).
struct TAgendamentoDoQuadro {
    qint64 id = 0;
    qint64 agendaId = 0;
    QString horario; // "hh:mm:ss"
    QString pacienteNome;
    QString situacaoAtendimento;
    QString situacaoAtendimentoCor;
    QString agendamentoTipoCor;
    bool horarioFechado = false;
};

// Cells of one data row of an agenda grid: the time, then the left and right halves.
using TLinhaAgenda = std::array<QString, 9>;

struct TAgendaMontada {
    qint64 agendaId = 0;
    QString profissionalNome;
    QString aviso; // set when the agenda's hours give no slots: only its bookings show
    QVector<TLinhaAgenda> linhas;
    TExibirAgendas exibir;
    QVector<TAgendamentoDoQuadro> horariosLivres; // free and closed slots of the day
};

// The slot rule: times from the start up to the end every interval (minutes, more than 0), as
// "hh:mm:ss". An end earlier than the start is on the next morning: a night from 18:00 to 08:00
// runs forward across midnight, its times after midnight starting from 00 again.
QStringList GerarHorarios(const QTime& inicial, const QTime& final, int intervalo);

// The schedule row in force on a day: the latest `inicio` not after it; null when none is.
const THorarioDaAgenda* EscolherHorario(const QVector<THorarioDaAgenda>& horarios,
                                        const QDate& dia);

// Builds the board of a day: one entry per agenda in display order (agendas without a
// configured position first), each with its grid rows and its slot lists. The appointments are
// the day's, in the order they were loaded (sorted by time).
QVector<TAgendaMontada> CriarAgendas(QVector<TAgendaDoQuadro> agendas,
                                     const QVector<TAgendamentoDoQuadro>& agendamentos,
                                     const QDate& dia);
