#include "platform/jsonreader.h"

#include <QTest>

class TestJsonReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readerPaths();
};

void TestJsonReader::readerPaths() {
    const QJsonArray rows = JsonParseArray(
        R"([{"id":5,"nome":"Ana","nulo":null,"valor":12.5,"ativo":true,
             "agendas":{"profissional_nome":"Dr. B","sub":{"x":"y"}},"big":1700000000123,
             "idTexto":"17","valorTexto":"3.75","lixo":"12a"}])");
    QCOMPARE(rows.size(), 1);
    const QJsonValue row = rows.first();
    QCOMPARE(JsonText(row, "nome"), "Ana");
    QCOMPARE(JsonText(row, "id"), "5");
    QCOMPARE(JsonText(row, "big"), "1700000000123");
    QCOMPARE(JsonText(row, "valor"), "12.5");
    QCOMPARE(JsonText(row, "ativo"), "true");
    QCOMPARE(JsonText(row, "agendas.profissional_nome"), "Dr. B");
    QCOMPARE(JsonText(row, "agendas.sub.x"), "y");
    QCOMPARE(JsonText(row, "nulo"), "");
    QCOMPARE(JsonText(row, "falta"), "");
    QCOMPARE(JsonText(row, "nome.dentro"), "");
    QVERIFY(!JsonHas(row, "nulo"));
    QVERIFY(JsonHas(row, "agendas.sub"));
    QCOMPARE(JsonInt(row, "id"), 5);
    QCOMPARE(JsonInt(row, "falta", -1), -1);
    QCOMPARE(JsonInt(row, "big"), 1700000000123);
    QCOMPARE(JsonDouble(row, "valor"), 12.5);
    // Numbers some columns send as text read as numbers; text that is no number does not.
    QCOMPARE(JsonInt(row, "idTexto"), 17);
    QCOMPARE(JsonDouble(row, "valorTexto"), 3.75);
    QCOMPARE(JsonInt(row, "lixo", -1), -1);
    QCOMPARE(JsonDouble(row, "lixo", -1), -1.0);
    QCOMPARE(JsonInt(row, "nulo", -1), -1);
    QVERIFY(JsonBool(row, "ativo"));
    // An error object where rows were expected reads as no rows.
    QVERIFY(JsonParseArray(R"({"code":"PGRST301","message":"JWT expired"})").isEmpty());
    QVERIFY(JsonParseArray("not json").isEmpty());
}

QTEST_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
