#pragma once

#include "componentes/periodo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStyle>

class QBoxLayout;
class QDateEdit;
class QGridLayout;
class QPushButton;
class QWidget;

// A button of a period bar, named and worded as its window has always had it ("btn1Trim" in
// one window, "btnTrim1" in another).
struct TBotaoDePeriodo {
    const char* nome;
    QString texto;
    TPeriodo periodo;
};

// Today, the current month and the year's four quarters, named as the bank statement, the
// refunds, the payout statement and the traceability windows name them.
QList<TBotaoDePeriodo> BotoesDoMesEDosTrimestres();
// The year's four quarters as the two billing conference windows name them ("btnTrim1"...).
QList<TBotaoDePeriodo> TrimestresDaConferencia();

struct TDescritorDaBarraDePeriodo {
    const char* inicio = "dtInicio";
    const char* fim = "dtFinal";
    // A caption before "De" ("Filtrar por data"); none when empty.
    QString rotulo = {};
    QList<TBotaoDePeriodo> botoes = {};
};

// The clinic's clock (relogio::Agora), handed to the bar because the kit sits below core: "today"
// is the clinic's, whatever zone the computer runs in. A reference to the function, so that no
// bar is built without one.
using TRelogioDaClinica = QDateTime();

// The period over a list of the finance, billing and stock windows: "De" and "até" with their
// date boxes, the button that applies dates as typed, and a button per period. A period button
// sets both dates from the clinic's today without the boxes' change signals (a window that
// reloads on a changed date would load once for each box), then says Escolhido once.
//
// The parts are made where each window has always made them, so that its tab order stays: the
// date boxes when the bar is built, the apply button by Aplicar, the period buttons by Dispor.
class TBarraDePeriodo : public QObject {
    Q_OBJECT
public:
    TBarraDePeriodo(QWidget* painel, TRelogioDaClinica& agora,
                    TDescritorDaBarraDePeriodo descritor);

    // The apply button beside the dates: an icon and a tip, no text. The window connects it:
    // each puts a reversed period right its own way.
    QPushButton* Aplicar(const char* nome, QStyle::StandardPixmap icone, const QString& dica);

    // On one row: the caption, "De", the start, "até", the end, the apply button, the periods.
    void Dispor(QBoxLayout* linha);
    // In a grid: "De", the start, "até" and the end on `linha`, and the periods under them,
    // `porLinha` to a row, from the grid's first column.
    void Dispor(QGridLayout* grade, int linha, int porLinha);

    // Sets the dates of `periodo` as its button does, without saying Escolhido: the period a
    // window opens on.
    void Definir(TPeriodo periodo);

    QDateEdit* const inicio;
    QDateEdit* const fim;

Q_SIGNALS:
    // A period button has set the dates.
    void Escolhido();

private:
    QList<QPushButton*> CriarBotoes();

    QWidget* m_painel;
    TRelogioDaClinica& m_agora;
    TDescritorDaBarraDePeriodo m_descritor;
    QPushButton* m_aplicar = nullptr;
};
