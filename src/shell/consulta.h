#pragma once

#include <QDate>
#include <QString>

class QObject;
class TMemoryTable;

// Query texts of the board's loads: the agenda list of the filter, the shown agendas with
// their schedules and the day's extra slots, and the day's appointments of the shown agendas.
// `agendasExibidas` is the filter's list, "(3,5,8)".
QString ConsultaListaAgendas(const QDate& dia);
QString ConsultaAgendas(const QString& agendasExibidas, const QDate& dia);
QString ConsultaAgendamentos(const QString& agendasExibidas, const QDate& dia);

// The tables the loads fill: the shown agendas (with the filter's position, "exibir_agenda"),
// their weekly hours (each weekday's closed times joined by ",", and "visualizar"), the day's
// extra hours ("data" as "dd/mm/yyyy"), and the board's day table (TQuadroAgendas::mAgendamentos):
// the day's appointments as read, then the free and closed slots the build adds. The attendance
// and pre-exam lists are built from the day table.
TMemoryTable* NovaTabelaAgendas(QObject* parent);
// The member of a weekday's closed times in the weekly hours: "seg_" gives "seg_horarios_fechados".
QString MembroDosFechados(const QString& prefixo);
TMemoryTable* NovaTabelaHorarios(QObject* parent);
TMemoryTable* NovaTabelaHorariosExtras(QObject* parent);
TMemoryTable* NovaTabelaAgendamentos(QObject* parent);
