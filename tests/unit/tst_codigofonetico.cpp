#include "views/pacientes/codigofonetico.h"

#include <QTest>

class TestCodigoFonetico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codes_data();
    void codes();
};

void TestCodigoFonetico::codes_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("code");
    QTest::newRow("Silva") << "Silva"
                           << "S410";
    QTest::newRow("Souza") << "Souza"
                           << "S200";
    QTest::newRow("H keeps the digit before it") << "Ashcraft"
                                                 << "A261";
    QTest::newRow("Tymczak") << "Tymczak"
                             << "T522";
    QTest::newRow("Robert") << "Robert"
                            << "R163";
    QTest::newRow("Rupert") << "Rupert"
                            << "R163";
    QTest::newRow("lower-case first letter") << "maria"
                                             << "M600";
    QTest::newRow("José") << "José"
                          << "J200";
    QTest::newRow("second letter in the first's group") << "Pfister"
                                                        << "P123";
    QTest::newRow("Lloyd") << "Lloyd"
                           << "L430";
    QTest::newRow("empty word") << ""
                                << "0000";
    QTest::newRow("B-H-B gives one digit") << "ABHB"
                                           << "A100";
    QTest::newRow("B-A-B gives two") << "ABAB"
                                     << "A110";
    // The first character whole, upper-cased by Unicode rules.
    QTest::newRow("accented capital") << "Álvaro"
                                      << "Á416";
    QTest::newRow("accented lower case") << "álvaro"
                                         << "Á416";
    QTest::newRow("circumflex") << "ângela"
                                << "Â524";
    QTest::newRow("cedilla") << "çarah"
                             << "Ç600";
    QTest::newRow("accent inside separates") << "Thaís"
                                             << "T200";
    QTest::newRow("spelling twin") << "Taís"
                                   << "T200";
    QTest::newRow("apostrophe separates") << "D'Arc"
                                          << "D620";
    QTest::newRow("one letter") << "a"
                                << "A000";
    QTest::newRow("digits separate") << "B2B"
                                     << "B100";
    QTest::newRow("reserved first character") << "(Ana"
                                              << "(500";
    QTest::newRow("outside the basic plane") << "𝐀na"
                                             << "𝐀500";
}

void TestCodigoFonetico::codes() {
    QFETCH(QString, word);
    QFETCH(QString, code);
    QCOMPARE(CodigoFonetico(word), code);
}

QTEST_MAIN(TestCodigoFonetico)
#include "tst_codigofonetico.moc"
