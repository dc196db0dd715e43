/*
 * Checks the grid that NovaGrade builds over a TMemoryTable: how it selects and edits, how an
 * edited cell reaches the table through the grid's model, how typed text passes the field's entry
 * rule, and how ComRodape puts a total under it. Each test makes a fresh parent widget, a two-row
 * fee table from Taxas and a grid whose columns name the table's fields. The widget owns the table
 * and the grid, so nothing outlives the test.
 */
#include "componentes/novagrade.h"
#include "support/programadetestes.h"

#include "platform/dialogs.h"
#include "platform/tabelagravada.h"

#include <QApplication>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTableView>
#include <QTest>

namespace tst_novagrade {

namespace {

// Builds two fee rows, 10 and 2.5, so a sum footer reads 12,50. first() leaves the cursor on row
// 0, the row the typing test edits. The table's parent is the caller's widget, which frees it.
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
    // With no editable column the grid takes no edit trigger at all, selects one whole row at a
    // time and hides the row header.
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
        // The model reads a decimal comma, so "7,25" becomes 725 cents. Writing to row 1 also
        // moves the table's record to row 1.
        QVERIFY(modelo->setData(modelo->index(1, 1), "7,25"));
        QCOMPARE(taxas->recNo(), 1);
        QCOMPARE(taxas->field("valor").asCents(), 725);
        // The view follows the table's row.
        QCOMPARE(grade->currentIndex().row(), 1);
    }

    // Typed as a person types into a cell (F2, the text, Enter): the rule reads it, and a text
    // it refuses is said while the cell keeps the stored value.
    void typingIntoACell_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("keypad point") << "0.15" << qint64(15) << "0,15" << QStringList{};
        QTest::newRow("grouped") << "1.234,56" << qint64(123456) << "1.234,56" << QStringList{};
        QTest::newRow("letter O") << "18O,00" << qint64(1000) << "10,00"
                                  << QStringList{"Valor inválido: 18O,00"};
        QTest::newRow("emptied") << "" << qint64(1000) << "10,00"
                                 << QStringList{"Valor inválido: "};
        QTest::newRow("negative fee")
            << "-5" << qint64(1000) << "10,00" << QStringList{"Valor inválido: -5"};
    }
    void typingIntoACell() {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        QFETCH(QString, mostrado);
        QFETCH(QStringList, mensagens);
        Dialogs::setTestMode(true);
        // takeShown() returns the messages said since its last call, so calling it here drops
        // those of an earlier row and only this row's are compared.
        Dialogs::takeShown();
        QWidget janela;
        TMemoryTable* taxas = Taxas(&janela);
        // The rule's minimum of 0 is what refuses the "-5" row. Each refused row keeps row 0's
        // stored 1000 cents, shown as 10,00.
        taxas->field("valor").setEntryRule(RegraDaColuna(
            {.membro = "valor", .rotulo = "Valor", .tipo = TTipoDeColuna::Dinheiro, .minimo = 0}));
        auto* grade = NovaGrade(&janela, "gridTaxas", taxas,
                                {TGridColumn::data("descricao", "Descrição"),
                                 TGridColumn::data("valor", "Valor").setEditable()});
        grade->resize(400, 200);
        janela.show();
        // Keys reach the cell editor only once the window is active and the grid has focus.
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        grade->setFocus();
        grade->setCurrentIndex(grade->model()->index(0, 1));
        QTest::keyClick(grade, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor != grade);
        // Ctrl+A and then Backspace clear the text the editor opens with, so the typed text
        // replaces it instead of joining it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits the cell's text queued
        QStringList ditas;
        for (const Dialogs::Shown& dita : Dialogs::takeShown())
            ditas << dita.text;
        QCOMPARE(ditas, mensagens);
        QCOMPARE(taxas->value(0, "valor").toLongLong(), centavos);
        QCOMPARE(grade->model()->index(0, 1).data().toString(), mostrado);
    }

    void theFooterStandsUnderTheGrid() {
        QWidget janela;
        TMemoryTable* taxas = Taxas(&janela);
        auto* grade = NovaGrade(&janela, "gridTaxas", taxas,
                                {TGridColumn::data("valor", "Valor").setFooter(TFooter::Sum)});
        // The grid moves into a new box that also holds the label named lblTotal. The label sums
        // the valor column: 10 + 2.5 = 12,50.
        QWidget* caixa = ComRodape(grade, "lblTotal", 0);
        QCOMPARE(grade->parentWidget(), caixa);
        auto* total = caixa->findChild<QLabel*>("lblTotal");
        QVERIFY(total);
        QCOMPARE(total->text(), "12,50");
        // The total follows the table, so emptying it turns the sum to 0,00 with no call on the
        // label.
        taxas->emptyTable();
        QCOMPARE(total->text(), "0,00");
    }
};

VESMA_TEST_MAIN(TestNovaGrade)

} // namespace tst_novagrade

#include "tst_novagrade.moc"
