#include "views/consultas/horariosdocombo.h"

QStringList HorariosDoCombo(const QStringList& horariosTodos, const QStringList& horariosOcupados,
                            const QTime& horario, const QStringList& horariosFechados) {
    QStringList livres;
    for (const QString& h : horariosTodos) {
        if (!horariosOcupados.contains(h) && !horariosFechados.contains(h.left(5)))
            livres << h;
    }
    if (horario.isValid())
        livres << horario.toString("HH:mm");
    livres.sort();
    QStringList itens;
    for (const QString& h : livres) {
        const QString hhmm = h.left(5);
        if (!itens.contains(hhmm))
            itens << hhmm;
    }
    if (!itens.isEmpty() && itens.first() == "00:00" && horario != QTime(0, 0))
        itens.removeFirst();
    return itens;
}
