#include "componentes/cordotexto.h"

QColor CorDoTexto(const QString& texto) {
    // Read in place, with no copy: a board's paint reads a few colours in every row.
    const QStringView t = QStringView(texto).trimmed();
    bool ok = false;
    uint valor = 0;
    if (t.startsWith(u'$') && t.size() > 1 && t.size() <= 9)
        valor = t.mid(1).toUInt(&ok, 16);
    else if (!t.isEmpty())
        valor = t.toUInt(&ok, 10);
    if (!ok)
        valor = 0xFEFEFE;
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}
