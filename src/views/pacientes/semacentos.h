#pragma once

#include <QString>

// A name with its accents folded to the base letters (Â→A, É→E, Ç→C, Ñ→N), as the back end's
// `sem_acentos` folds it for the phonetic codes and the full-text search: "Ângela" and
// "Angela", "Gonçalves" and "Goncalves" are one name to a search.
QString SemAcentos(const QString& texto);

// True when a typed patient name holds no letter at all: blanks, zero-width and other
// invisible characters are no name, and a patient saved under one could never be found.
bool NomeSemLetra(const QString& nome);
