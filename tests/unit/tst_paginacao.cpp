/*
 * Builds a TPaginacao from the rows a load brought back, the page size and the one-based page
 * number, then checks the label the user reads, the zero-based row range requested, and whether
 * "<" and ">" are enabled. For page p of size n the label runs from (p-1)*n+1 to p*n and the range
 * from (p-1)*n to p*n-1, whatever came back.
 */
#include "componentes/paginacao.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_paginacao {

// Where a paged list stands after each load: the range the user reads, the rows asked for, and
// which of "<" and ">" lead anywhere, from the rows the page brought back alone.
class TestPaginacao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void afterALoad_data();
    void afterALoad();
};

void TestPaginacao::afterALoad_data() {
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("porPagina");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("rotulo");
    QTest::addColumn<QString>("range");
    QTest::addColumn<bool>("anterior");
    QTest::addColumn<bool>("proxima");
    // With zero rows the label and range still describe page 1 in full, and neither arrow is
    // enabled.
    QTest::newRow("empty list") << 0 << 25 << 1 << "1-25"
                                << "0-24" << false << false;
    // Exactly a page's worth of rows enables ">", while fewer rows than the page size disable it.
    QTest::newRow("full first page") << 25 << 25 << 1 << "1-25"
                                     << "0-24" << false << true;
    QTest::newRow("past the last full page") << 0 << 25 << 2 << "26-50"
                                             << "25-49" << true << false;
    QTest::newRow("partial last page") << 5 << 25 << 2 << "26-50"
                                       << "25-49" << true << false;
    QTest::newRow("partial only page") << 5 << 25 << 1 << "1-25"
                                       << "0-24" << false << false;
    QTest::newRow("full middle page") << 10 << 10 << 3 << "21-30"
                                      << "20-29" << true << true;
    // More rows than the page size disable both arrows, even on page 2.
    QTest::newRow("range ignored") << 30 << 25 << 2 << "26-50"
                                   << "25-49" << false << false;
    // 999*200+1 = 199801 and 1000*200 = 200000, so page 1000 still fits in an int.
    QTest::newRow("page 1000 of 200") << 200 << 200 << 1000 << "199801-200000"
                                      << "199800-199999" << true << true;
}

void TestPaginacao::afterALoad() {
    QFETCH(int, total);
    QFETCH(int, porPagina);
    QFETCH(int, pagina);
    const TPaginacao p{total, porPagina, pagina};
    QTEST(p.Rotulo(), "rotulo");
    QTEST(p.Range(), "range");
    QTEST(p.Anterior(), "anterior");
    QTEST(p.Proxima(), "proxima");
}

VESMA_TEST_APPLESS_MAIN(TestPaginacao)

} // namespace tst_paginacao

#include "tst_paginacao.moc"
