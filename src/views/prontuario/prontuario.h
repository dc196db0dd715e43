#pragma once

#include "core/gravacao.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QObject;
class TMemoryTable;
class TRecordView;

// Rules of the record window that hold without a window.

// Why a consultation cannot be edited by `usuario`, as the record window's footer says it; empty
// when it can. Only the record's owner (the user ids compared as exact text) edits it, until noon
// of the day after the record's `data_consulta` (the back end's deadline, which reception moving
// the appointment does not move); without a record row (no pre-exam yet) nobody does.
QString MotivoDoBloqueio(const QDate& dataDaConsulta, bool temProntuario, const QString& dono,
                         const QString& profissional, const QString& usuario,
                         const QDateTime& agora);

// A stored pressure as the chart plots it: a number with a comma or a point ("15,5"), or none.
std::optional<double> ProntuarioPressao(const QString& texto);
// The chart's upper bound: 40 mmHg, or 80 when a plotted pressure is above 40.
int ProntuarioMaximoDoEixo(const QList<double>& pressoes);

// The members the record window writes, in the order they are sent.
extern const QStringList ProntuarioMembros;
// The body of a record save from a record row (fields named as the members):
// every value a JSON string, tonometria_horario left out when empty.
QByteArray ProntuarioCorpo(const TRecordView& linha);
// A record's save: the row `linha` over the record `id` as loaded (its version and members);
// NadaAGravar when its body is the loaded values' (no version moves).
const TTabelaGravada& TabelaDoProntuario();
TGravacao GravarProntuario(const TRecordView& linha, const TLinhaCarregada& carregada);

// A patient's records as the record window holds them (mProntuarios): the patient's and the
// professional's names, the ids, the version, the consultation's day and every member it writes.
TMemoryTable* NovaTabelaDeProntuarios(QObject* parent);
// The pressures the chart plots (mTonometriaGrafico): a record's day, its two pressures as
// typed, and the record's id.
TMemoryTable* NovaTabelaDaTonometria(QObject* parent);

// The pick lists of the refraction block.
extern const QStringList av_longe;
extern const QStringList av_perto;
extern const QStringList adicao;
extern const QStringList av_tipo;
