/*
 * Checks CalcularLarguraAgendas against a table: for a page width, a count of agendas and whether
 * any second booking exists, it expects each agenda's width and the nine column widths inside it,
 * compared as a whole.
 */
#include "shell/larguraagendas.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_larguraagendas {
using Colunas = std::array<int, 9>;
} // namespace tst_larguraagendas

// Q_DECLARE_METATYPE must be used at global namespace scope, so the namespace is closed around it;
// without it the array could not be a data column.
Q_DECLARE_METATYPE(tst_larguraagendas::Colunas)

namespace tst_larguraagendas {

class TestLarguraAgendas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void larguras_data();
    void larguras();
};

void TestLarguraAgendas::larguras_data() {
    QTest::addColumn<int>("pagina");
    QTest::addColumn<int>("agendas");
    QTest::addColumn<bool>("segundas");
    QTest::addColumn<int>("largura");
    QTest::addColumn<Colunas>("colunas");
    // The width is the page divided by the count, rounded down; with second bookings both wide
    // columns are (width − 92) / 2 rounded down: (410 − 92) / 2 = 159.
    QTest::newRow("four on 1641") << 1641 << 4 << true << 410
                                  << Colunas{56, 8, 0, 0, 159, 8, 0, 0, 159};
    QTest::newRow("one on 1641") << 1641 << 1 << true << 1641
                                 << Colunas{56, 8, 0, 0, 774, 8, 0, 0, 774};
    QTest::newRow("two on 1641") << 1641 << 2 << true << 820
                                 << Colunas{56, 8, 0, 0, 364, 8, 0, 0, 364};
    QTest::newRow("three on 1641")
        << 1641 << 3 << true << 547 << Colunas{56, 8, 0, 0, 227, 8, 0, 0, 227};
    QTest::newRow("odd remainder")
        << 1000 << 3 << true << 333 << Colunas{56, 8, 0, 0, 120, 8, 0, 0, 120};
    // No agenda gives a width of 0 and all nine columns 0.
    QTest::newRow("none shown") << 1641 << 0 << true << 0 << Colunas{};
    // No second booking anywhere in the grid: the first names take the width.
    QTest::newRow("four on 1641, no second bookings")
        << 1641 << 4 << false << 410 << Colunas{56, 8, 0, 0, 294, 8, 0, 0, 24};
}

void TestLarguraAgendas::larguras() {
    QFETCH(int, pagina);
    QFETCH(int, agendas);
    QFETCH(bool, segundas);
    QFETCH(int, largura);
    QFETCH(Colunas, colunas);
    const auto r = CalcularLarguraAgendas(pagina, agendas, segundas);
    QCOMPARE(r.largura, largura);
    QVERIFY(r.colunas == colunas);
}

VESMA_TEST_APPLESS_MAIN(TestLarguraAgendas)

} // namespace tst_larguraagendas

#include "tst_larguraagendas.moc"
