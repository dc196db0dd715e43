/*
 * Loads prescription rows and medicine templates into memory tables and checks the columns derived
 * from them. It also checks the id read back from a save reply and the filter that selects the
 * rows of one prescription page. Every check goes through a free function and needs no window.
 */
#include "support/programadetestes.h"
#include "views/prontuario/prescricaomedicamentos.h"

#include "platform/jsonreader.h"
#include "platform/memtable/memorytable.h"

#include <QTest>

namespace tst_prescricaomedicamentos {

class TestPrescricaoMedicamentos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linhas();
    void modelos();
    void idDaResposta_data();
    void idDaResposta();
    void filtroDaPagina_data();
    void filtroDaPagina();
};

void TestPrescricaoMedicamentos::linhas() {
    std::unique_ptr<TMemoryTable> t(NovaTabelaReceitas(nullptr));
    // Row 9 belongs to consultation 77 and carries its author under prontuario.users.username. Row
    // 4 has no consultation, and its "prontuario" is null.
    Carregar_ProntuarioReceitas_NoDataSet(
        R"([{"id":9,"paciente_id":5,"prontuario_id":77,"pagina":2,"titulo":"Receita",)"
        R"("data":"2024-05-10T00:00:00","via":"Uso oral","medicamento":"Dipirona",)"
        R"("posologia":null,"obs":null,"prontuario":{"id":77,"users":{"username":"Dra Ana Souza"}}},)"
        R"({"id":4,"paciente_id":5,"prontuario_id":null,"pagina":1,"data":"2023-01-02",)"
        R"("medicamento":"Colírio","posologia":"1 gota","prontuario":null}])",
        *t);
    QCOMPARE(t->recordCount(), 2);
    // Oldest first.
    const TRecordView semConsulta = t->record(0);
    QCOMPARE(semConsulta.asInteger("id"), 4);
    QVERIFY(semConsulta.isNull("prontuario_id"));
    // Medicine and posology are joined with " - ". Row 9, whose posology is null, gets an empty
    // "prescrito" instead.
    QCOMPARE(semConsulta.asString("prescrito"), "Colírio - 1 gota");
    QCOMPARE(semConsulta.asString("profissional"), QString());
    // With a null "prontuario" there is no professional, so both the name and its abbreviation are
    // empty.
    QCOMPARE(semConsulta.asString("abreviatura"), QString());

    const TRecordView linha = t->record(1);
    // The day alone, whatever time comes with it.
    QCOMPARE(linha.asDate("data"), QDate(2024, 5, 10));
    // "ano" comes from the date: 2024 for 2024-05-10.
    QCOMPARE(linha.asInteger("ano"), 2024);
    QCOMPARE(linha.asInteger("pagina"), 2);
    QCOMPARE(linha.asString("prescrito"), QString());
    QCOMPARE(linha.asString("profissional"), "Dra Ana Souza");
    // "Dra Ana Souza" gives the abbreviation "AS".
    QCOMPARE(linha.asString("abreviatura"), "AS");
}

void TestPrescricaoMedicamentos::modelos() {
    std::unique_ptr<TMemoryTable> t(NovaTabelaTemplatesMedicamentos(nullptr));
    Carregar_TemplatesMedicamentos_NoDataSet(
        R"([{"id":1,"medicamento":"latanoprosta","posologia":"à noite"},)"
        R"({"id":2,"medicamento":null,"posologia":"x"},)"
        R"({"id":3,"medicamento":"Timolol","posologia":null}])",
        *t);
    QCOMPARE(t->recordCount(), 3);
    // By medicine, capitals first.
    QCOMPARE(t->record(0).asInteger("id"), 2);
    QCOMPARE(t->record(0).asString("medicamento_completo"), QString());
    QCOMPARE(t->record(1).asString("medicamento_completo"), "Timolol - ");
    QCOMPARE(t->record(2).asString("medicamento_completo"), "latanoprosta - à noite");
}

void TestPrescricaoMedicamentos::idDaResposta_data() {
    QTest::addColumn<QByteArray>("resposta");
    QTest::addColumn<qint64>("id");
    // When no id is found the result is -1, both for an empty array and for an error object that
    // is not an array.
    QTest::newRow("no rows") << QByteArray("[]") << qint64(-1);
    QTest::newRow("the stored row") << QByteArray(R"([{"id":5,"pagina":1}])") << qint64(5);
    // The last non-null id wins: 5 is skipped over, the null is ignored, and 8 is returned.
    QTest::newRow("last id found") << QByteArray(R"([{"id":5},{"id":null},{"id":8}])") << qint64(8);
    QTest::newRow("error object") << QByteArray(R"({"code":"23503","message":"x"})") << qint64(-1);
}

void TestPrescricaoMedicamentos::idDaResposta() {
    QFETCH(QByteArray, resposta);
    QFETCH(qint64, id);
    QCOMPARE(CapturarIdDaResposta(JsonParseArray(resposta)), id);
}

void TestPrescricaoMedicamentos::filtroDaPagina_data() {
    QTest::addColumn<qint64>("consulta");
    QTest::addColumn<QList<qint64>>("linhas");
    QTest::addColumn<QString>("filtro");
    // With a consultation, the filter names patient 5, consultation 77 and page 2 and ignores the
    // row ids. Without one (0), it lists the stored ids. With no ids either, it is empty.
    QTest::newRow("consultation") << qint64(77) << QList<qint64>{9}
                                  << "paciente_id=eq.5&prontuario_id=eq.77&pagina=eq.2";
    QTest::newRow("no consultation") << qint64(0) << QList<qint64>{9, 12} << "id=in.(9,12)";
    QTest::newRow("no consultation, nothing stored") << qint64(0) << QList<qint64>{} << QString();
}

void TestPrescricaoMedicamentos::filtroDaPagina() {
    QFETCH(qint64, consulta);
    QFETCH(QList<qint64>, linhas);
    QFETCH(QString, filtro);
    // Patient 5 and page 2 are the same for every row. Only the consultation and the stored row
    // ids vary.
    QCOMPARE(FiltroDaPagina(5, consulta, 2, linhas), filtro);
}

VESMA_TEST_GUILESS_MAIN(TestPrescricaoMedicamentos)

} // namespace tst_prescricaomedicamentos

#include "tst_prescricaomedicamentos.moc"
