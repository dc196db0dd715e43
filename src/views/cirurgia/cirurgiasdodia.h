#pragma once

#include "views/cirurgia/cirurgia.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

class TMemoryTable;

// The room filter of the surgeries' query: empty for all rooms, else "&sala=eq." and the room
// with its blanks as "%20" ("&sala=eq.Sala%201").
QString FiltroDaSala(const QString& sala);
// "cirurgias?..." of a day: from its midnight up to, not including, the next one.
QString ConsultaCirurgias(const QDate& dia, const QString& filtroDaSala);

// The day's surgeries as the surgeries page and the surgical-centre page both show them: one
// in-memory table (mCirurgias), loaded for the calendar's day and the room filter
// (filtros::Filtros.CirurgiaSala), and the room both pages' boxes show.
class TCirurgiasDoDia : public QObject {
    Q_OBJECT
public:
    explicit TCirurgiasDoDia(QObject* parent = nullptr);

    // Loads the surgeries of a day. A refused load keeps the rows when they are that day's; the
    // rows of another day are dropped, so that no page shows them under this day's date.
    void GetCirurgias(const QDate& dia);
    // Loads again the day last asked for.
    void Recarregar();
    // A room box changed to an item (0: all rooms, else the room of SalasCirurgicas): the
    // filter follows, every box shows the same item, and the surgeries load again.
    void cbFiltroCirurgiaSalaChange(int index);
    // The surgical map of the loaded surgeries, printed for the room a page's box shows; without
    // a room nothing is printed.
    void ImprimirMapa(const QString& sala);

    TMemoryTable* mCirurgias = nullptr;

Q_SIGNALS:
    // mCirurgias was filled or emptied.
    void Carregadas();
    // The room boxes are to show this item.
    void SalaEscolhida(int index);

private:
    void Carregar_Cirurgias_NoDataSet(const QByteArray& json);

    QDate m_diaPedido;    // the day last asked for
    QDate m_diaCarregado; // the day whose surgeries the table holds; null when none
};
