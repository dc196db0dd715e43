/*
 * Parses a one-row reply with JsonParseArray and reads its members by dotted path, both through
 * the free helpers and through a JsonRowReader. The reader copies into a typed field and returns
 * whether it did. A path steps into nested objects. A missing member, a null, or a step through a
 * value that is not an object all read as absent, giving empty text, the given default, or an
 * untouched field.
 */
#include "platform/jsonreader.h"
#include "support/programadetestes.h"

#include <QTest>

namespace tst_jsonreader {

class TestJsonReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readerPaths();
    void rowReaderCopiesOnlyWhatIsThere();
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
    // 1700000000123 is beyond 32 bits. It comes back as full digits, not in exponent form, and
    // JsonInt returns it whole.
    QCOMPARE(JsonText(row, "big"), "1700000000123");
    QCOMPARE(JsonText(row, "valor"), "12.5");
    QCOMPARE(JsonText(row, "ativo"), "true");
    QCOMPARE(JsonText(row, "agendas.profissional_nome"), "Dr. B");
    QCOMPARE(JsonText(row, "agendas.sub.x"), "y");
    // Null and missing both read as empty text, and "nome.dentro" steps into a string, so it reads
    // the same.
    QCOMPARE(JsonText(row, "nulo"), "");
    QCOMPARE(JsonText(row, "falta"), "");
    QCOMPARE(JsonText(row, "nome.dentro"), "");
    // JsonHas is false for a null member but true for a nested object.
    QVERIFY(!JsonHas(row, "nulo"));
    QVERIFY(JsonHas(row, "agendas.sub"));
    QCOMPARE(JsonInt(row, "id"), 5);
    QCOMPARE(JsonInt(row, "falta", -1), -1);
    QCOMPARE(JsonInt(row, "big"), 1700000000123);
    QCOMPARE(JsonDouble(row, "valor"), 12.5);
    // Numbers some columns send as text read as numbers; text that is no number does not.
    QCOMPARE(JsonInt(row, "idTexto"), 17);
    QCOMPARE(JsonDouble(row, "valorTexto"), 3.75);
    // "12a" only starts with a number, so the default -1 comes back and not 12.
    QCOMPARE(JsonInt(row, "lixo", -1), -1);
    QCOMPARE(JsonDouble(row, "lixo", -1), -1.0);
    QCOMPARE(JsonInt(row, "nulo", -1), -1);
    QVERIFY(JsonBool(row, "ativo"));
    // An error object where rows were expected reads as no rows.
    QVERIFY(JsonParseArray(R"({"code":"PGRST301","message":"JWT expired"})").isEmpty());
    // Text that is not JSON also gives an empty array and reports no error.
    QVERIFY(JsonParseArray("not json").isEmpty());
}

void TestJsonReader::rowReaderCopiesOnlyWhatIsThere() {
    const QJsonArray rows = JsonParseArray(
        R"([{"nome":"Ana","nulo":null,"id":7,"idTexto":"8","valor":12.34,"valorTexto":"0.07",
             "ativo":true,"data":"2024-02-29","carimbo":"2024-03-01T10:20:30-03:00",
             "hora":"14:05:09","pacientes":{"data_nascimento":"1962-07-30"}}])");
    // The reader is called like a function with a path and a target, and returns whether it wrote
    // the target.
    const JsonRowReader ler(rows.first());

    // Copied when present, with the reply's form.
    QString nome;
    QVERIFY(ler("nome", nome));
    QCOMPARE(nome, "Ana");
    qint64 id = 0;
    QVERIFY(ler("id", id));
    QCOMPARE(id, 7);
    // A 32-bit target also accepts a number sent as text.
    qint32 idTexto = 0;
    QVERIFY(ler("idTexto", idTexto));
    QCOMPARE(idTexto, 8);
    double valor = 0;
    QVERIFY(ler("valor", valor));
    QCOMPARE(valor, 12.34);
    bool ativo = false;
    QVERIFY(ler("ativo", ativo));
    QVERIFY(ativo);
    QDate data;
    QVERIFY(ler("data", data));
    QCOMPARE(data, QDate(2024, 2, 29));
    // A full time stamp read into a QDate gives the date written in it.
    QVERIFY(ler("carimbo", data));
    QCOMPARE(data, QDate(2024, 3, 1));
    QVERIFY(ler("pacientes.data_nascimento", data));
    QCOMPARE(data, QDate(1962, 7, 30));
    QTime hora;
    QVERIFY(ler("hora", hora));
    QCOMPARE(hora, QTime(14, 5, 9));
    // Money in cents exactly: 12.34 is no binary fraction's 1233.
    qint64 centavos = 0;
    QVERIFY(ler.cents("valor", centavos));
    QCOMPARE(centavos, 1234);
    // Cents from a number sent as text: "0.07" gives 7.
    QVERIFY(ler.cents("valorTexto", centavos));
    QCOMPARE(centavos, 7);

    // A missing or null member leaves every kind of field as it was.
    for (const QString membro : {"nulo", "falta", "nome.dentro"}) {
        QString texto = "antes";
        qint64 inteiro = 5;
        qint32 pequeno = 6;
        double numero = 1.5;
        bool marcado = true;
        QDate dia(2020, 1, 2);
        QTime horario(8, 0);
        qint64 dinheiro = 99;
        QVERIFY(!ler(membro, texto));
        QVERIFY(!ler(membro, inteiro));
        QVERIFY(!ler(membro, pequeno));
        QVERIFY(!ler(membro, numero));
        QVERIFY(!ler(membro, marcado));
        QVERIFY(!ler(membro, dia));
        QVERIFY(!ler(membro, horario));
        QVERIFY(!ler.cents(membro, dinheiro));
        QCOMPARE(texto, "antes");
        QCOMPARE(inteiro, 5);
        QCOMPARE(pequeno, 6);
        QCOMPARE(numero, 1.5);
        QVERIFY(marcado);
        QCOMPARE(dia, QDate(2020, 1, 2));
        QCOMPARE(horario, QTime(8, 0));
        QCOMPARE(dinheiro, 99);
    }
    // Text that is no amount leaves the cents as they were.
    qint64 dinheiro = 99;
    // "Ana" is present but is no amount, so cents reports failure.
    QVERIFY(!ler.cents("nome", dinheiro));
    QCOMPARE(dinheiro, 99);
}

VESMA_TEST_MAIN(TestJsonReader)

} // namespace tst_jsonreader

#include "tst_jsonreader.moc"
