#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "support/programadetestes.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace tst_memorytable {

namespace {

QJsonArray parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).array();
}

// A list of the kind every window keeps: a text, a money amount, a date and an embedded name.
std::unique_ptr<TMemoryTable> makeAppointments() {
    auto t = std::make_unique<TMemoryTable>(std::initializer_list<TFieldDef>{
        {"id", TFieldType::Integer},
        {"paciente_nome", TFieldType::Text, "pacientes.nome"},
        {"situacao", TFieldType::Text},
        {"valor", TFieldType::Money},
        {"data", TFieldType::Date},
        {"pago", TFieldType::Boolean},
    });
    t->appendJson(parse(R"([
        {"id": 1, "pacientes": {"nome": "Carla"}, "situacao": "Marcado", "valor": 10.10,
         "data": "2024-03-02", "pago": true},
        {"id": 2, "pacientes": {"nome": "Ana"}, "situacao": "Liberado", "valor": "0.20",
         "data": "2024-03-01", "pago": false},
        {"id": 3, "pacientes": {"nome": "Bruno"}, "situacao": "Marcado", "valor": 0.7,
         "data": "2024-03-01", "pago": false},
        {"id": 4, "pacientes": {"nome": "Ana"}, "situacao": "Marcado", "valor": null,
         "data": "2024-03-03"}
    ])"));
    return t;
}

QStringList names(TMemoryTable& t) {
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.field("paciente_nome").asString() + "#" + t.field("id").asString();
    return out;
}

} // namespace

class TestMemoryTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadsMembersByPathAndLeavesMissingOnesNull_data();
    void loadsMembersByPathAndLeavesMissingOnesNull();
    void keepsTheWholeText();
    void emptiesAndRefills();
    void takesTheRowsLoadedAside();
    void sortsOnTwoFieldsKeepingTheCurrentRow();
    void sortsEachTypeByItsValues_data();
    void sortsEachTypeByItsValues();
    void filterThenLocateSeesOnlyVisibleRows();
    void editThenPostStoresThePendingRow();
    void postOfARowTheFilterRejectsHidesIt();
    void aRefusedSaveKeepsTheStoredRow();
    void appendAndDeleteMoveTheCurrentRow();
    void sumsMoneyInCents();
    void unknownFieldThrows();
    void calculatedFieldsFollowTheirRow();
};

void TestMemoryTable::loadsMembersByPathAndLeavesMissingOnesNull_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("member"); // JSON text of the member's value, empty = missing
    QTest::addColumn<QVariant>("expected");

    const auto add = [](const char* tag, TFieldType type, const char* member, QVariant v) {
        QTest::newRow(tag) << int(type) << QString::fromUtf8(member) << v;
    };
    add("text", TFieldType::Text, R"("Jo\u00e3o")", QString("João"));
    add("text empty", TFieldType::Text, R"("")", QString(""));
    add("text missing", TFieldType::Text, "", QVariant());
    add("text null", TFieldType::Text, "null", QVariant());
    add("text from number", TFieldType::Text, "42", QString("42"));
    add("integer", TFieldType::Integer, "9007199254740", qint64(9007199254740));
    add("integer from text", TFieldType::Integer, R"("17")", qint64(17));
    add("float", TFieldType::Float, "1.5", 1.5);
    add("money number", TFieldType::Money, "1234.56", qint64(123456));
    add("money text", TFieldType::Money, R"("0.29")", qint64(29));
    add("money whole", TFieldType::Money, "7", qint64(700));
    add("money negative", TFieldType::Money, R"("-3.5")", qint64(-350));
    add("date", TFieldType::Date, R"("2024-02-29")", QDate(2024, 2, 29));
    add("date from timestamp", TFieldType::Date, R"("2024-02-29T10:00:00-03:00")",
        QDate(2024, 2, 29));
    add("time", TFieldType::Time, R"("08:30:00")", QTime(8, 30));
    add("time short", TFieldType::Time, R"("08:30")", QTime(8, 30));
    // In the clinic's zone, São Paulo, 13:00 UTC is 10:00.
    add("date-time utc", TFieldType::DateTime, R"("2024-05-10T13:00:00+00:00")",
        QDateTime(QDate(2024, 5, 10), QTime(10, 0), fusohorario::Zona()));
    add("date-time micro", TFieldType::DateTime, R"("2024-05-10T13:00:00.123456+00:00")",
        QDateTime(QDate(2024, 5, 10), QTime(10, 0, 0, 123), fusohorario::Zona()));
    add("date-time hours offset", TFieldType::DateTime, R"("2024-05-10 10:00:00-03")",
        QDateTime(QDate(2024, 5, 10), QTime(10, 0), fusohorario::Zona()));
    add("boolean", TFieldType::Boolean, "true", true);
    add("boolean false", TFieldType::Boolean, "false", false);
    add("boolean null", TFieldType::Boolean, "null", QVariant());
    add("money null", TFieldType::Money, "null", QVariant());
    add("date garbage", TFieldType::Date, R"("amanhã")", QVariant());
}

void TestMemoryTable::loadsMembersByPathAndLeavesMissingOnesNull() {
    QFETCH(int, type);
    QFETCH(QString, member);
    QFETCH(QVariant, expected);

    TMemoryTable t;
    t.addField("v", TFieldType(type), "a.b");
    const QString row = member.isEmpty() ? QStringLiteral(R"([{"a": {}}])")
                                         : QStringLiteral(R"([{"a": {"b": %1}}])").arg(member);
    QVERIFY(t.appendJson(row.toUtf8()));
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.field("v").isNull(), !expected.isValid());
    if (expected.isValid())
        QCOMPARE(t.field("v").value(), expected);
}

void TestMemoryTable::keepsTheWholeText() {
    TMemoryTable t{{"descricao", TFieldType::Text, {}}};
    const QString longText = QString(400, QChar(u'é')) + "fim";
    QJsonArray rows{QJsonObject{{"descricao", longText}}};
    t.appendJson(rows);
    QCOMPARE(t.field("descricao").asString(), longText);
    t.field("descricao").setValue(longText + longText);
    t.post();
    QCOMPARE(t.field("descricao").asString().size(), 2 * longText.size());
}

void TestMemoryTable::emptiesAndRefills() {
    auto t = makeAppointments();
    QCOMPARE(t->recordCount(), 4);
    QVERIFY(!t->appendJson(QByteArray(R"({"not": "an array"})")));
    QCOMPARE(t->recordCount(), 4);
    QSignalSpy resets(t.get(), &TMemoryTable::tableReset);
    t->emptyTable();
    QVERIFY(t->isEmpty());
    QCOMPARE(t->recNo(), -1);
    QVERIFY(t->field("paciente_nome").isNull());
    t->appendJson(parse(R"([{"id": 9, "pacientes": null}])"));
    QCOMPARE(t->recordCount(), 1);
    QCOMPARE(t->field("id").asInteger(), 9);
    QVERIFY(t->field("paciente_nome").isNull());
    QCOMPARE(resets.count(), 2);
}

// A list loaded aside while its pages came replaces the shown one in one step: its filter still
// applies, a row left in edit is dropped, and the table it came from is left empty. A table of
// other fields is refused and changes nothing.
void TestMemoryTable::takesTheRowsLoadedAside() {
    auto shown = makeAppointments();
    shown->setFilter([](const TRecordView& r) { return !r.asBoolean("pago"); });
    shown->edit();
    shown->field("situacao").setValue("Editado");
    auto aside = makeAppointments();
    aside->emptyTable();
    aside->appendJson(parse(R"([
        {"id": 7, "pacientes": {"nome": "Davi"}, "pago": true},
        {"id": 8, "pacientes": {"nome": "Eva"}, "pago": false},
        {"id": 9, "pacientes": {"nome": "Fábio"}, "pago": false}
    ])"));
    QSignalSpy resets(shown.get(), &TMemoryTable::tableReset);
    shown->takeRows(*aside);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(shown->state(), TMemoryTable::State::Browse);
    QCOMPARE(shown->recNo(), 0);
    QCOMPARE(names(*shown), (QStringList{"Eva#8", "Fábio#9"}));
    QVERIFY(aside->isEmpty());
    QCOMPARE(aside->recNo(), -1);

    TMemoryTable other({{"id", TFieldType::Integer}, {"nome", TFieldType::Text}});
    other.appendJson(parse(R"([{"id": 1, "nome": "X"}])"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, shown->takeRows(other));
    QCOMPARE(names(*shown), (QStringList{"Eva#8", "Fábio#9"}));
    QCOMPARE(other.recordCount(), 1);
}

void TestMemoryTable::sortsOnTwoFieldsKeepingTheCurrentRow() {
    auto t = makeAppointments();
    QVERIFY(t->locate("id", 3));
    t->sortOnFields({{"paciente_nome"}, {"data", true}});
    QCOMPARE(t->field("id").asInteger(), 3); // still on the same row
    QCOMPARE(names(*t), (QStringList{"Ana#4", "Ana#2", "Bruno#3", "Carla#1"}));

    // Nulls sort first; text compares with case unless told otherwise.
    t->first();
    t->field("paciente_nome").setValue("ana");
    t->post();
    t->sortOnFields({{"valor"}, {"id", true}});
    QCOMPARE(names(*t), (QStringList{"ana#4", "Ana#2", "Bruno#3", "Carla#1"}));
    t->sortOnFields(QStringList{"paciente_nome"});
    QCOMPARE(names(*t), (QStringList{"Ana#2", "Bruno#3", "Carla#1", "ana#4"}));
    t->sortOnFields({{"paciente_nome", false, Qt::CaseInsensitive}, {"id"}});
    QCOMPARE(names(*t), (QStringList{"Ana#2", "ana#4", "Bruno#3", "Carla#1"}));

    // A walk that ended past the last row does not leave a sorted table at its end.
    while (!t->eof())
        t->next();
    t->sortOnFields(QStringList{"id"});
    QVERIFY(!t->eof());
    QCOMPARE(t->field("id").asInteger(), 1);

    // An order of the caller's, over hidden rows too; equal rows keep their order.
    t->setFilter([](const TRecordView& r) { return r.asInteger("id") != 1; });
    QVERIFY(t->locate("id", 2));
    t->sortBy([](const TRecordView& a, const TRecordView& b) {
        return a.asString("situacao") < b.asString("situacao");
    });
    QCOMPARE(t->field("id").asInteger(), 2);
    QCOMPARE(names(*t), (QStringList{"Ana#2", "Bruno#3", "ana#4"}));
    t->clearFilter();
    QCOMPARE(names(*t), (QStringList{"Ana#2", "Carla#1", "Bruno#3", "ana#4"}));
}

// Each type in its own order, nulls first (last when descending), equal rows in their order:
// whole numbers past 32 bits, negative money, a day, false before true, reals and times.
void TestMemoryTable::sortsEachTypeByItsValues_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("integer") << "n" << false << QList<qint64>{4, 2, 3, 1};
    QTest::newRow("integer, descending") << "n" << true << QList<qint64>{1, 3, 2, 4};
    QTest::newRow("money") << "m" << false << QList<qint64>{3, 2, 1, 4};
    QTest::newRow("date") << "d" << false << QList<qint64>{1, 4, 3, 2};
    QTest::newRow("boolean") << "b" << false << QList<qint64>{3, 2, 4, 1};
    QTest::newRow("real") << "f" << false << QList<qint64>{3, 2, 4, 1};
    QTest::newRow("time") << "t" << false << QList<qint64>{2, 3, 1, 4};
}

void TestMemoryTable::sortsEachTypeByItsValues() {
    QFETCH(QString, field);
    QFETCH(bool, descending);
    QFETCH(QList<qint64>, ids);
    TMemoryTable t({{"id", TFieldType::Integer},
                    {"n", TFieldType::Integer},
                    {"m", TFieldType::Money},
                    {"d", TFieldType::Date},
                    {"b", TFieldType::Boolean},
                    {"f", TFieldType::Float},
                    {"t", TFieldType::Time}});
    t.appendJson(parse(R"([
        {"id": 1, "n": 5000000000, "m": 10.10, "d": null, "b": true, "f": 2.5, "t": "10:00:00"},
        {"id": 2, "n": -3, "m": -0.50, "d": "2024-12-31", "b": false, "f": -1, "t": null},
        {"id": 3, "n": 7, "m": null, "d": "2024-03-01", "b": null, "f": null, "t": "08:30:00"},
        {"id": 4, "n": null, "m": 20, "d": "1999-01-01", "b": false, "f": 2.25, "t": "23:59:00"}
    ])"));
    t.sortOnFields({{field, descending}});
    QList<qint64> sorted;
    for (t.first(); !t.eof(); t.next())
        sorted << t.field("id").asInteger();
    QCOMPARE(sorted, ids);
}

void TestMemoryTable::filterThenLocateSeesOnlyVisibleRows() {
    auto t = makeAppointments();
    t->setFilter([](const TRecordView& r) { return r.asString("situacao") == "Marcado"; });
    QCOMPARE(t->recordCount(), 3);
    QVERIFY(t->locate("paciente_nome", "Ana"));
    QCOMPARE(t->field("id").asInteger(), 4); // the other Ana is hidden
    QVERIFY(!t->locate("id", 2));            // hidden by the filter
    QVERIFY(t->locate("paciente_nome", "bru", {true, true}));
    QCOMPARE(t->field("id").asInteger(), 3);
    QVERIFY(!t->locate("paciente_nome", "bru"));
    QCOMPARE(t->field("id").asInteger(), 3); // a failed locate leaves the row
    QVERIFY(t->locate("data", QDate(2024, 3, 3)));
    QCOMPARE(t->field("id").asInteger(), 4);

    t->clearFilter();
    QCOMPARE(t->recordCount(), 4);
    QCOMPARE(t->field("id").asInteger(), 4);
    QVERIFY(t->locate("id", 2));
}

void TestMemoryTable::editThenPostStoresThePendingRow() {
    auto t = makeAppointments();
    QVERIFY(t->locate("id", 2));
    QSignalSpy changed(t.get(), &TMemoryTable::rowChanged);
    QString seenInBeforePost;
    connect(t.get(), &TMemoryTable::beforePost, this,
            [&] { seenInBeforePost = t->field("situacao").asString(); });

    t->edit();
    t->field("situacao").setValue("Recepção");
    t->field("valor").setValue("12.345");
    QCOMPARE(t->state(), TMemoryTable::State::Edit);
    QCOMPARE(t->value(t->recNo(), "situacao").toString(), QString("Liberado")); // not stored yet
    t->post();
    QCOMPARE(seenInBeforePost, QString("Recepção"));
    QCOMPARE(t->value(t->recNo(), "situacao").toString(), QString("Recepção"));
    QCOMPARE(t->field("valor").asCents(), 1235);
    QCOMPARE(changed.count(), 1);

    // Cancel drops the change; moving away posts a pending one.
    t->field("situacao").setValue("Cancelado");
    t->cancel();
    QCOMPARE(t->field("situacao").asString(), QString("Recepção"));
    t->field("situacao").setValue("Fechado");
    t->next();
    QVERIFY(t->locate("id", 2));
    QCOMPARE(t->field("situacao").asString(), QString("Fechado"));
    QCOMPARE(changed.count(), 2);
}

// The save hook is the one place a row reaches the back end: what it refuses is not kept.
void TestMemoryTable::aRefusedSaveKeepsTheStoredRow() {
    auto t = makeAppointments();
    bool aceitar = false;
    QStringList salvos;
    t->setSaveHook([&] {
        salvos << t->field("id").asString() + ":" + t->field("situacao").asString();
        return aceitar;
    });
    QVERIFY(t->locate("id", 2));
    QSignalSpy changed(t.get(), &TMemoryTable::rowChanged);
    QSignalSpy afterPost(t.get(), &TMemoryTable::afterPost);

    t->field("situacao").setValue("Recepção");
    QVERIFY(!t->post());
    QCOMPARE(salvos, QStringList{"2:Recepção"});
    QCOMPARE(t->state(), TMemoryTable::State::Browse);
    QCOMPARE(t->field("situacao").asString(), QString("Liberado"));
    QCOMPARE(changed.count(), 1); // the grid shows the stored value again
    QCOMPARE(afterPost.count(), 0);

    // Refused on the way to another row: the move still happens, the change does not stay.
    t->field("situacao").setValue("Cancelado");
    t->next();
    QVERIFY(t->locate("id", 2));
    QCOMPARE(t->field("situacao").asString(), QString("Liberado"));

    // A refused new row is not added.
    const int rows = t->recordCount();
    t->append();
    t->field("id").setValue(9);
    QVERIFY(!t->post());
    QCOMPARE(t->recordCount(), rows);
    QVERIFY(!t->locate("id", 9));

    aceitar = true;
    t->field("situacao").setValue("Recepção");
    QVERIFY(t->post());
    QCOMPARE(t->field("situacao").asString(), QString("Recepção"));

    // Loading is not an edit: it saves nothing.
    salvos.clear();
    t->appendJson(parse(R"([{"id": 10}])"));
    QVERIFY(salvos.isEmpty());
}

void TestMemoryTable::postOfARowTheFilterRejectsHidesIt() {
    auto t = makeAppointments();
    t->setFilter([](const TRecordView& r) { return !r.asBoolean("pago"); });
    QCOMPARE(t->recordCount(), 3);
    QVERIFY(t->locate("id", 3));
    QSignalSpy removed(t.get(), &TMemoryTable::rowRemoved);
    t->field("pago").setValue(true);
    t->post();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(t->recordCount(), 2);
    t->clearFilter();
    QVERIFY(t->locate("id", 3));
    QVERIFY(t->field("pago").asBoolean());
}

void TestMemoryTable::appendAndDeleteMoveTheCurrentRow() {
    auto t = makeAppointments();
    QSignalSpy inserted(t.get(), &TMemoryTable::rowInserted);
    t->first();
    t->append();
    QVERIFY(t->field("id").isNull()); // a new row starts empty
    t->field("id").setValue(5);
    t->field("paciente_nome").setValue("Davi");
    t->post();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(t->recordCount(), 5);
    QCOMPARE(t->recNo(), 4);

    QVERIFY(t->locate("id", 2));
    const int at = t->recNo();
    t->deleteRow();
    QCOMPARE(t->recordCount(), 4);
    QCOMPARE(t->recNo(), at);
    QCOMPARE(t->field("id").asInteger(), 3); // the next row took its place
    t->last();
    t->deleteRow();
    QCOMPARE(t->field("id").asInteger(), 4); // the new last row
    QVERIFY(!t->locate("id", 2));
    QVERIFY(!t->locate("id", 5));

    // Walking: eof after the last row, bof before the first.
    QStringList seen;
    for (t->first(); !t->eof(); t->next())
        seen << t->field("id").asString();
    QCOMPARE(seen, (QStringList{"1", "3", "4"}));
    t->prior();
    QVERIFY(!t->bof());
    t->first();
    t->prior();
    QVERIFY(t->bof());
}

void TestMemoryTable::sumsMoneyInCents() {
    auto t = makeAppointments();
    // 10.10 + 0.20 + 0.70 + null: exact in cents, where doubles would drift.
    QCOMPARE(t->sumCents("valor"), 1100);
    QCOMPARE(t->sumInteger("id"), 10);
    t->setFilter([](const TRecordView& r) { return r.asCents("valor") < 100; });
    QCOMPARE(t->recordCount(), 3); // the null counts as zero
    QCOMPARE(t->sumCents("valor"), 90);
    t->locate("id", 3);
    t->field("valor").setCents(5);
    t->post();
    QCOMPARE(t->sumCents("valor"), 25);
}

void TestMemoryTable::unknownFieldThrows() {
    auto t = makeAppointments();
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t->field("nao_existe"));
    t->emptyTable();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, t->field("id").setValue(1));
}

// A balance computed from the row: never taken from a reply, recomputed on every change of the
// pending row, restored with the row when a save is refused, and readable like a stored field.
void TestMemoryTable::calculatedFieldsFollowTheirRow() {
    TMemoryTable t(
        {{"id", TFieldType::Integer}, {"valor", TFieldType::Money}, {"pago", TFieldType::Money}});
    t.appendJson(parse(R"([{"id": 1, "valor": 10.00, "pago": 2.50},
                           {"id": 2, "valor": 3.00, "pago": null}])"));
    // Added after the rows: they get it at once.
    t.addCalculatedField("saldo", TFieldType::Money, [](const TRecordView& r) {
        return r.asCents("valor") - r.asCents("pago");
    });
    // Reads an earlier calculated field; an invalid result is null.
    t.addCalculatedField("aberto", TFieldType::Text, [](const TRecordView& r) {
        return r.asCents("saldo") > 0 ? QVariant("sim") : QVariant();
    });
    QCOMPARE(t.value(0, "saldo").toLongLong(), 750);
    QCOMPARE(t.value(1, "saldo").toLongLong(), 300);

    // A member of the same name in a reply is not the table's to take.
    t.appendJson(parse(R"([{"id": 3, "valor": 1.00, "pago": 1.00, "saldo": 99, "aberto": "x"}])"));
    QCOMPARE(t.field("saldo").asCents(), 0);
    QVERIFY(t.field("aberto").isNull());
    QCOMPARE(t.sumCents("saldo"), 1050);

    // Every change of the pending row shows at once; a refused save brings the stored one back.
    t.first();
    t.field("pago").setValue("10.00");
    QCOMPARE(t.state(), TMemoryTable::State::Edit);
    QCOMPARE(t.field("saldo").asCents(), 0);
    QVERIFY(t.field("aberto").isNull());
    t.setSaveHook([] { return false; });
    QVERIFY(!t.post());
    QCOMPARE(t.field("saldo").asCents(), 750);
    QCOMPARE(t.field("aberto").asString(), QString("sim"));
    t.setSaveHook({});
    t.field("valor").setValue(20);
    QVERIFY(t.post());
    QCOMPARE(t.value(0, "saldo").toLongLong(), 1750);

    // A new row starts computed from its empty fields.
    t.append();
    QCOMPARE(t.field("saldo").asCents(), 0);
    t.field("valor").setCents(5);
    QCOMPARE(t.field("saldo").asCents(), 5);
    QVERIFY(t.post());

    // Sorting and filtering see it like any other field.
    t.sortOnFields(QStringList{"saldo"}, true);
    QCOMPARE(t.value(0, "id").toLongLong(), 1);
    t.setFilter([](const TRecordView& r) { return !r.isNull("aberto"); });
    QCOMPARE(t.recordCount(), 3);
    QCOMPARE(t.sumCents("saldo"), 1750 + 300 + 5);

    // It cannot be written: it would be overwritten by the next change anyway.
    t.first();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, t.field("saldo").setCents(1));
}

VESMA_TEST_GUILESS_MAIN(TestMemoryTable)

} // namespace tst_memorytable

#include "tst_memorytable.moc"
