// Who may change a record row, and until when, through the stand-in as each user.
#include "support/pgsession.h"
#include "support/rows.h"
#include "support/standinhttp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

class TestSchemaProntuario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void alteracoes_data();
    void alteracoes();
    void versaoSobeEVersaoVelhaNaoAltera();

private:
    // A record of the owner's on an appointment `dias` days from today.
    QString NovoProntuario(int dias);
    StandinHttp::Reply Patch(const QString& token, const QString& query, const QByteArray& body);

    PgSession db;
    StandinHttp http;
    StandinHttp::Account dono;
    StandinHttp::Account outro;
    QString agenda;
};

void TestSchemaProntuario::initTestCase() {
    QVERIFY(http.available());
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    dono = http.newSignedInAccount("Dra Dona " + tag, {"Médico"});
    outro = http.newSignedInAccount("Dr Outro " + tag, {"Médico", "Admin"});
    QVERIFY(!dono.token.isEmpty() && !outro.token.isEmpty());
    agenda = Rows::Agenda(db).nome("Prontuários " + tag).userId(dono.id).insert();
}

QString TestSchemaProntuario::NovoProntuario(int dias) {
    const QString data = QDate::currentDate().addDays(dias).toString("yyyy-MM-dd");
    const QString agendamento = Rows::Agendamento(db, agenda).date(data).horario("09:00").insert();
    return Rows::Prontuario(db, agendamento).agendaId(agenda).userId(dono.id).insert();
}

StandinHttp::Reply TestSchemaProntuario::Patch(const QString& token, const QString& query,
                                               const QByteArray& body) {
    return http.withToken("PATCH", "/rest/v1/prontuario?" + query.toUtf8(), token, body,
                          {{"Prefer", "return=representation"}});
}

void TestSchemaProntuario::alteracoes_data() {
    QTest::addColumn<bool>("doDono");
    QTest::addColumn<int>("dias");
    QTest::addColumn<QByteArray>("corpo");
    QTest::addColumn<int>("status");
    const QByteArray texto = R"({"anamnese":"Refere dor."})";
    QTest::newRow("owner, today, text") << true << 0 << texto << 200;
    QTest::newRow("owner, past the deadline, text") << true << -3 << texto << 403;
    QTest::newRow("owner, past the deadline, pressure")
        << true << -3 << QByteArray(R"({"tonometria_od":"14"})") << 200;
    QTest::newRow("other user, today, text") << false << 0 << texto << 403;
    QTest::newRow("other user, today, refraction")
        << false << 0 << QByteArray(R"({"av_tipo_od":"Óculos"})") << 403;
    QTest::newRow("other user, today, pressure and auto-refraction")
        << false << 0 << QByteArray(R"({"tonometria_od":"14","ar_esf_od":"-1,00"})") << 200;
    QTest::newRow("owner hands the record over")
        << true << 0 << QByteArray(R"({"user_id":null})") << 403;
}

void TestSchemaProntuario::alteracoes() {
    QFETCH(bool, doDono);
    QFETCH(int, dias);
    QFETCH(QByteArray, corpo);
    QFETCH(int, status);
    const QString id = NovoProntuario(dias);
    const auto resposta = Patch(doDono ? dono.token : outro.token, "id=eq." + id, corpo);
    QCOMPARE(resposta.status, status);
    if (status == 200)
        QCOMPARE(resposta.json().array().size(), 1);
}

void TestSchemaProntuario::versaoSobeEVersaoVelhaNaoAltera() {
    const QString id = NovoProntuario(0);
    auto resposta =
        Patch(dono.token, "id=eq." + id + "&versao=eq.0", R"({"anamnese":"Primeira."})");
    QCOMPARE(resposta.status, 200);
    QCOMPARE(resposta.json().array().at(0).toObject().value("versao").toInt(), 1);
    // The pre-exam saves pressures in between: the version rises again.
    resposta = Patch(outro.token, "id=eq." + id, R"({"tonometria_oe":"17"})");
    QCOMPARE(resposta.json().array().at(0).toObject().value("versao").toInt(), 2);
    // A save that names the version it loaded changes nothing.
    resposta = Patch(dono.token, "id=eq." + id + "&versao=eq.1", R"({"anamnese":"Segunda."})");
    QCOMPARE(resposta.status, 200);
    QCOMPARE(resposta.json().array().size(), 0);
    QCOMPARE(db.scalar("select anamnese from prontuario where id = $1", {id}), "Primeira.");
}

QTEST_MAIN(TestSchemaProntuario)
#include "tst_schema_prontuario.moc"
