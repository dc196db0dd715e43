// The expiring stock list: each batch's status at a given moment, what each filter item asks
// for, and the rows in alert-date order.
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/programadetestes.h"
#include "views/estoque/produtosvencidos.h"

#include <QTest>

#include <memory>

namespace tst_produtosvencidos {

// Checks a batch's status, what each filter item asks for, and how the loader orders the rows and
// fills in their status.
class TestProdutosVencidos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void status_data();
    void status();
    void filter_data();
    void filter();
    void loadsInAlertOrder();
};

void TestProdutosVencidos::status_data() {
    QTest::addColumn<QDate>("validade");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("status");
    const QDate dia(2025, 3, 5);
    // Every moment is built in the clinic's zone from fusohorario, so the rows hold whatever the
    // computer's zone.
    const auto em = [](const QDate& d, const QTime& t) {
        return QDateTime(d, t, fusohorario::Zona());
    };
    // A batch that expires today is already "Vencido", and one that expires tomorrow is "A
    // vencer".
    QTest::newRow("expires today") << dia << em(dia, QTime(15, 40)) << "Vencido";
    QTest::newRow("expires tomorrow") << dia.addDays(1) << em(dia, QTime(15, 40)) << "A vencer";
    QTest::newRow("expired yesterday") << dia.addDays(-1) << em(dia, QTime(15, 40)) << "Vencido";
    // A batch with no expiry date counts as expired.
    QTest::newRow("no expiry date") << QDate() << em(dia, QTime(15, 40)) << "Vencido";
    // Expired from the clinic's midnight at the start of the expiry date, whatever the
    // computer's zone.
    QTest::newRow("a minute before its midnight")
        << dia << em(dia.addDays(-1), QTime(23, 59)) << "A vencer";
    QTest::newRow("at its midnight") << dia << em(dia, QTime(0, 0)) << "Vencido";
    QTest::newRow("a minute after its midnight") << dia << em(dia, QTime(0, 1)) << "Vencido";
}

void TestProdutosVencidos::status() {
    QFETCH(QDate, validade);
    QFETCH(QDateTime, agora);
    QFETCH(QString, status);
    QCOMPARE(StatusDoLote(validade, agora), status);
}

void TestProdutosVencidos::filter_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("titulo");
    // Each item of the filter list gives the option sent in the query and the title of the list.
    QTest::newRow("A Vencer") << "A Vencer"
                              << "a_vencer"
                              << "Lista de produtos a vencer e vencidos";
    QTest::newRow("Vencidos") << "Vencidos"
                              << "vencido"
                              << "Lista de produtos vencidos";
}

void TestProdutosVencidos::filter() {
    QFETCH(QString, item);
    QFETCH(QString, opcao);
    QFETCH(QString, titulo);
    QCOMPARE(FiltroProdutosVencidos(item).opcao, opcao);
    QCOMPARE(FiltroProdutosVencidos(item).titulo, titulo);
}

void TestProdutosVencidos::loadsInAlertOrder() {
    const std::unique_ptr<TMemoryTable> tabela(NovaTabelaProdutosVencidos(nullptr));
    // Every row's status is reckoned against 09:00 on 5 March in the clinic's zone.
    const QDateTime agora(QDate(2025, 3, 5), QTime(9, 0), fusohorario::Zona());
    // The rows arrive out of order. The loader sorts them by "data_aviso", earliest first: 04/01,
    // then 01/02, then 20/02.
    Carregar_ProdutosVencidosNoDataSet(
        tabela.get(),
        R"([{"descricao":"Colírio","lote":"C1","data_validade":"2025-03-06","data_aviso":"2025-02-20"},)"
        R"({"descricao":"Lente","lote":"L7","data_validade":"2025-03-05","data_aviso":"2025-01-04"},)"
        R"({"descricao":"Fio","lote":null,"data_validade":null,"data_aviso":"2025-02-01"}])",
        agora);
    QCOMPARE(tabela->recordCount(), 3);
    // After loading, the cursor is on the first row.
    QCOMPARE(tabela->recNo(), 0);
    QStringList linhas;
    for (int row = 0; row < tabela->recordCount(); ++row)
        linhas << QStringList{tabela->value(row, "descricao").toString(),
                              tabela->value(row, "lote").toString(),
                              tabela->value(row, "data_aviso").toDate().toString("dd/MM"),
                              tabela->value(row, "status").toString()}
                      .join(' ');
    // Lente expires on 5 March and Fio has no expiry date, so both are "Vencido". Colírio expires
    // on 6 March, so it is "A vencer".
    QCOMPARE(linhas, QStringList({"Lente L7 04/01 Vencido", "Fio  01/02 Vencido",
                                  "Colírio C1 20/02 A vencer"}));

    // Loading an empty reply replaces the earlier rows and does not add to them.
    Carregar_ProdutosVencidosNoDataSet(tabela.get(), "[]", agora);
    QCOMPARE(tabela->recordCount(), 0);
}

VESMA_TEST_GUILESS_MAIN(TestProdutosVencidos)

} // namespace tst_produtosvencidos

#include "tst_produtosvencidos.moc"
