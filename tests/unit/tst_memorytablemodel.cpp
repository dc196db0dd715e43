/*
 * Exercises TMemoryTableModel, the grid model that shows a TMemoryTable in a QTableView, through
 * its data, flags, setData, footer and action entry points and through real mouse clicks on an
 * attached view. Every test builds the same three-row fee table with makeFees, wraps it in a model
 * with a list of TGridColumn descriptions, and checks both the model's answers and the table's
 * cursor (recNo, state) afterwards. Table and model share the current row, so clicks, setData
 * calls and table moves are each checked for where they leave the cursor. Posting is observed
 * through the table's beforePost signal or its save hook.
 */
#include "platform/memtable/memorytablemodel.h"
#include "platform/tabelagravada.h"
#include "support/programadetestes.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <stdexcept>
#include <utility>

namespace tst_memorytablemodel {

namespace {

// Builds the shared fixture: seven fields and three rows read from JSON in order, so rows 0, 1 and
// 2 hold ids 1, 2 and 3. Row 0 has every value, row 1 gives its money as a string and has no time,
// and row 2 has only id, description and a money double, so its date is expected to show empty.
// The per-row callback fills "apagar" for ids 1 and 2 only; the tests rely on these as the rows
// that show a delete action.
std::unique_ptr<TMemoryTable> makeFees() {
    auto t = std::make_unique<TMemoryTable>(std::initializer_list<TFieldDef>{
        {"id", TFieldType::Integer},
        {"descricao", TFieldType::Text},
        {"valor", TFieldType::Money},
        {"data", TFieldType::Date},
        {"horario", TFieldType::Time},
        {"conferido", TFieldType::Boolean},
        {"apagar", TFieldType::Text},
    });
    t->appendJson(QJsonDocument::fromJson(R"([
        {"id": 1, "descricao": "Taxa de sala", "valor": 1234.5, "data": "2024-03-02",
         "horario": "07:05:00", "conferido": true},
        {"id": 2, "descricao": "Anestesia", "valor": "0.10", "data": "2024-03-01",
         "conferido": false},
        {"id": 3, "descricao": "Materiais", "valor": 0.2}
    ])")
                      .array(),
                  [&](const QJsonObject& row) {
                      // Only rows that may be deleted get the button text.
                      if (row.value("id").toInt() != 3)
                          t->field("apagar").setValue("Apagar");
                  });
    // Leaves the cursor on the first row; the tests that check recNo or the view's current index
    // start from row 0.
    t->first();
    return t;
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data feeds rows to the slot of the same
// name without the suffix.
class TestMemoryTableModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsValuesTheScreenWay();
    void clickOnAnActionCellRunsItOnThatRow();
    void aFixedWidthNeverClipsItsHeader();
    void editsAndTicksArePosted();
    void refusedTypingLeavesTheRow_data();
    void refusedTypingLeavesTheRow();
    void footersFollowTheVisibleRows();
    void viewAndTableShareTheCurrentRow();
    void anActionActsOncePerClick_data();
    void anActionActsOncePerClick();
    void aClickThatThrowsLeavesTheGridWorking();
    void pendingPostingWaitsForSalvarARowChangeOrClosing();
    void aRuleLocksCellsAndActionsPerRow();
};

// Checks the display conversions. Money 1234.5 becomes "1.234,50" (dot for thousands, comma for
// decimals) and is right-aligned, the date becomes day/month/year, and "07:05:00" drops its
// seconds. Booleans appear only through CheckStateRole, and a column that is not made editable is
// not user-checkable. A button column shows its caption on every row, including row 2, which has
// no "apagar" text.
void TestMemoryTableModel::showsValuesTheScreenWay() {
    auto t = makeFees();
    TMemoryTableModel m(
        t.get(), {TGridColumn::data("descricao", "Descrição"), TGridColumn::data("valor", "Valor"),
                  TGridColumn::data("data", "Data"), TGridColumn::data("horario", "Hora"),
                  TGridColumn::data("conferido", "OK"), TGridColumn::button("Salvar", "", {})});
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QString("Descrição"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QString("1.234,50"));
    QCOMPARE(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(m.data(m.index(0, 2)).toString(), QString("02/03/2024"));
    QCOMPARE(m.data(m.index(0, 3)).toString(), QString("07:05"));
    QCOMPARE(m.data(m.index(0, 4), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.data(m.index(1, 4), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(!(m.flags(m.index(0, 4)) & Qt::ItemIsUserCheckable)); // not editable
    QCOMPARE(m.data(m.index(2, 2)).toString(), QString());        // null date
    QCOMPARE(m.data(m.index(2, 5)).toString(), QString("Salvar"));
}

// A width of 40 is too narrow for "Plano de saúde", so the test expects a width wider than that
// header text; 300 already fits and is kept exactly. The widths are read from the view after
// attach, the call that joins model and view here.
void TestMemoryTableModel::aFixedWidthNeverClipsItsHeader() {
    auto t = makeFees();
    TMemoryTableModel m(t.get(), {TGridColumn::data("descricao", "Plano de saúde").setWidth(40),
                                  TGridColumn::data("descricao", "Descrição").setWidth(300)});
    QTableView view;
    m.attach(&view);
    const QFontMetrics letras = view.horizontalHeader()->fontMetrics();
    QVERIFY(view.columnWidth(0) > letras.horizontalAdvance("Plano de saúde"));
    QCOMPARE(view.columnWidth(1), 300);
}

// Drives real clicks at the centre of each cell's visualRect, so the view must be shown and
// exposed first for the rectangles to be laid out. The action reads the id from the table's
// current row, so the recorded ids prove that a click moves the cursor before the action runs. Row
// 2 has an empty "apagar", so clicking it selects the row but runs nothing, and a plain data
// column runs nothing either.
void TestMemoryTableModel::clickOnAnActionCellRunsItOnThatRow() {
    auto t = makeFees();
    QList<qint64> deleted;
    TMemoryTableModel m(t.get(), {TGridColumn::data("descricao", "Descrição").setWidth(200),
                                  TGridColumn::action("apagar", "", [&] {
                                      deleted << t->field("id").asInteger();
                                  })});
    QTableView view;
    view.resize(500, 300);
    m.attach(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.columnWidth(0), 200);

    QSignalSpy triggered(&m, &TMemoryTableModel::actionTriggered);
    const auto click = [&](int row, int column) {
        const QRect r = view.visualRect(m.index(row, column));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    };
    click(1, 1);
    QCOMPARE(deleted, (QList<qint64>{2}));
    QCOMPARE(t->recNo(), 1);
    click(2, 1); // no button text on this row
    QCOMPARE(deleted, (QList<qint64>{2}));
    QCOMPARE(t->recNo(), 2); // the click still chose the row
    click(0, 0);             // a plain cell runs nothing
    click(0, 1);
    QCOMPARE(deleted, (QList<qint64>{2, 1}));
    QCOMPARE(triggered.count(), 2);
    // The second argument of actionTriggered carries the row of the action, here row 0 (id 1) for
    // the last click.
    QCOMPARE(triggered.last().at(1).toInt(), 0);
}

// With the default posting, each setData on another row first moves the cursor there and then
// posts, and beforePost already sees the new value. "1.234,56" is read the screen way as 123456
// cents, and asString gives "1234.56". A tick through CheckStateRole also posts, making two posts,
// and the date is typed as day/month/year.
void TestMemoryTableModel::editsAndTicksArePosted() {
    auto t = makeFees();
    TMemoryTableModel m(t.get(), {TGridColumn::data("valor", "Valor").setEditable(),
                                  TGridColumn::check("conferido").setEditable(),
                                  TGridColumn::data("data", "Data").setEditable()});
    QStringList posted;
    connect(t.get(), &TMemoryTable::beforePost, this,
            [&] { posted << t->field("id").asString() + ":" + t->field("valor").asString(); });

    QVERIFY(m.setData(m.index(1, 0), "1.234,56"));
    QCOMPARE(t->recNo(), 1);
    QCOMPARE(t->field("valor").asCents(), 123456);
    QCOMPARE(posted, (QStringList{"2:1234.56"}));
    QCOMPARE(m.data(m.index(1, 0)).toString(), QString("1.234,56"));

    QVERIFY(m.setData(m.index(2, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(t->recNo(), 2);
    QVERIFY(t->field("conferido").asBoolean());
    QCOMPARE(posted.size(), 2);

    QVERIFY(m.setData(m.index(0, 2), "31/12/2024"));
    QCOMPARE(t->field("data").asDate(), QDate(2024, 12, 31));
}

// Typing the rule refuses is not stored: no null, no zero, no post (nothing sent).
void TestMemoryTableModel::refusedTypingLeavesTheRow_data() {
    // Columns: the typed text, whether the rule allows an empty value, whether setData must accept
    // the text, and what row 0 must show afterwards. Every refused case still shows the stored
    // 1.234,50.
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("podeVazio");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QString>("mostrado");
    QTest::newRow("letters") << "abc" << false << false << "1.234,50";
    QTest::newRow("letter O for zero") << "18O,00" << false << false << "1.234,50";
    QTest::newRow("emptied") << "" << false << false << "1.234,50";
    QTest::newRow("emptied where it may be") << "" << true << true << "";
    QTest::newRow("negative fee") << "-5" << false << false << "1.234,50";
    // A point followed by two decimals is taken as the decimal separator, so 900.50 is stored and
    // shown as 900,50.
    QTest::newRow("keypad point") << "900.50" << false << true << "900,50";
}

// The rule is set on the field, not on the column, and the result of setData is expected to follow
// it: a refused text returns false, posts nothing and leaves the display unchanged. readEntry
// answers the same question without storing anything, and its verdict must match that of setData.
void TestMemoryTableModel::refusedTypingLeavesTheRow() {
    QFETCH(QString, texto);
    QFETCH(bool, podeVazio);
    QFETCH(bool, aceita);
    QFETCH(QString, mostrado);
    auto t = makeFees();
    // A fee's value, as its declaration gives it: never negative, empty where it may be.
    t->field("valor").setEntryRule(RegraDaColuna({.membro = "valor",
                                                  .rotulo = "Valor",
                                                  .tipo = TTipoDeColuna::Dinheiro,
                                                  .minimo = 0,
                                                  .podeNulo = podeVazio}));
    TMemoryTableModel m(t.get(), {TGridColumn::data("valor", "Valor").setEditable()});
    int postados = 0;
    connect(t.get(), &TMemoryTable::beforePost, this, [&] { ++postados; });
    const QString antes = m.data(m.index(0, 0)).toString();
    QCOMPARE(antes, QString("1.234,50"));
    QCOMPARE(m.setData(m.index(0, 0), texto), aceita);
    QCOMPARE(postados, aceita ? 1 : 0);
    QCOMPARE(m.data(m.index(0, 0)).toString(), mostrado);
    QCOMPARE(m.readEntry(m.index(0, 0), texto).aceita(), aceita);
}

// Footers are computed over the rows that the filter lets through. Unfiltered: 3 rows; values
// 1234.50 + 0.10 + 0.20 = 1234.80, so 123480 cents; ids 1 + 2 + 3 = 6; a column without a footer
// gives an invalid QVariant. After filtering id > 1, ids 2 and 3 remain, giving 10 + 20 = 30
// cents. Appending id 4 with 0.05 and posting raises this to 35 over 3 rows.
void TestMemoryTableModel::footersFollowTheVisibleRows() {
    auto t = makeFees();
    TMemoryTableModel m(t.get(), {TGridColumn::data("descricao").setFooter(TFooter::Count),
                                  TGridColumn::data("valor").setFooter(TFooter::Sum),
                                  TGridColumn::data("id").setFooter(TFooter::Sum),
                                  TGridColumn::data("data")});
    QSignalSpy changed(&m, &TMemoryTableModel::footerChanged);
    QCOMPARE(m.footerValue(0).toInt(), 3);
    QCOMPARE(m.footerValue(1).toLongLong(), 123480); // cents
    QCOMPARE(m.footerText(1), QString("1.234,80"));
    QCOMPARE(m.footerValue(2).toLongLong(), 6);
    QVERIFY(!m.footerValue(3).isValid());

    t->setFilter([](const TRecordView& r) { return r.asInteger("id") > 1; });
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.footerText(0), QString("2"));
    QCOMPARE(m.footerValue(1).toLongLong(), 30);
    t->append();
    t->field("id").setValue(4);
    t->field("valor").setValue("0.05");
    t->post();
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.footerValue(1).toLongLong(), 35);
    // Counted with >= so the test does not depend on how many signals the filter, the append and
    // the post each emit.
    QVERIFY(changed.count() >= 2);
}

// Cursor and view selection follow each other both ways: a table move such as last sets the view's
// current index, and setCurrentIndex on the view moves recNo. Deleting row 1 of three leaves two
// rows with the view on row 1, which now holds what was row 2; emptying the table leaves the model
// with no rows.
void TestMemoryTableModel::viewAndTableShareTheCurrentRow() {
    auto t = makeFees();
    TMemoryTableModel m(t.get(), {TGridColumn::data("descricao")});
    QTableView view;
    m.attach(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.currentIndex().row(), 0);
    t->last();
    QCOMPARE(view.currentIndex().row(), 2);
    view.setCurrentIndex(m.index(1, 0));
    QCOMPARE(t->recNo(), 1);
    QCOMPARE(t->field("descricao").asString(), QString("Anestesia"));
    t->deleteRow();
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(view.currentIndex().row(), 1);
    t->emptyTable();
    QCOMPARE(m.rowCount(), 0);
}

// Single column: whether the action reloads the whole list instead of deleting its own row.
void TestMemoryTableModel::anActionActsOncePerClick_data() {
    QTest::addColumn<bool>("reload");
    // The first click takes its row away, so the second would land on the next one.
    QTest::newRow("deletes its row") << false;
    // The list read again: the view forgets the row it pressed.
    QTest::newRow("reloads the list") << true;
}

// A double click as delivered brings more than one press on the same cell, and the model must act
// only once for it. In the delete case, id 1 goes and 2 rows remain; acting a second time would
// have hit id 2. In the reload case the table is refilled with ids 1 to 3, and a nested
// triggerAction inside the action must return false. A later separate click acts again, on id 2
// after the delete and on id 1 after the reload.
void TestMemoryTableModel::anActionActsOncePerClick() {
    QFETCH(bool, reload);
    auto t = makeFees();
    QList<qint64> acted;
    TMemoryTableModel m(
        t.get(),
        {TGridColumn::data("descricao", "Descrição"), TGridColumn::button("Apagar", "", [&] {
             acted << t->field("id").asInteger();
             if (!reload) {
                 t->deleteRow();
                 return;
             }
             // A click delivered while the action still runs acts
             // on nothing.
             QVERIFY(!m.triggerAction(m.index(2, 1)));
             t->emptyTable();
             t->appendJson(QJsonDocument::fromJson(R"([{"id":1},{"id":2},{"id":3}])").array());
         })});
    QTableView view;
    view.resize(500, 300);
    m.attach(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint cell = view.visualRect(m.index(0, 1)).center();
    // A double click as the system delivers it: press, release, double click, release.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(acted, QList<qint64>{1});
    QCOMPARE(t->recordCount(), reload ? 3 : 2);
    // The next click is a click of its own.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(acted, (QList<qint64>{1, reload ? 1 : 2}));
}

// A row change or an action whose request cannot be sent throws out of the click (the
// application shows the error); the next clicks still move the table and act.
void TestMemoryTableModel::aClickThatThrowsLeavesTheGridWorking() {
    auto t = makeFees();
    QList<qint64> acted;
    // Each failure is armed once: std::exchange returns true the first time and clears the flag,
    // so only the first call throws.
    bool acaoFalha = true;
    TMemoryTableModel m(t.get(), {TGridColumn::data("descricao", "Descrição"),
                                  TGridColumn::button("Apagar", "", [&] {
                                      acted << t->field("id").asInteger();
                                      if (std::exchange(acaoFalha, false))
                                          throw std::runtime_error("sem conexão");
                                  })});
    QTableView view;
    view.resize(500, 300);
    m.attach(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    bool linhaFalha = true;
    // Throws only on the first arrival at row 1. The click that throws still leaves recNo at 1,
    // and the following click moves to row 2 as usual.
    connect(t.get(), &TMemoryTable::currentChanged, this, [&] {
        if (t->recNo() == 1 && std::exchange(linhaFalha, false))
            throw std::runtime_error("sem conexão");
    });
    const auto clicar = [&](int row, int column) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          view.visualRect(m.index(row, column)).center());
    };

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, clicar(1, 0));
    QCOMPARE(t->recNo(), 1);
    clicar(2, 0);
    QCOMPARE(t->recNo(), 2);
    t->first();
    QCOMPARE(view.currentIndex().row(), 0);

    // Both action clicks come after t->first(), so both act on row 0. The id is recorded before
    // the throw, so the failed run and the retry each add id 1, giving {1, 1}.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, clicar(0, 1));
    clicar(0, 1);
    QCOMPARE(acted, (QList<qint64>{1, 1}));
}

// With TPosting::Pending, setData stores into the current row and leaves the table in Edit without
// saving. The save hook runs only when something posts: the row's "Salvar" action, a move to
// another row, or postPending. The hook's return value decides whether the save is accepted.
void TestMemoryTableModel::pendingPostingWaitsForSalvarARowChangeOrClosing() {
    auto t = makeFees();
    TMemoryTableModel m(t.get(), {TGridColumn::data("valor", "Valor").setEditable(),
                                  TGridColumn::check("conferido").setEditable(),
                                  TGridColumn::button("Salvar", "", [&] { t->post(); })});
    m.setPosting(TPosting::Pending);
    QStringList saved;
    bool accept = true;
    // Records id, value and tick as strings, so an unset Boolean shows as an empty last part, as
    // in "3:3.00:".
    t->setSaveHook([&] {
        saved << t->field("id").asString() + ":" + t->field("valor").asString() + ":" +
                     t->field("conferido").asString();
        return accept;
    });

    // An edit and a tick on one row: one save, by its "Salvar".
    QVERIFY(m.setData(m.index(1, 0), "5,00"));
    QVERIFY(m.setData(m.index(1, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(t->state(), TMemoryTable::State::Edit);
    QVERIFY(saved.isEmpty());
    QCOMPARE(m.data(m.index(1, 0)).toString(), QString("5,00")); // what was typed shows
    QVERIFY(m.triggerAction(m.index(1, 2)));
    QCOMPARE(saved, QStringList{"2:5.00:true"});

    // A move to another row posts.
    QVERIFY(m.setData(m.index(0, 0), "1,00"));
    // Editing row 2 moves the cursor off row 0, which saves the pending 1,00 of row 0 first; row 0
    // keeps its original tick.
    QVERIFY(m.setData(m.index(2, 0), "2,00"));
    QCOMPARE(saved.last(), QString("1:1.00:true"));

    // A closing button posts, with the text still open in a cell editor.
    QTableView view;
    m.attach(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QModelIndex cell = m.index(2, 0);
    view.setCurrentIndex(cell);
    view.edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view.indexWidget(cell));
    QVERIFY(editor);
    // The text is only typed into the editor, not yet committed to the model; the expected save of
    // 3.00 shows that postPending takes the editor's text in before saving.
    editor->setText("3,00");
    QVERIFY(m.postPending());
    QCOMPARE(saved.last(), QString("3:3.00:")); // row 3 has no tick
    QCOMPARE(t->state(), TMemoryTable::State::Browse);
    QVERIFY(m.postPending()); // nothing pending

    // Refused: the window learns it and the grid shows the stored value.
    accept = false;
    // setData still returns true because in Pending mode it only stores. The refusal comes from
    // postPending, and the cell then shows 3,00 again, the last accepted value.
    QVERIFY(m.setData(cell, "4,00"));
    QVERIFY(!m.postPending());
    QCOMPARE(m.data(cell).toString(), QString("3,00"));
}

// setActiveWhen takes a predicate over the row. Where it is false, the data cell loses
// ItemIsEditable and rejects setData, and the button shows no text and triggerAction returns
// false. Row 0 is ticked, so both are locked there; row 1 is not, so editing and "Apagar" work,
// recording id 2.
void TestMemoryTableModel::aRuleLocksCellsAndActionsPerRow() {
    auto t = makeFees();
    QList<qint64> deleted;
    const auto naoConferido = [](const TRecordView& r) { return !r.asBoolean("conferido"); };
    TMemoryTableModel m(
        t.get(), {TGridColumn::data("valor", "Valor").setEditable().setActiveWhen(naoConferido),
                  TGridColumn::button("Apagar", "", [&] {
                      deleted << t->field("id").asInteger();
                  }).setActiveWhen(naoConferido)});
    // Row 0 is checked: read-only, no "Apagar".
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!m.setData(m.index(0, 0), "9,99"));
    QCOMPARE(m.data(m.index(0, 0)).toString(), QString("1.234,50"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QString());
    QVERIFY(!m.triggerAction(m.index(0, 1)));
    QVERIFY(m.flags(m.index(1, 0)) & Qt::ItemIsEditable);
    QCOMPARE(m.data(m.index(1, 1)).toString(), QString("Apagar"));
    QVERIFY(m.triggerAction(m.index(1, 1)));
    QCOMPARE(deleted, QList<qint64>{2});
}

VESMA_TEST_MAIN(TestMemoryTableModel)

} // namespace tst_memorytablemodel

#include "tst_memorytablemodel.moc"
