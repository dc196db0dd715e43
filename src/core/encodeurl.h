#pragma once

#include <QString>

// Percent-encoding of one value for a query string: letters, digits and "*-.@_" stay, a blank
// becomes "+", every other UTF-8 byte becomes "%XX" (upper-case hex). "Médico" -> "M%C3%A9dico".
QString EncodeUrl(const QString& url);

// One value inside a PostgREST list ("in.(...)", "or=(...)", "and=(...)", "{...}"): a value
// holding a character the list syntax reserves (, . : ( ) " { } or a blank) is double-quoted,
// with its quotes and backslashes escaped, so the back end reads it as one value; then the
// whole is encoded as EncodeUrl does.
QString EncodeListValue(const QString& value);
