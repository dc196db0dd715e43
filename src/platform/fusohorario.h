#pragma once

#include <QDateTime>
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

// The computer's clock read in the clinic's zone. The program takes "now" from relogio::Agora,
// which a test can fix; this is for what lies below it (the report engine's "today").
QDateTime Agora();

// Midnight at the start of a day in the clinic's zone: the moment a date without a time stands
// for (a document's date, a batch's expiry, a consultation's day).
QDateTime MeiaNoite(const QDate& dia);

// The start of a day in the clinic's zone as a query value, "2025-03-05T00:00:00-03:00" (a "+"
// offset written "%2B"), so that a back end running in another zone bounds the same day.
QString InicioDoDia(const QDate& dia);

} // namespace fusohorario
