#include "core/sanitizestring.h"

#include "platform/jsonwriter.h"

QString SanitizeString(const QString& Entrada) {
    qsizetype inicio = 0;
    qsizetype fim = Entrada.size();
    while (inicio < fim && Entrada.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && Entrada.at(fim - 1).unicode() <= u' ')
        --fim;
    const QByteArray json = JsonString(Entrada.mid(inicio, fim - inicio));
    // Without the quotation marks around it.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}
