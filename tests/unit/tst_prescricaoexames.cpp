/*
 * Loads exam templates into a memory table and checks the result. The loader adds heading rows for
 * the groups and gives each row an "ordem_insercao" position. ExameDoGrupo decides which rows
 * belong to a group. Exam records are loaded newest first. Modelos builds the reply the loader
 * reads, and Lista turns the loaded table back into text so a whole table can be compared as one
 * list.
 */
#include "support/programadetestes.h"
#include "views/prontuario/prescricaoexames.h"

#include "platform/memtable/memorytable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace tst_prescricaoexames {

namespace {

// Templates in the order the reply gives them, as "exame:grupo"; "exame" alone has a null group.
QByteArray Modelos(const QStringList& modelos) {
    // Ids count up from 1 in the order given. "C1:" splits into "C1" and an empty string, so it
    // gets an empty group, not a null one.
    QJsonArray linhas;
    int id = 1;
    for (const QString& m : modelos) {
        const QStringList partes = m.split(':');
        QJsonObject linha{{"id", id++}, {"exame", partes.at(0)}, {"obs", QJsonValue::Null}};
        linha.insert("grupo", partes.size() > 1 ? QJsonValue(partes.at(1)) : QJsonValue());
        linhas.append(linha);
    }
    return QJsonDocument(linhas).toJson(QJsonDocument::Compact);
}

// The list as the grid shows it: group rows in brackets, each with its place in the order.
QStringList Lista(const TMemoryTable& t) {
    QStringList lista;
    for (int i = 0; i < t.recordCount(); ++i) {
        const TRecordView r = t.record(i);
        // The position is printed with QString::number, so fractional places show as, for example,
        // -0.2 or 1.8; a null position prints nothing.
        const QString ordem = r.isNull("ordem_insercao")
                                  ? QString()
                                  : ' ' + QString::number(r.asFloat("ordem_insercao"));
        // A heading row is recognised by a non-empty "parent_grupo".
        const bool grupo = !r.asString("parent_grupo").isEmpty();
        lista << (grupo ? '[' + r.asString("exame") + ']' : r.asString("exame")) + ordem;
    }
    return lista;
}

} // namespace

class TestPrescricaoExames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grupos_data();
    void grupos();
    void exameDoGrupo();
    void pedidosMaisNovosPrimeiro();
};

void TestPrescricaoExames::grupos_data() {
    QTest::addColumn<QStringList>("resposta");
    QTest::addColumn<QStringList>("lista");
    // Each heading sits 0.2 before the first exam of its group: [X] at -0.2 before A1 at 0, and
    // [Y] at 1.8 before B1 at 2. The empty group gets the heading "Geral" at 2.8, before C1 at 3.
    QTest::newRow("groups and the empty group")
        << QStringList{"A1:X", "A2:X", "B1:Y", "C1:"}
        << QStringList{"[X] -0.2", "A1 0", "A2 1", "[Y] 1.8", "B1 2", "[Geral] 2.8", "C1 3"};
    // An exam with a null group gets no position and no heading, and it comes before all the
    // groups. A1 still takes position 0.
    QTest::newRow("no group sorts first, under no row")
        << QStringList{"A1:X", "N"} << QStringList{"N", "[X] -0.2", "A1 0"};
    // When another group splits a group, each run of that group gets its own heading, so [X]
    // appears twice.
    QTest::newRow("a group in two runs")
        << QStringList{"A1:X", "B1:Y", "A2:X"}
        << QStringList{"[X] -0.2", "A1 0", "[Y] 0.8", "B1 1", "[X] 1.8", "A2 2"};
    // A first run of the empty group follows no group: it has no heading of its own.
    QTest::newRow("empty group at the top")
        << QStringList{"C1:", "A1:X"} << QStringList{"C1 0", "[X] 0.8", "A1 1"};
    // Group names are compared with case, so "x" and "X" are separate groups with separate
    // headings.
    QTest::newRow("groups differ by case")
        << QStringList{"A1:x", "A2:X"} << QStringList{"[x] -0.2", "A1 0", "[X] 0.8", "A2 1"};
}

void TestPrescricaoExames::grupos() {
    QFETCH(QStringList, resposta);
    QFETCH(QStringList, lista);
    std::unique_ptr<TMemoryTable> modelos(NovaTabelaTemplatesExames(nullptr));
    Carregar_TemplatesExames_NoDataSet(Modelos(resposta), *modelos);
    QCOMPARE(Lista(*modelos), lista);
    // After loading, the cursor is on the first row.
    QCOMPARE(modelos->recNo(), 0);
    // Heading rows are checked to carry an empty "grupo".
    for (int i = 0; i < modelos->recordCount(); ++i)
        if (!modelos->record(i).asString("parent_grupo").isEmpty())
            QCOMPARE(modelos->record(i).asString("grupo"), QString());
}

void TestPrescricaoExames::exameDoGrupo() {
    std::unique_ptr<TMemoryTable> modelos(NovaTabelaTemplatesExames(nullptr));
    // The four templates cover each kind: N has a null group, A1 is in X, C1 has an empty group,
    // and G1 names "Geral" outright.
    Carregar_TemplatesExames_NoDataSet(Modelos({"N", "A1:X", "C1:", "G1:Geral"}), *modelos);
    auto de = [&modelos](const QString& grupo) {
        QStringList exames;
        for (int i = 0; i < modelos->recordCount(); ++i)
            if (ExameDoGrupo(modelos->record(i), grupo))
                exames << modelos->record(i).asString("exame");
        return exames;
    };
    QCOMPARE(de("X"), QStringList{"A1"});
    // The empty group's row takes its exams; those without a group belong to none.
    QCOMPARE(de(GrupoGeral), (QStringList{"C1", "G1"}));
    // A group that no template names gives an empty list.
    QCOMPARE(de("Y"), QStringList{});
}

void TestPrescricaoExames::pedidosMaisNovosPrimeiro() {
    std::unique_ptr<TMemoryTable> exames(NovaTabelaExames(nullptr));
    // The rows arrive out of date order. The full date-time of row 2 is read back as the day
    // alone, and its null "codigo" stays null.
    Carregar_ProntuarioExames_NoDataSet(
        R"([{"id":1,"exame":"Tonometria","data":"2024-01-10"},)"
        R"({"id":2,"exame":"Retinografia colorida","data":"2025-03-05T00:00:00","codigo":null},)"
        R"({"id":3,"exame":"Campimetria","data":"2024-07-01"}])",
        *exames);
    QCOMPARE(exames->recordCount(), 3);
    QCOMPARE(exames->record(0).asDate("data"), QDate(2025, 3, 5));
    QCOMPARE(exames->record(1).asString("exame"), "Campimetria");
    QCOMPARE(exames->record(2).asInteger("id"), 1);
    QVERIFY(exames->record(0).isNull("codigo"));
}

VESMA_TEST_GUILESS_MAIN(TestPrescricaoExames)

} // namespace tst_prescricaoexames

#include "tst_prescricaoexames.moc"
