#pragma once

#include <QString>
#include <QTimeZone>

// The clinic's time zone. Times read from the back end are shown, printed and written in it,
// and "now" and "today" are taken in it, whatever zone the computer runs in.
namespace fusohorario {

// The back end's clinic_zone() unless the settings name another.
inline const QString Padrao = QStringLiteral("America/Sao_Paulo");

QTimeZone Zona();
// Takes the zone of an IANA name ("America/Manaus"); an empty or unknown name sets the
// default and answers false.
bool Definir(const QString& iana);

} // namespace fusohorario
