#include "platform/memtable/memorytablemodel.h"

#include <QHeaderView>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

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
    t->first();
    return t;
}

} // namespace

class TestMemoryTableModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsValuesTheScreenWay();
    void clickOnAnActionCellRunsItOnThatRow();
    void aFixedWidthNeverClipsItsHeader();
    void editsAndTicksArePosted();
    void footersFollowTheVisibleRows();
    void viewAndTableShareTheCurrentRow();
};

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
    QCOMPARE(triggered.last().at(1).toInt(), 0);
}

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
    QVERIFY(changed.count() >= 2);
}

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

QTEST_MAIN(TestMemoryTableModel)
#include "tst_memorytablemodel.moc"
