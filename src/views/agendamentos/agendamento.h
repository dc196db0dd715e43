#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTime>

class QObject;
class TMemoryTable;

// One appointment (a row of `agendamentos`) as the booking dialog holds it. Ids below 1, an
// empty text and an invalid date mean "none".
struct TAgendamento {
    qint64 id = 0;
    qint64 paciente_id = 0;
    QString paciente_nome; // "Fechado" for a closed slot
    QString telefone;
    QDate date;
    QTime horario;
    qint64 agenda_id = 0;
    QString agenda_profissional_nome; // read from the embedded agenda, never written
    QString user_id;
    qint64 agendamento_tipo = 0;
    QString situacao_atendimento;
    qint64 plano_saude_tabela_id = 0;
    QString hpp;              // no control of the dialog shows it: written back as read
    QString profissao;        // the same
    QString mais_informacoes; // control characters as their names: "[CR][LF]" between lines
    QString tiss_senha;
    QDate tiss_validade_da_senha;
    QString tiss_numero_da_carteira;
    QDate tiss_validade_da_carteira;
    bool tiss_atendimento_rn = false;
    QString tiss_cns; // never read, always written empty
    QString tiss_numero_da_guia_principal;
    QString tiss_tipo_de_atendimento;
    QString tiss_indicacao_de_acidente;
    QString tiss_tipo_de_consulta;
    QString tiss_motivo_de_encerramento;
    qint64 versao = 0; // raised by the back end at every change; a save names the one it loaded
};

// Copies the members of one reply row into the record; a missing or null member leaves its
// field as it was. Dates are read by position (year, month and day of "yyyy-mm-dd").
void CarregarAgendamento(TAgendamento& agendamento, const QJsonObject& row);

// The body of a save: the 24 written members in their fixed order. Ids and dates that are
// absent go as null, an empty `user_id` is left out, `tiss_atendimento_rn` travels as the text
// "true" or "false".
QByteArray CorpoDoAgendamento(const TAgendamento& agendamento);

// Notes as stored: every character below code 32 written as its name in brackets ("[CR]",
// "[LF]", "[HT]"...), so the lines of a memo are joined by "[CR][LF]".
QString NotasParaGravar(const QStringList& linhas);
// The stored notes as memo lines: split at every "[CR][LF]"; other names stay as written.
QStringList LinhasDasNotas(const QString& notas);

// Every write of `agendamentos`: the booking dialog's, the record window's change of situation
// and the rename dialog's. Each change names the version its window loaded, and a booking marked
// deleted is never changed.
const TTabelaGravada& TabelaDeAgendamentos();
// The booking as loaded, for the routine: id, version and the members a desk sees.
TLinhaCarregada AgendamentoCarregado(const TAgendamento& carregado);
TGravacao InserirAgendamento(const TAgendamento& agendamento);
// Times of an agenda closed on one day: each a row "Fechado" of its own, the rows of `corpo` (an
// array, as the agenda-hours editor writes them) added together.
TGravacao InserirHorariosFechados(const QByteArray& corpo);
// The dialog's save: `agendamento` as the screen holds it, over the row as `carregado`.
TGravacao GravarAgendamento(const TAgendamento& carregado, const TAgendamento& agendamento);
// A booking is deleted by marking it, at `agora`.
TGravacao ApagarAgendamento(const TAgendamento& carregado, const QDateTime& agora);
// "Concluir" and "Fazer exames" of the record window.
// `carregada`: the situation as the window read it, with the version.
TGravacao GravarSituacaoDoAgendamento(qint64 id, qint64 versao, const QString& carregada,
                                      const QString& situacao);
// The rename dialog: the booking's copy of the patient's name.
TGravacao GravarNomeNoAgendamento(qint64 id, qint64 versao, const QString& nome);

// A patient's appointments as the patients page lists them (mPacientesListaAgendamentos): the
// row's members, `data` (the day and time joined), `deletado`, the plan's name embedded, and the
// texts of the list's action cells, filled as the rows load.
TMemoryTable* NovaListaDeAgendamentosDoPaciente(QObject* parent);
// A patient's visits as the record window lists them (mAgendamentos): the appointment's day,
// the patient's name, birth date, history and occupation, the agenda, version and situation.
TMemoryTable* NovaListaDoProntuario(QObject* parent);
// What was authorised for an appointment, as the record window sums it
// (mPreExameAgendamentosAutorizacoes): description, plan, quantity and unit value.
TMemoryTable* NovaListaDeAutorizacoesDoAgendamento(QObject* parent);
