// The looks an action cell can take: what each role gives the grid.
#include "componentes/estilodacelula.h"
#include "platform/memtable/memorytable.h"
#include "platform/memtable/recordview.h"
#include "support/programadetestes.h"

#include <QBrush>
#include <QFont>
#include <QTest>

namespace tst_estilodacelula {

class TestEstiloDaCelula : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row picks one of the three cell functions built in celulaDeAcao by its index, and
    // states whether that look has a bold font and centred text.
    void celulaDeAcao_data() {
        QTest::addColumn<int>("look");
        QTest::addColumn<bool>("negrito");
        QTest::addColumn<bool>("centrada");
        // Index 0 is the default action cell, 1 turns bold off, and 2 is the coloured cell,
        // matching the order of the celulas array.
        QTest::newRow("action cell") << 0 << true << true;
        QTest::newRow("regular weight") << 1 << false << true;
        QTest::newRow("coloured, text where the column puts it") << 2 << true << false;
    }

    void celulaDeAcao() {
        QFETCH(int, look);
        QFETCH(bool, negrito);
        QFETCH(bool, centrada);
        // All three looks must paint this same background colour with white text.
        const QColor verde(0x2e, 0x7d, 0x32);
        const std::function<QVariant(const TRecordView&, int)> celulas[] = {
            CelulaDeAcao(verde), CelulaDeAcao(verde, {.negrito = false}), CelulaColorida(verde)};
        const auto& celula = celulas[look];
        // The cell functions get a view of row 0 of a one-column text table, and no value is put
        // in it.
        TMemoryTable tabela({{"acao", TFieldType::Text}});
        const TRecordView linha(&tabela, 0);

        QCOMPARE(celula(linha, Qt::BackgroundRole).value<QBrush>().color(), verde);
        QCOMPARE(celula(linha, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
        // A cell in the list's own weight leaves the font to the grid.
        const QVariant fonte = celula(linha, Qt::FontRole);
        // An invalid FontRole value leaves the font to the grid. Reading a QFont out of an invalid
        // QVariant gives a default font, whose bold flag is false.
        QCOMPARE(fonte.isValid(), negrito);
        QCOMPARE(fonte.value<QFont>().bold(), negrito);
        QCOMPARE(celula(linha, Qt::TextAlignmentRole),
                 centrada ? QVariant(int(Qt::AlignCenter)) : QVariant());
        // No look supplies display text of its own.
        QVERIFY(!celula(linha, Qt::DisplayRole).isValid());
    }
};

VESMA_TEST_MAIN(TestEstiloDaCelula)

} // namespace tst_estilodacelula

#include "tst_estilodacelula.moc"
