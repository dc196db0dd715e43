#include "support/programadetestes.h"
#include "views/cirurgia/dadosdacirurgia.h"
#include "views/pacientes/datadenascimento.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

namespace tst_dadosdacirurgia {

// The surgery's body as the back end takes it: the time in the clinic's zone with its whole-hour
// offset, a duration that is a number of minutes and nothing else, and the birth date of a
// quick registration read whole or refused.
class TestDadosDaCirurgia : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeInTheClinicsZone_data();
    void timeInTheClinicsZone();
    void duration_data();
    void duration();
    void bodyMembersInOrder();
    void storedRowReadBack();
    void birthDate_data();
    void birthDate();
};

void TestDadosDaCirurgia::timeInTheClinicsZone_data() {
    QTest::addColumn<QByteArray>("zona");
    QTest::addColumn<QString>("horario");
    QTest::newRow("three hours behind") << QByteArray("America/Sao_Paulo") << "2026-12-14 07:30-3";
    QTest::newRow("two hours ahead") << QByteArray("Africa/Johannesburg") << "2026-12-14 07:30+2";
    QTest::newRow("on UTC") << QByteArray("UTC") << "2026-12-14 07:30+0";
}

void TestDadosDaCirurgia::timeInTheClinicsZone() {
    QFETCH(QByteArray, zona);
    QFETCH(QString, horario);
    const QTimeZone fuso(zona);
    TDadosDaCirurgia c;
    c.horario = HorarioNaZona(QDate(2026, 12, 14), QTime(7, 30, 59), fuso);
    QVERIFY(CorpoDaCirurgia(c).contains("\"horario\" : \"" + horario.toUtf8() + "\""));
    // Read back, the stored time shows as it was picked.
    const QDateTime lido = HorarioLido("2026-12-14T10:30:00+00:00", fuso);
    QCOMPARE(lido.toUTC(), QDateTime(QDate(2026, 12, 14), QTime(10, 30), Qt::UTC));
    QCOMPARE(lido.timeZone(), fuso);
}

void TestDadosDaCirurgia::duration_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("minutos");
    QTest::newRow("from the list") << "30" << 30;
    QTest::newRow("typed with blanks") << " 45 " << 45;
    QTest::newRow("a whole day") << "1440" << 1440;
    QTest::newRow("longer than a day") << "1441" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("a fraction") << "30,5" << 0;
    QTest::newRow("words") << "meia hora" << 0;
    QTest::newRow("another member typed in") << R"(30, "situacao" : "Faturado")" << 0;
}

void TestDadosDaCirurgia::duration() {
    QFETCH(QString, texto);
    QFETCH(int, minutos);
    QCOMPARE(DuracaoDaCirurgia(texto), minutos);
}

namespace {

// A booked surgery with every member the dialog sends.
TDadosDaCirurgia Marcada() {
    TDadosDaCirurgia c;
    c.pacienteId = 12;
    c.pacienteNome = "Irene \"Gomes\"";
    c.telefoneCelular = "(11) 98765-4321";
    c.horario = HorarioNaZona(QDate(2026, 12, 14), QTime(7, 30), QTimeZone("America/Sao_Paulo"));
    c.sala = "Sala 1";
    c.duracao = 60;
    c.profissional = "6f1c";
    c.planoDeSaude = "Vida Plena Saúde-Tabela 2026";
    c.cirurgia = "Facoemulsificação";
    c.material = "LIO";
    return c;
}

} // namespace

void TestDadosDaCirurgia::bodyMembersInOrder() {
    const TDadosDaCirurgia c = Marcada();
    const QByteArray esperado =
        "{\"paciente_id\" : 12,\"paciente_nome\" : \"Irene \\\"Gomes\\\"\","
        "\"telefone_celular\" : \"(11) 98765-4321\","
        "\"horario\" : \"2026-12-14 07:30-3\",\"sala\" : \"Sala 1\",\"duracao\" : 60,"
        "\"profissional\" : \"6f1c\",\"plano_de_saude\" : \"Vida Plena Saúde-Tabela 2026\","
        "\"cirurgia\" : \"Facoemulsificação\",\"material\" : \"LIO\",\"lateralidade\" : \"\"}";
    QCOMPARE(CorpoDaCirurgia(c), esperado);
}

void TestDadosDaCirurgia::birthDate_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("aceita");
    QTest::addColumn<QDate>("data");
    QTest::newRow("whole date") << "05/03/1990" << true << QDate(1990, 3, 5);
    QTest::newRow("empty is no date") << "" << true << QDate();
    QTest::newRow("one-digit day and month") << "5/3/2020" << false << QDate();
    QTest::newRow("half typed") << "05/03/19" << false << QDate();
    QTest::newRow("no such day") << "31/02/2020" << false << QDate();
    QTest::newRow("letters") << "ab/cd/efgh" << false << QDate();
}

void TestDadosDaCirurgia::birthDate() {
    QFETCH(QString, texto);
    QFETCH(bool, aceita);
    QFETCH(QDate, data);
    const std::optional<QDate> lida = DataDeNascimento(texto);
    QCOMPARE(lida.has_value(), aceita);
    if (!aceita)
        return;
    QCOMPARE(*lida, data);
    // Shown again as it was typed.
    QCOMPARE(TextoDaDataDeNascimento(*lida), texto);
}

// The row the dialog opens is the row it saves: every member read back into the record gives
// the body it came from, and a member the row holds null leaves the record's own value.
void TestDadosDaCirurgia::storedRowReadBack() {
    const QTimeZone fuso("America/Sao_Paulo");
    TDadosDaCirurgia c = Marcada();
    c.lateralidade = "OD";
    QJsonObject linha = QJsonDocument::fromJson(CorpoDaCirurgia(c)).object();
    linha.insert("horario", "2026-12-14T10:30:00+00:00");
    QCOMPARE(CorpoDaCirurgia(LerDadosDaCirurgia(linha, fuso)), CorpoDaCirurgia(c));

    linha.insert("material", QJsonValue::Null);
    linha.remove("duracao");
    const TDadosDaCirurgia lida = LerDadosDaCirurgia(linha, fuso);
    QCOMPARE(lida.material, QString());
    QCOMPARE(lida.duracao, 0);
    QCOMPARE(lida.sala, "Sala 1");
}

VESMA_TEST_GUILESS_MAIN(TestDadosDaCirurgia)

} // namespace tst_dadosdacirurgia

#include "tst_dadosdacirurgia.moc"
