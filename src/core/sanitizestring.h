#pragma once

#include <QString>

// Free text made ready to stand between the quotation marks of a member of a hand-built JSON
// body: blanks and control characters at both ends are trimmed, then quotation marks,
// backslashes and control characters are escaped. No character is deleted: quotes,
// apostrophes and semicolons belong to names and clinical text, and escaping is what keeps the
// body sound.
QString SanitizeString(const QString& Entrada);
