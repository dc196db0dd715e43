#include "componentes/novagrade.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace {

TMemoryTable* Taxas(QObject* parent) {
    auto* taxas =
        new TMemoryTable({{"descricao", TFieldType::Text}, {"valor", TFieldType::Money}}, parent);
    taxas->appendJson(QJsonArray{QJsonObject{{"descricao", "Taxa de sala"}, {"valor", 10}},
                                 QJsonObject{{"descricao", "Anestesia"}, {"valor", 2.5}}});
    taxas->first();
    return taxas;
}

} // namespace

class TestNovaGrade : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aListTakesNoTyping() {
        QWidget janela;
        auto* grade = NovaGrade(&janela, "gridTaxas", Taxas(&janela),
                                {TGridColumn::data("descricao", "Descrição")});
        QCOMPARE(grade->objectName(), "gridTaxas");
        QCOMPARE(grade->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(grade->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grade->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(grade->verticalHeader()->isHidden());
    }

    void anEditableColumnTakesTypingIntoTheTable() {
        QWidget janela;
        TMemoryTable* taxas = Taxas(&janela);
        auto* grade = NovaGrade(&janela, "gridTaxas", taxas,
                                {TGridColumn::data("descricao", "Descrição"),
                                 TGridColumn::data("valor", "Valor").setEditable()});
        QVERIFY(grade->editTriggers() & QAbstractItemView::DoubleClicked);
        TMemoryTableModel* modelo = ModeloDaGrade(grade);
        QVERIFY(modelo->setData(modelo->index(1, 1), "7,25"));
        QCOMPARE(taxas->recNo(), 1);
        QCOMPARE(taxas->field("valor").asCents(), 725);
        // The view follows the table's row.
        QCOMPARE(grade->currentIndex().row(), 1);
    }

    void theFooterStandsUnderTheGrid() {
        QWidget janela;
        TMemoryTable* taxas = Taxas(&janela);
        auto* grade = NovaGrade(&janela, "gridTaxas", taxas,
                                {TGridColumn::data("valor", "Valor").setFooter(TFooter::Sum)});
        QWidget* caixa = ComRodape(grade, "lblTotal", 0);
        QCOMPARE(grade->parentWidget(), caixa);
        auto* total = caixa->findChild<QLabel*>("lblTotal");
        QVERIFY(total);
        QCOMPARE(total->text(), "12,50");
        taxas->emptyTable();
        QCOMPARE(total->text(), "0,00");
    }
};

QTEST_MAIN(TestNovaGrade)
#include "tst_novagrade.moc"
