// The expiring stock list: each batch's status at a given moment, what each filter item asks
// for, and the rows in alert-date order.
#include "platform/memtable/memorytable.h"
#include "views/estoque/produtosvencidos.h"

#include <QTest>

#include <memory>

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
    QTest::addColumn<QString>("status");
    const QDate hoje(2025, 3, 5);
    QTest::newRow("expires today") << hoje << "Vencido";
    QTest::newRow("expires tomorrow") << hoje.addDays(1) << "A vencer";
    QTest::newRow("expired yesterday") << hoje.addDays(-1) << "Vencido";
    QTest::newRow("no expiry date") << QDate() << "Vencido";
}

void TestProdutosVencidos::status() {
    QFETCH(QDate, validade);
    QFETCH(QString, status);
    const QDateTime agora(QDate(2025, 3, 5), QTime(15, 40));
    QCOMPARE(StatusDoLote(validade, agora), status);
    // Expired from midnight at the start of the expiry date, not a moment later.
    if (validade.isValid()) {
        QCOMPARE(StatusDoLote(validade, validade.startOfDay()), "Vencido");
        QCOMPARE(StatusDoLote(validade, validade.startOfDay().addSecs(-1)), "A vencer");
    }
}

void TestProdutosVencidos::filter_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("opcao");
    QTest::addColumn<QString>("titulo");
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
    const QDateTime agora(QDate(2025, 3, 5), QTime(9, 0));
    Carregar_ProdutosVencidosNoDataSet(
        tabela.get(),
        R"([{"descricao":"Colírio","lote":"C1","data_validade":"2025-03-06","data_aviso":"2025-02-20"},)"
        R"({"descricao":"Lente","lote":"L7","data_validade":"2025-03-05","data_aviso":"2025-01-04"},)"
        R"({"descricao":"Fio","lote":null,"data_validade":null,"data_aviso":"2025-02-01"}])",
        agora);
    QCOMPARE(tabela->recordCount(), 3);
    QCOMPARE(tabela->recNo(), 0);
    QStringList linhas;
    for (int row = 0; row < tabela->recordCount(); ++row)
        linhas << QStringList{tabela->value(row, "descricao").toString(),
                              tabela->value(row, "lote").toString(),
                              tabela->value(row, "data_aviso").toDate().toString("dd/MM"),
                              tabela->value(row, "status").toString()}
                      .join(' ');
    QCOMPARE(linhas, QStringList({"Lente L7 04/01 Vencido", "Fio  01/02 Vencido",
                                  "Colírio C1 20/02 A vencer"}));

    Carregar_ProdutosVencidosNoDataSet(tabela.get(), "[]", agora);
    QCOMPARE(tabela->recordCount(), 0);
}

QTEST_GUILESS_MAIN(TestProdutosVencidos)
#include "tst_produtosvencidos.moc"
