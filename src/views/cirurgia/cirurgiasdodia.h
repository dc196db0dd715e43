#pragma once

#include "views/cirurgia/cirurgia.h"

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

class TMemoryTable;

// What a page says while its list is not the one asked for.
inline constexpr char ListaNaoCarregada[] = "Não foi possível carregar a lista.";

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

    // Loads the surgeries of a day. A refused load keeps the rows when they are that day's and
    // room's; the rows of another day or room are dropped, so that no page shows or prints them
    // under this day's date or this room's name.
    void GetCirurgias(const QDate& dia);
    // The last load was refused: what the table holds may be older, or nothing.
    bool Falhou() const { return m_falhou; }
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
    // A load ended: mCirurgias was filled, emptied or kept (see Falhou()).
    void Carregadas();
    // The room boxes are to show this item.
    void SalaEscolhida(int index);

private:
    void Carregar_Cirurgias_NoDataSet(const QByteArray& json);

    QDate m_diaPedido;       // the day last asked for
    QDate m_diaCarregado;    // the day whose surgeries the table holds; null when none
    QString m_salaCarregada; // and the room filter they were loaded with
    bool m_falhou = false;
};
