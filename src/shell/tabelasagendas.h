#pragma once

#include "shell/criaragendas.h"

#include <QByteArray>
#include <QVector>

class QObject;
class TMemoryTable;

// The board's in-memory tables, each filled from one reply (a JSON array). Text fields keep
// the whole text.
TMemoryTable* NovaTabelaListaAgendas(QObject* parent);      // mListaAgendas
TMemoryTable* NovaTabelaAgendas(QObject* parent);           // mAgendas
TMemoryTable* NovaTabelaHorarios(QObject* parent);          // mHorarios
TMemoryTable* NovaTabelaHorariosExtras(QObject* parent);    // mHorariosExtras
TMemoryTable* NovaTabelaAgendamentosDoDia(QObject* parent); // mAgendamentos

// Fills mHorarios from an agenda's "agendas_horarios" array: closed times joined by ",".
void CarregarHorarios(TMemoryTable* horarios, const QJsonArray& lista);
// Fills mHorariosExtras from an agenda's "agendas_horarios_extras" array: data "dd/mm/yyyy",
// horario "hh:mm:00".
void CarregarHorariosExtras(TMemoryTable* extras, const QJsonArray& lista);
// Fills mAgendamentos with the day's appointments and the colour of each situation.
void CarregarAgendamentos(TMemoryTable* agendamentos, const QByteArray& lista);

// The tables read back as the slot build takes them.
QVector<TAgendaDoQuadro> AgendasDoQuadro(const TMemoryTable& agendas, const TMemoryTable& horarios,
                                         const TMemoryTable& extras);
QVector<TAgendamentoDoQuadro> AgendamentosDoQuadro(const TMemoryTable& agendamentos);
// Appends the free and closed slot rows of a build (id 0, no patient), then sorts by time.
void InserirHorariosLivres(TMemoryTable* agendamentos, const QVector<TAgendamentoDoQuadro>& livres);
