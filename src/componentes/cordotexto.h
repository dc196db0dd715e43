#pragma once

#include <QColor>
#include <QString>

// Colours of situations, appointment types and grid cells travel as "$00BBGGRR" texts: a dollar
// sign and eight hexadecimal digits, red in the last two. An empty text is the near-white
// "$00FEFEFE"; so is any text that is not a colour, so that one bad value never stops a paint.
inline constexpr char CorEmBranco[] = "$00FEFEFE";

QColor CorDoTexto(const QString& texto);
