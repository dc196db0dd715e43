#pragma once

#include <QDate>
#include <QString>

// Query texts of the board's loads: the agenda list of the filter, the shown agendas with
// their schedules and the day's extra slots, and the day's appointments of the shown agendas.
// `agendasExibidas` is the filter's list, "(3,5,8)".
QString ConsultaListaAgendas(const QDate& dia);
QString ConsultaAgendas(const QString& agendasExibidas, const QDate& dia);
QString ConsultaAgendamentos(const QString& agendasExibidas, const QDate& dia);
