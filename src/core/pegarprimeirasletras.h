#pragma once

#include <QString>

// Up to two initials of a person's name: the first letter of each word, skipping the titles
// "Dr" and "Dra" (written exactly so). "Dra Ana Maria Souza" -> "AM", "Ávila Souza" -> "ÁS".
QString PegarPrimeirasLetras(const QString& S);
