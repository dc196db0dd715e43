/*
 * Checks CodigoFonetico on the shared cases of CasosDeCodigoFonetico plus three rows of its own.
 * The helper must declare the word and code columns, since these rows add none.
 */
#include "support/casosdecodigofonetico.h"
#include "support/programadetestes.h"
#include "views/pacientes/codigofonetico.h"

#include <QTest>

namespace tst_codigofonetico {

class TestCodigoFonetico : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codes_data();
    void codes();
};

void TestCodigoFonetico::codes_data() {
    CasosDeCodigoFonetico();
    QTest::newRow("digits separate") << "B2B"
                                     << "B100";
    QTest::newRow("reserved first character") << "(Ana"
                                              << "(500";
    // The first character, here one outside the basic plane, is kept whole in the code.
    QTest::newRow("outside the basic plane") << "𝐀na"
                                             << "𝐀500";
}

void TestCodigoFonetico::codes() {
    QFETCH(QString, word);
    QFETCH(QString, code);
    QCOMPARE(CodigoFonetico(word), code);
}

VESMA_TEST_MAIN(TestCodigoFonetico)

} // namespace tst_codigofonetico

#include "tst_codigofonetico.moc"
