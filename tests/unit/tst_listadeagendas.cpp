/*
 * Checks that an agenda list is wrapped in parentheses, and that the filter form also
 * percent-encodes its commas and leaves an empty list empty.
 */
#include "shell/listadeagendas.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_listadeagendas {

class TestListaDeAgendas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listas();
};

void TestListaDeAgendas::listas() {
    QCOMPARE(ListaDeAgendasInicial("3,5,8,11"), "(3,5,8,11)");
    QCOMPARE(ListaDeAgendasDoFiltro("3,5,8,11"), "(3%2C5%2C8%2C11)");
    QCOMPARE(ListaDeAgendasDoFiltro(""), "");
}

VESMA_TEST_APPLESS_MAIN(TestListaDeAgendas)

} // namespace tst_listadeagendas

#include "tst_listadeagendas.moc"
