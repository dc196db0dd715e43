/*
 * Checks HorariosDoCombo, which builds the times offered in a booking's time list. It starts from
 * the day's grid and takes the booked times, the booking's own time and the closed hours into
 * account. Grid and booked times come as "HH:mm:ss" and the result is "HH:mm", in time order.
 */
#include "support/programadetestes.h"
#include "views/consultas/horariosdocombo.h"

#include <QTest>

namespace tst_horariosdocombo {

class TestHorariosDoCombo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void offered_data();
    void offered();
};

void TestHorariosDoCombo::offered_data() {
    QTest::addColumn<QStringList>("todos");
    QTest::addColumn<QStringList>("ocupados");
    QTest::addColumn<QTime>("horario");
    QTest::addColumn<QStringList>("fechados");
    QTest::addColumn<QStringList>("itens");
    const QStringList dia{"08:00:00", "09:00:00", "10:00:00"};
    QTest::newRow("a booking keeps its own time among the free ones")
        << dia << QStringList{"09:00:00"} << QTime(9, 0) << QStringList{}
        << QStringList{"08:00", "09:00", "10:00"};
    // 10:00 is booked by someone else and is dropped; 09:00 is booked too, but it is this
    // booking's own time and stays.
    QTest::newRow("another booking's time is not offered")
        << dia << QStringList{"09:00:00", "10:00:00"} << QTime(9, 0) << QStringList{}
        << QStringList{"08:00", "09:00"};
    QTest::newRow("a free slot is listed once")
        << dia << QStringList{} << QTime(8, 0) << QStringList{}
        << QStringList{"08:00", "09:00", "10:00"};
    // 08:30 is not on the grid, yet it goes in between 08:00 and 10:00, while the booked 09:00 is
    // left out.
    QTest::newRow("a time off the grid takes its place in order")
        << dia << QStringList{"09:00:00"} << QTime(8, 30) << QStringList{}
        << QStringList{"08:00", "08:30", "10:00"};
    // A free 00:00 is never offered when it is not the booking's time.
    QTest::newRow("a free midnight slot is dropped")
        << QStringList{"00:00:00", "08:00:00"} << QStringList{} << QTime(8, 0) << QStringList{}
        << QStringList{"08:00"};
    // When midnight is the booking's own time it is kept, even though it is booked.
    QTest::newRow("a midnight booking keeps its time")
        << QStringList{"00:00:00", "08:00:00"} << QStringList{"00:00:00"} << QTime(0, 0)
        << QStringList{} << QStringList{"00:00", "08:00"};
    // Closed hours are given as "HH:mm". 08:00 is removed, while 10:00 is closed but stays because
    // it is the booking's time.
    QTest::newRow("closed hours are not offered, the clicked one is")
        << dia << QStringList{} << QTime(10, 0) << QStringList{"08:00", "10:00"}
        << QStringList{"09:00", "10:00"};
}

void TestHorariosDoCombo::offered() {
    QFETCH(QStringList, todos);
    QFETCH(QStringList, ocupados);
    QFETCH(QTime, horario);
    QFETCH(QStringList, fechados);
    QFETCH(QStringList, itens);
    QCOMPARE(HorariosDoCombo(todos, ocupados, horario, fechados), itens);
}

VESMA_TEST_MAIN(TestHorariosDoCombo)

} // namespace tst_horariosdocombo

#include "tst_horariosdocombo.moc"
