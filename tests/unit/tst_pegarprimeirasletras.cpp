/*
 * Checks PegarPrimeirasLetras on a table of names. The expected strings show that words spelled
 * exactly "Dr" or "Dra" are skipped, runs of blanks count as one gap, at most two initials come
 * back, and each initial keeps its case and accent.
 */
#include "core/pegarprimeirasletras.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_pegarprimeirasletras {

class TestPegarPrimeirasLetras : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data();
    void initials();
};

void TestPegarPrimeirasLetras::initials_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("initials");
    QTest::newRow("title and one name") << "Dra Ana"
                                        << "A";
    QTest::newRow("accented capital") << "Ávila Souza"
                                      << "ÁS";
    // The combining acute accent (U+0301) stays with its base letter, so that initial is two code
    // units long.
    QTest::newRow("accent written as a combining mark")
        << QString("A\u0301vila Souza") << QString("A\u0301S");
    // Three names after the title still give two letters: "Lima" adds none.
    QTest::newRow("title and three names") << "Dr João Carlos Lima"
                                           << "JC";
    QTest::newRow("repeated blanks") << "  Maria   Clara  "
                                     << "MC";
    // Only the exact capitalised spellings are titles, so "dr" and "Dr." each give an initial,
    // kept as written.
    QTest::newRow("lower-case title is a word") << "dr Paulo"
                                                << "dP";
    QTest::newRow("title with a full stop is a word") << "Dr. Paulo"
                                                      << "DP";
    QTest::newRow("only titles") << "Dr Dra"
                                 << "";
    QTest::newRow("single name") << "Carla"
                                 << "C";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPegarPrimeirasLetras::initials() {
    QFETCH(QString, name);
    QFETCH(QString, initials);
    QCOMPARE(PegarPrimeirasLetras(name), initials);
}

VESMA_TEST_MAIN(TestPegarPrimeirasLetras)

} // namespace tst_pegarprimeirasletras

#include "tst_pegarprimeirasletras.moc"
