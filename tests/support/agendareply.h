#pragma once

#include <QJsonObject>
#include <QString>

// An agenda as the board's agendas load returns it: open every day from 08:00 to 09:00 every
// 30 minutes, with no closed times and no extra hours.
QJsonObject AgendaDasOitoAsNove(int id, const QString& nome, const QString& userId);
