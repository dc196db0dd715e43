/*
 * Table checks of three helpers of TMain_DM: a refraction line from sphere, cylinder and axis
 * texts, a tonometry line from both eyes' pressures and a time, and a memo height from a count of
 * lines. Each data function pairs its inputs with the exact expected output, and each test slot
 * compares one call against that output.
 */
#include "support/programadetestes.h"
#include "views/maindm.h"

#include <QTest>

namespace tst_maindm {

class TestMainDm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refracao_data();
    void refracao();
    void tonometria_data();
    void tonometria();
    void altura_data();
    void altura();
};

void TestMainDm::refracao_data() {
    QTest::addColumn<QString>("esf");
    QTest::addColumn<QString>("cil");
    QTest::addColumn<QString>("eixo");
    QTest::addColumn<QString>("linha");
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "";
    // The axis is written only together with a cylinder: alone, or with just a sphere, it is
    // dropped.
    QTest::newRow("an axis alone is ignored") << ""
                                              << ""
                                              << "180"
                                              << "";
    QTest::newRow("sphere only") << "-1,00"
                                 << ""
                                 << ""
                                 << "-1,00";
    QTest::newRow("sphere, axis without cylinder") << "+2,25"
                                                   << ""
                                                   << "90"
                                                   << "+2,25";
    QTest::newRow("whole") << "-1,00"
                           << "-0,50"
                           << "180"
                           << "-1,00-0,50x180";
    QTest::newRow("cylinder without sphere") << ""
                                             << "-0,75"
                                             << "10"
                                             << "-0,75x10";
    // A cylinder always brings its x, even with no axis, giving -1,00-0,50x.
    QTest::newRow("cylinder without axis") << "-1,00"
                                           << "-0,50"
                                           << ""
                                           << "-1,00-0,50x";
}

void TestMainDm::refracao() {
    QFETCH(QString, esf);
    QFETCH(QString, cil);
    QFETCH(QString, eixo);
    QFETCH(QString, linha);
    QCOMPARE(TMain_DM::MontarLinhaRefracao(esf, cil, eixo), linha);
}

void TestMainDm::tonometria_data() {
    QTest::addColumn<QString>("od");
    QTest::addColumn<QString>("oe");
    QTest::addColumn<QString>("horario");
    QTest::addColumn<QString>("linha");
    // The right eye's pressure comes first, then the left; a missing eye shows as -, and a time
    // with seconds is cut to hours and minutes, so 10:15:00 becomes 10:15.
    QTest::newRow("both") << "16"
                          << "18"
                          << "10:15:00"
                          << "16/18 mmHg às 10:15";
    QTest::newRow("right only") << "14"
                                << ""
                                << "09:30:00"
                                << "14/- mmHg às 09:30";
    // A time already in hours and minutes is kept as it is.
    QTest::newRow("left only") << ""
                               << "21"
                               << "07:05"
                               << "-/21 mmHg às 07:05";
    // With neither pressure the line is empty, whatever the time.
    QTest::newRow("none, time kept") << ""
                                     << ""
                                     << "09:30:00"
                                     << "";
    // Without a time, the line still ends in "às ".
    QTest::newRow("decimal, no time") << "15,5"
                                      << "16"
                                      << ""
                                      << "15,5/16 mmHg às ";
}

void TestMainDm::tonometria() {
    QFETCH(QString, od);
    QFETCH(QString, oe);
    QFETCH(QString, horario);
    QFETCH(QString, linha);
    QCOMPARE(TMain_DM::MontarTonometria(od, oe, horario), linha);
}

void TestMainDm::altura_data() {
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("altura");
    // Zero lines gets the same height as one, and each further line adds 20: for five lines, 26 +
    // 4 × 20 = 106.
    QTest::newRow("none") << 0 << 26;
    QTest::newRow("one") << 1 << 26;
    QTest::newRow("two") << 2 << 46;
    QTest::newRow("five") << 5 << 106;
}

void TestMainDm::altura() {
    QFETCH(int, linhas);
    QFETCH(int, altura);
    QCOMPARE(TMain_DM::AjustarAlturaRichMemo(linhas), altura);
}

VESMA_TEST_GUILESS_MAIN(TestMainDm)

} // namespace tst_maindm

#include "tst_maindm.moc"
