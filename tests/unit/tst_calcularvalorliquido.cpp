#include "support/programadetestes.h"
#include "views/pagamentos/calcularvalorliquido.h"

#include "platform/memtable/memorytablemodel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

namespace tst_calcularvalorliquido {

class TestCalcularValorLiquido : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void netValue_data();
    void netValue();
    void theGridShowsTheNetOfTheRowAndItsSumIsTheSumOfTheShownValues();
};

// Amounts in cents, rates in hundredths of a percent. One net for a payment wherever it shows:
// the billing conference, the payout statement and the payments list.
void TestCalcularValorLiquido::netValue_data() {
    QTest::addColumn<qint64>("valor");
    QTest::addColumn<qint64>("deducao");
    QTest::addColumn<qint64>("imposto");
    QTest::addColumn<qint64>("taxa01");
    QTest::addColumn<qint64>("taxa02");
    QTest::addColumn<qint64>("taxa03");
    QTest::addColumn<qint64>("liquido");

    const auto add = [](const char* tag, qint64 valor, qint64 deducao, qint64 imposto,
                        qint64 taxa01, qint64 taxa02, qint64 taxa03, qint64 liquido) {
        QTest::newRow(tag) << valor << deducao << imposto << taxa01 << taxa02 << taxa03 << liquido;
    };
    // 1000 - 6 % and 2,5 % of 800 - 1,50 - 0,50.
    add("deduction narrows the base", 100000, 20000, 600, 250, 150, 50, 93000);
    // 2500 - 6 % and 2,5 % of 2300 - 1,50; the payments list showed 2.286,00, of the whole 2500.
    add("2.500,00 less 200,00", 250000, 20000, 600, 250, 150, 0, 230300);
    add("no deduction", 250000, 0, 600, 250, 150, 0, 228600);
    // Base 0: only the fixed fees are taken off.
    add("deduction equal to the value", 50000, 50000, 600, 250, 150, 50, 49800);
    add("deduction above the value", 50000, 50001, 600, 250, 150, 50, 50000);
    add("no rates", 33333, 0, 0, 0, 0, 0, 33333);
    // 333,33 - 19,9998 - 10,66656 - 0,50 = 302,16364: rounded once at the end.
    add("rounded once", 33333, 0, 600, 320, 50, 0, 30216);
    // 0,10 - 0,005 = 0,095: half a cent goes away from zero.
    add("half a cent up", 10, 0, 500, 0, 0, 0, 10);
    // A negative value (a reversal): the deduction 0 is above it, so it is kept whole.
    add("negative value", -100000, 0, 600, 0, 150, 50, -100000);
    add("negative half a cent", -10, 0, 500, 0, 0, 0, -10);
}

void TestCalcularValorLiquido::netValue() {
    QFETCH(qint64, valor);
    QFETCH(qint64, deducao);
    QFETCH(qint64, imposto);
    QFETCH(qint64, taxa01);
    QFETCH(qint64, taxa02);
    QFETCH(qint64, taxa03);
    QFETCH(qint64, liquido);
    QCOMPARE(CalcularValorLiquido(valor, deducao, imposto, taxa01, taxa02, taxa03), liquido);
}

// A calculated `valor_liquido` over a thousand payments with awkward rates: the footer adds the
// very cents each line shows, and an edit of a value changes its line's net at once.
void TestCalcularValorLiquido::theGridShowsTheNetOfTheRowAndItsSumIsTheSumOfTheShownValues() {
    TMemoryTable pagamentos({{"id", TFieldType::Integer},
                             {"valor", TFieldType::Money},
                             {"deducao", TFieldType::Money},
                             {"imposto_percentual", TFieldType::Float},
                             {"taxa01_percentual", TFieldType::Float},
                             {"taxa02_valor", TFieldType::Float},
                             {"taxa03_valor", TFieldType::Float}});
    pagamentos.addCalculatedField("valor_liquido", TFieldType::Money,
                                  [](const TRecordView& r) { return ValorLiquidoDaLinha(r); });
    TMemoryTableModel grade(&pagamentos, {TGridColumn::data("valor", "Valor").setEditable(),
                                          TGridColumn::data("valor_liquido", "Valor líquido")
                                              .setEditable()
                                              .setFooter(TFooter::Sum)});
    grade.setPosting(TPosting::Pending);

    QRandomGenerator sorteio(29);
    QJsonArray linhas;
    for (int i = 0; i < 1000; ++i)
        linhas.append(
            QJsonObject{{"id", i},
                        {"valor", QString::number(sorteio.bounded(1, 500000) / 100.0, 'f', 2)},
                        {"deducao", sorteio.bounded(3) == 0 ? 10.0 : 0.0},
                        {"imposto_percentual", 6.37},
                        {"taxa01_percentual", 3.2},
                        {"taxa02_valor", 0.33},
                        {"taxa03_valor", 0.0}});
    pagamentos.appendJson(linhas);

    qint64 somaDoQueSeVe = 0;
    const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
    for (int linha = 0; linha < grade.rowCount(); ++linha) {
        const QString mostrado = grade.data(grade.index(linha, 1)).toString();
        somaDoQueSeVe += qRound64(pt.toDouble(mostrado) * 100);
    }
    QCOMPARE(grade.footerValue(1).toLongLong(), somaDoQueSeVe);
    QCOMPARE(grade.footerText(1), pt.toString(double(somaDoQueSeVe) / 100.0, 'f', 2));

    // The net is the table's to compute: the grid takes no typing there.
    QVERIFY(!(grade.flags(grade.index(0, 1)) & Qt::ItemIsEditable));
    pagamentos.first();
    const qint64 liquidoAntes = pagamentos.field("valor_liquido").asCents();
    QVERIFY(grade.setData(grade.index(0, 0), "1.000,00"));
    QCOMPARE(pagamentos.state(), TMemoryTable::State::Edit);
    // 1000 - 6,37 % and 3,2 % of 1000 (or of 990) - 0,33.
    const qint64 esperado = pagamentos.field("deducao").asCents() > 0 ? 90493 : 90397;
    QCOMPARE(pagamentos.field("valor_liquido").asCents(), esperado);
    QCOMPARE(grade.data(grade.index(0, 1)).toString(), pt.toString(esperado / 100.0, 'f', 2));
    QVERIFY(grade.postPending());
    QCOMPARE(grade.footerValue(1).toLongLong(), somaDoQueSeVe - liquidoAntes + esperado);
}

VESMA_TEST_GUILESS_MAIN(TestCalcularValorLiquido)

} // namespace tst_calcularvalorliquido

#include "tst_calcularvalorliquido.moc"
