#include "core/sanitizestring.h"

#include "platform/jsonwriter.h"

QString SanitizeString(const QString& Entrada) {
    const QByteArray json = JsonString(TrimmedText(Entrada));
    // Without the quotation marks around it.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}
