#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

class QObject;
class TMemoryTable;

// The row of `cirurgias` that the booking dialog writes: the patient, when and where, the
// doctor, the plan and the type. The back end keeps the status (`situacao`) and the version;
// the dialog never sends them.
struct TDadosDaCirurgia {
    qint64 pacienteId = 0;
    QString pacienteNome;
    QString telefoneCelular;
    QDateTime horario;
    QString sala;
    int duracao = 0;      // minutes
    QString profissional; // the responsible doctor's user id
    QString planoDeSaude; // the plan-and-table text
    QString cirurgia;     // the surgery type's description
    QString material;
    QString lateralidade;
};

// The longest surgery a room is booked for: a whole day.
inline constexpr int DuracaoMaxima = 24 * 60;

// The duration typed or chosen: a whole number of minutes from 1 to a day, else 0 (the box
// may hold any text, and whatever it holds would go into the body bare).
int DuracaoDaCirurgia(const QString& texto);

// The day and time picked, in the clinic's zone, as the back end takes it: "yyyy-mm-dd hh:mm"
// and the zone's offset in whole hours ("2026-12-14 07:30-3").
QDateTime HorarioNaZona(const QDate& dia, const QTime& hora, const QTimeZone& zona);

// The body of a save, members in the order the back end has always received them, the spaced
// form: {"paciente_id" : 12,"paciente_nome" : "...",...}.
QByteArray CorpoDaCirurgia(const TDadosDaCirurgia& cirurgia);

// The stored `horario` ("2026-12-14T10:30:00+00:00") in the clinic's zone.
QDateTime HorarioLido(const QString& texto, const QTimeZone& zona);

// A stored row into the record, `horario` in the clinic's zone; a member the row leaves out or
// null stays as the record has it (empty, 0, an invalid time).
TDadosDaCirurgia LerDadosDaCirurgia(const QJsonObject& linha, const QTimeZone& zona);

// Every write of `cirurgias` from the booking dialog. A change or delete names the surgery as the
// dialog loaded it (`carregada`, the stored row).
const TTabelaGravada& TabelaDeCirurgias();
TGravacao InserirCirurgia(const QByteArray& corpo);
// The surgeries of a period as the billing lists show them: the patient, doctor, type and plan
// as declared, the day alone (`horario` as a date) and the doctor's name (users.username); then
// the texts `textos` that a list sets as it loads (the fee check's standing of each surgery).
TMemoryTable* NovaListaDeCirurgias(QObject* parent, const QStringList& textos = {});
// Adds to a list of a surgery's rows the surgery they belong to, read embedded ("cirurgias(*)"):
// its type, day and patient as cirurgia_cirurgia, cirurgia_horario (a date) and paciente_nome.
void CamposDaCirurgiaEmbutida(TMemoryTable* linhas);
TGravacao GravarCirurgia(const QJsonObject& carregada, const QByteArray& corpo);
TGravacao ApagarCirurgiaCarregada(const QJsonObject& carregada);
