#include "views/pacientes/semacentos.h"

#include <algorithm>

QString SemAcentos(const QString& texto) {
    // Text in ASCII has no accent, and both normal forms leave it as it is.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return texto;
    // The canonical decomposition puts the base letter first and its accents after it as
    // combining marks (U+0300 to U+036F), which are dropped; the back end drops the same ones.
    QString dobrado = texto.normalized(QString::NormalizationForm_D);
    dobrado.removeIf([](QChar c) { return c.unicode() >= 0x0300 && c.unicode() <= 0x036F; });
    return dobrado.normalized(QString::NormalizationForm_C);
}

bool NomeSemLetra(const QString& nome) {
    return std::none_of(nome.cbegin(), nome.cend(), [](QChar c) { return c.isLetter(); });
}
