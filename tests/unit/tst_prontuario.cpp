/*
 * Checks the rules of the consultation record that hold without a window. MotivoDoBloqueio gives
 * the reason a record is locked, from its date, its owner and the current time, against the
 * deadline cases shared with the back end. The file also checks how eye pressures are read for the
 * chart and its axis, the rule each pressure column applies to typed input, the JSON body of a
 * record row, and where the empty item sits in the acuity list. An empty lock reason means the
 * record is open.
 */
#include "platform/fusohorario.h"
#include "platform/memtable/memorytable.h"
#include "platform/tabelagravada.h"
#include "support/casosdoprazodaconsulta.h"
#include "support/programadetestes.h"
#include "views/prontuario/prontuario.h"

#include <QTest>

namespace tst_prontuario {

class TestProntuario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bloqueio_data();
    void bloqueio();
    // The deadline as the back end's prazo_da_consulta counts it, on the same table.
    void prazo_data();
    void prazo();
    void pressoes_data();
    void pressoes();
    void pressaoDigitada_data();
    void pressaoDigitada();
    void eixo();
    void corpo();
    void listaDeAcuidade();
};

void TestProntuario::bloqueio_data() {
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QString>("dono");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("motivo");
    // ontem and hoje are consecutive days, so yesterday's deadline falls at noon on hoje.
    const QDate ontem(2025, 3, 4);
    const QDate hoje(2025, 3, 5);
    const QString eu = "0b7c7a4e-1111-4222-8333-944455556666";
    const QString prazoDeOntem = "Prazo de edição encerrado em 05/03 às 12:00.";
    // The deadline is noon of the day after, clinic time, whatever the computer's zone.
    QTest::newRow("yesterday's, 11:59")
        << ontem << eu << QDateTime(hoje, QTime(11, 59), fusohorario::Zona()) << QString();
    QTest::newRow("yesterday's, 12:01")
        << ontem << eu << QDateTime(hoje, QTime(12, 1), fusohorario::Zona()) << prazoDeOntem;
    QTest::newRow("yesterday's, 11:59:59")
        << ontem << eu << QDateTime(hoje, QTime(11, 59, 59), fusohorario::Zona()) << QString();
    // Noon itself is still inside the deadline; one second later, at 12:00:01, the record is
    // locked.
    QTest::newRow("yesterday's, 12:00:00")
        << ontem << eu << QDateTime(hoje, QTime(12, 0), fusohorario::Zona()) << QString();
    QTest::newRow("yesterday's, 12:00:01")
        << ontem << eu << QDateTime(hoje, QTime(12, 0, 1), fusohorario::Zona()) << prazoDeOntem;
    QTest::newRow("today's, at night")
        << hoje << eu << QDateTime(hoje, QTime(23, 59), fusohorario::Zona()) << QString();
    // Today's record stays open past midnight and into the next morning, because its deadline is
    // noon of the day after.
    QTest::newRow("today's, a minute past midnight")
        << hoje << eu << QDateTime(hoje.addDays(1), QTime(0, 1), fusohorario::Zona()) << QString();
    QTest::newRow("today's, next morning")
        << hoje << eu << QDateTime(hoje.addDays(1), QTime(9, 0), fusohorario::Zona()) << QString();
    // The owner's id differs from the current user's only in its last digit. The reason then names
    // the owner given as "Dr Outro".
    QTest::newRow("another doctor's")
        << hoje << "0b7c7a4e-1111-4222-8333-944455556667"
        << QDateTime(hoje, QTime(9, 0), fusohorario::Zona()) << "Prontuário de Dr Outro.";
    // Exact text: the same id in capitals is another text.
    QTest::newRow("owner in other letters")
        << hoje << eu.toUpper() << QDateTime(hoje, QTime(9, 0), fusohorario::Zona())
        << "Prontuário de Dr Outro.";
    // An empty owner makes the second argument false, and the reason asks for the arrival and the
    // pre-exam to be registered first.
    QTest::newRow("no record row")
        << hoje << QString() << QDateTime(hoje, QTime(9, 0), fusohorario::Zona())
        << "Consulta sem pré-exame: o prontuário ainda não foi aberto. Marque a chegada (Na "
           "recepção) e registre o pré-exame para abrir o prontuário.";
}

void TestProntuario::bloqueio() {
    QFETCH(QDate, data);
    QFETCH(QString, dono);
    QFETCH(QDateTime, agora);
    QFETCH(QString, motivo);
    // The arguments are the date, whether an owner is given, the owner's id, the owner's name, the
    // fixed id that every row compares against, and the current time.
    QCOMPARE(MotivoDoBloqueio(data, !dono.isEmpty(), dono, "Dr Outro",
                              "0b7c7a4e-1111-4222-8333-944455556666", agora),
             motivo);
}

void TestProntuario::prazo_data() {
    // The shared cases fill the columns data, agora and aberto, which prazo reads.
    CasosDoPrazoDaConsulta();
}

void TestProntuario::prazo() {
    QFETCH(QDate, data);
    QFETCH(QDateTime, agora);
    QFETCH(bool, aberto);
    const QString eu = "0b7c7a4e-1111-4222-8333-944455556666";
    // The owner and the current user are the same id here, so only the deadline can lock the
    // record.
    QCOMPARE(MotivoDoBloqueio(data, true, eu, "Dra Eu", eu, agora).isEmpty(), aberto);
}

void TestProntuario::pressoes_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("plotada");
    QTest::addColumn<double>("valor");
    // A comma or a point both mark decimals and outer blanks are trimmed. Empty text, or text that
    // is not a number, gives no point on the chart.
    QTest::newRow("whole") << "24" << true << 24.0;
    QTest::newRow("comma") << "15,5" << true << 15.5;
    QTest::newRow("point") << "15.5" << true << 15.5;
    QTest::newRow("blanks") << " 18 " << true << 18.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("words") << "não mediu" << false << 0.0;
}

void TestProntuario::pressoes() {
    QFETCH(QString, texto);
    QFETCH(bool, plotada);
    QFETCH(double, valor);
    const auto pressao = ProntuarioPressao(texto);
    QCOMPARE(pressao.has_value(), plotada);
    if (plotada)
        QCOMPARE(*pressao, valor);
}

void TestProntuario::pressaoDigitada_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("recusa"); // empty: taken
    // Empty text, 0, 80 and a trimmed " 15 " are accepted. Decimals, negatives, NaN, letters and
    // units are refused as invalid, and 81 as out of range.
    for (const char* texto : {"", "0", "80", " 15 "})
        QTest::addRow("taken: '%s'", texto) << texto << QString();
    for (const char* texto : {"NaN", "-5", "abc", "1,5", "1.5", "15 mmHg"})
        QTest::addRow("refused: '%s'", texto) << texto << "Valor inválido: " + QString(texto);
    QTest::newRow("above the scale") << "81"
                                     << "Valor fora do limite: 81";
}

// An eye pressure is a whole number of mmHg from 0 to 80, or none, in each eye's box.
void TestProntuario::pressaoDigitada() {
    QFETCH(QString, texto);
    QFETCH(QString, recusa);
    for (const char* membro : {"tonometria_od", "tonometria_oe"}) {
        // Both eye columns are found by their member names, and QVERIFY stops the row if either
        // one is missing.
        const TColunaGravada* coluna = TabelaDoProntuario().coluna(membro);
        QVERIFY(coluna);
        QCOMPARE(LerEntrada(texto, RegraDaColuna(*coluna)).recusa, recusa);
    }
}

void TestProntuario::eixo() {
    // The rows show an axis of 40 when no value is above 40, and of 80 when one is, even 40.5.
    QCOMPARE(ProntuarioMaximoDoEixo({}), 40);
    QCOMPARE(ProntuarioMaximoDoEixo({12, 40}), 40);
    QCOMPARE(ProntuarioMaximoDoEixo({12, 45}), 80);
    QCOMPARE(ProntuarioMaximoDoEixo({40.5}), 80);
}

void TestProntuario::corpo() {
    TMemoryTable linha;
    // A one-row table with every member of the record as text stands in for the record row.
    for (const QString& membro : ProntuarioMembros)
        linha.addField(membro, TFieldType::Text);
    linha.append();
    linha.field("anamnese").setValue("Diz \"ver mal\"\\de perto\nhá um ano");
    linha.field("tonometria_od").setValue("15,5");
    linha.field("tonometria_tipo").setValue("Sopro");
    linha.post();
    // The body escapes quotes, backslashes and line breaks. Its members follow a fixed order, and
    // empty members are written as "" rather than null.
    QByteArray esperado = R"({"anamnese":"Diz \"ver mal\"\\de perto\nhá um ano")";
    for (const char* membro :
         {"biomicroscopia", "mapeamento", "observacoes", "diagnostico", "conduta",    "cid",
          "esf_od",         "cil_od",     "eixo_od",     "av_l_od",     "av_tipo_od", "adicao_od",
          "av_p_od",        "esf_oe",     "cil_oe",      "eixo_oe",     "av_l_oe",    "av_tipo_oe",
          "adicao_oe",      "av_p_oe",    "oculos_obs"})
        esperado += QByteArray(",\"") + membro + "\":\"\"";
    esperado += R"(,"tonometria_od":"15,5","tonometria_oe":"","tonometria_tipo":"Sopro"})";
    // No time: the member is left out and the stored time stays.
    QCOMPARE(QString::fromUtf8(ProntuarioCorpo(linha.record(0))), QString::fromUtf8(esperado));

    // Once a time is set, "tonometria_horario" takes its place between "tonometria_oe" and
    // "tonometria_tipo".
    linha.field("tonometria_horario").setValue("09:10");
    linha.post();
    QVERIFY(ProntuarioCorpo(linha.record(0))
                .contains(R"("tonometria_oe":"","tonometria_horario":"09:10","tonometria_tipo")"));
}

void TestProntuario::listaDeAcuidade() {
    // Choosing the empty item between "20/16" and "20/20" clears the acuity.
    QCOMPARE(av_longe.indexOf(""), av_longe.indexOf("20/16") + 1);
    // The empty item sits right after "20/16" and right before "20/20".
    QCOMPARE(av_longe.indexOf("20/20"), av_longe.indexOf("") + 1);
}

VESMA_TEST_MAIN(TestProntuario)

} // namespace tst_prontuario

#include "tst_prontuario.moc"
