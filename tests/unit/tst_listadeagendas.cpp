#include "shell/listadeagendas.h"

#include <QTest>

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

QTEST_APPLESS_MAIN(TestListaDeAgendas)
#include "tst_listadeagendas.moc"
