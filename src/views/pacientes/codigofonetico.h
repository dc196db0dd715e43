#pragma once

#include <QString>
#include <QStringList>

// The phonetic code of one word of a name, as the back end keeps it for each name part. The
// word's accents are folded first (SemAcentos: "Gonçalves" is coded as "Goncalves"); then its
// first character whole, upper-cased by Unicode rules ("álvaro", "Álvaro" and "Alvaro" alike
// give "A416"), then three digits from the UTF-8 bytes that follow: B F P V 1, C G J K Q S X Z 2,
// D T 3, L 4, M N 5, R 6, upper or lower case. H, W and Y are passed over; any other byte
// (vowels, digits, punctuation, each byte of a letter that has no base letter) separates, so the
// same digit after it counts again. A digit equal to the one before it is not repeated, and the
// letter after the first is coded even when it sounds like the first ("Pfister" P123). Short codes
// are padded with "0"; an empty word gives "0000".
QString CodigoFonetico(const QString& palavra);

// The conditions that match a patient whose name has any of the words, each word's code against
// the three name-part codes: "nome_parte1.eq.C,nome_parte2.eq.C,nome_parte3.eq.C" a word, joined
// by commas, for an or=(...) list.
QString CondicoesFoneticas(const QStringList& palavras);

// How many of the typed words a search of patients sends; the others count for nothing.
inline constexpr int PalavrasProcuradas = 4;
