// A consultation's record closes at noon of the day after the date its appointment had when the
// record was made: moving the appointment neither reopens a closed record nor moves the
// deadline of an open one, and a closed consultation keeps its date. Its documents stay with
// its patient and consultation; only a change of the appointment's patient carries them.
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <memory>

namespace tst_schema_consultaencerrada {

namespace {

const QString Encerrada = "Esta consulta tem prontuário encerrado; a data não pode ser alterada.";
const QString Levado = "Um documento não pode ser levado a outro paciente ou consulta.";
const QStringList Documentos{"prontuario_medicamentos", "prontuario_atestados",
                             "prontuario_laudos"};

QString Motivo(const StandinHttp::Reply& resposta) {
    return jsonOf(resposta.body)["message"].toString();
}

} // namespace

class TestSchemaConsultaEncerrada : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dataDaConsulta_data();
    void dataDaConsulta();
    void prazoNaoSegueAData();
    void documentoFicaNaConsulta_data();
    void documentoFicaNaConsulta();
    void trocaDePacienteLevaOsDocumentos();

private:
    // The clinic's day `dias` from today, as the back end counts it.
    QString Dia(int dias);
    // A record of the doctor's on an appointment of `paciente` on the day `dias` from today.
    QString NovoProntuario(int dias, const QString& paciente);
    QString Agendamento(const QString& prontuario);
    // A document of the record written by its doctor (its id), as the owner's SQL would.
    QString NovoDocumento(const QString& tabela, const QString& prontuario);
    StandinHttp::Reply Pedido(const RestCaller& quem, const QByteArray& metodo,
                              const QString& caminho, const QString& corpo = {});

    PgSession db;
    std::unique_ptr<RestCaller> medico;
    std::unique_ptr<RestCaller> recepcao;
    QString agenda, paciente, outroPaciente;
};

void TestSchemaConsultaEncerrada::initTestCase() {
    medico = std::make_unique<RestCaller>(QStringList{"Médico"});
    recepcao = std::make_unique<RestCaller>(QStringList{"Recepção"});
    QVERIFY(!medico->token().isEmpty() && !recepcao->token().isEmpty());
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    agenda = Rows::Agenda(db).nome("Encerrada " + tag).userId(medico->id()).insert();
    paciente = Rows::Paciente(db).nome("Paula Encerrada " + tag).insert();
    outroPaciente = Rows::Paciente(db).nome("Otávio Encerrado " + tag).insert();
}

QString TestSchemaConsultaEncerrada::Dia(int dias) {
    return db.scalar("select (timezone(public.clinic_zone(), now())::date + $1::int)::text",
                     {QString::number(dias)});
}

QString TestSchemaConsultaEncerrada::NovoProntuario(int dias, const QString& paciente) {
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .pacienteNome("Paula")
                                    .userId(medico->id())
                                    .date(Dia(dias))
                                    .horario("09:00")
                                    .insert();
    return Rows::Prontuario(db, agendamento)
        .pacienteId(paciente)
        .agendaId(agenda)
        .userId(medico->id())
        .insert();
}

QString TestSchemaConsultaEncerrada::Agendamento(const QString& prontuario) {
    return db.scalar("select agendamento_id from prontuario where id = $1", {prontuario});
}

QString TestSchemaConsultaEncerrada::NovoDocumento(const QString& tabela,
                                                   const QString& prontuario) {
    // A medicine line stands on a page.
    const QString pagina = tabela == "prontuario_medicamentos" ? ", pagina" : "";
    return db.scalar("insert into " + tabela + " (paciente_id, prontuario_id, user_id, titulo" +
                         pagina + ") select paciente_id, id, user_id, 'Original'" +
                         (pagina.isEmpty() ? "" : ", 1") +
                         " from prontuario where id = $1 returning id",
                     {prontuario});
}

StandinHttp::Reply TestSchemaConsultaEncerrada::Pedido(const RestCaller& quem,
                                                       const QByteArray& metodo,
                                                       const QString& caminho,
                                                       const QString& corpo) {
    return quem.call(metodo, caminho, corpo, {{"Prefer", "return=representation"}});
}

void TestSchemaConsultaEncerrada::dataDaConsulta_data() {
    QTest::addColumn<int>("dias");    // the consultation's day
    QTest::addColumn<int>("paraDia"); // the day the reception moves it to
    QTest::addColumn<int>("status");
    QTest::newRow("closed, moved to today") << -3 << 0 << 403;
    QTest::newRow("closed yesterday at noon, moved to tomorrow") << -2 << 1 << 403;
    QTest::newRow("open, moved to next week") << 0 << 7 << 200;
    QTest::newRow("open, moved back a week") << 0 << -7 << 200;
}

// The appointment's date is the reception's to move while the record is open; the record keeps
// the day it was made on either way.
void TestSchemaConsultaEncerrada::dataDaConsulta() {
    QFETCH(int, dias);
    QFETCH(int, paraDia);
    QFETCH(int, status);
    const QString prontuario = NovoProntuario(dias, paciente);
    const QString agendamento = Agendamento(prontuario);
    const auto resposta = Pedido(*recepcao, "PATCH", "agendamentos?id=eq." + agendamento,
                                 R"({"date":")" + Dia(paraDia) + R"("})");
    QVERIFY2(resposta.status == status, qPrintable(describe(resposta)));
    if (status == 403)
        QCOMPARE(Motivo(resposta), Encerrada);
    QCOMPARE(db.scalar("select date::text from agendamentos where id = $1", {agendamento}),
             Dia(status == 200 ? paraDia : dias));
    QCOMPARE(db.scalar("select data_consulta::text from prontuario where id = $1", {prontuario}),
             Dia(dias));
}

// A closed consultation moved to today by the owner's SQL (which passes every rule) still has a
// closed record: its doctor can neither rewrite it nor add a medicine line. An open one moved
// back three days stays open to its doctor.
void TestSchemaConsultaEncerrada::prazoNaoSegueAData() {
    const QString fechado = NovoProntuario(-3, paciente);
    const QString aberto = NovoProntuario(0, paciente);
    db.exec("update agendamentos set date = $2::date where id = $1",
            {Agendamento(fechado), Dia(0)});
    db.exec("update agendamentos set date = $2::date where id = $1",
            {Agendamento(aberto), Dia(-3)});
    const QString linha = R"({"paciente_id":%1,"prontuario_id":%2,"pagina":1,"medicamento":"X"})";
    for (const auto& [prontuario, status] : {std::pair{fechado, 403}, std::pair{aberto, 200}}) {
        auto resposta = Pedido(*medico, "PATCH", "prontuario?id=eq." + prontuario,
                               R"({"anamnese":"Reescrita."})");
        QVERIFY2(resposta.status == status, qPrintable(describe(resposta)));
        resposta =
            Pedido(*medico, "POST", "prontuario_medicamentos", linha.arg(paciente, prontuario));
        QVERIFY2(resposta.status == (status == 200 ? 201 : 403), qPrintable(describe(resposta)));
    }
    QCOMPARE(db.scalar("select coalesce(anamnese, '-') from prontuario where id = $1", {fechado}),
             "-");
    QCOMPARE(db.scalar("select count(*) from prontuario_medicamentos where prontuario_id = $1",
                       {fechado}),
             "0");
}

void TestSchemaConsultaEncerrada::documentoFicaNaConsulta_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("caso");
    for (const QString& tabela : Documentos) {
        const QByteArray t = tabela.mid(11).toUtf8() + ", ";
        QTest::newRow(t + "to another patient") << tabela << "paciente";
        QTest::newRow(t + "to another consultation") << tabela << "consulta";
        QTest::newRow(t + "out of its consultation") << tabela << "avulso";
        QTest::newRow(t + "written for another patient") << tabela << "novo";
    }
}

// By the record's own doctor, on today's open consultation: every move is refused all the same.
void TestSchemaConsultaEncerrada::documentoFicaNaConsulta() {
    QFETCH(QString, tabela);
    QFETCH(QString, caso);
    const QString prontuario = NovoProntuario(0, paciente);
    const QString outraConsulta = NovoProntuario(0, paciente);
    const QString documento = NovoDocumento(tabela, prontuario);
    const QString pagina = tabela == "prontuario_medicamentos" ? R"(,"pagina":1)" : "";
    const QHash<QString, QString> corpos{{"paciente", R"({"paciente_id":)" + outroPaciente + "}"},
                                         {"consulta", R"({"prontuario_id":)" + outraConsulta + "}"},
                                         {"avulso", R"({"prontuario_id":0})"}};
    const auto resposta =
        caso == "novo"
            ? Pedido(*medico, "POST", tabela,
                     QString(R"({"paciente_id":%1,"prontuario_id":%2,"titulo":"Novo"%3})")
                         .arg(outroPaciente, prontuario, pagina))
            : Pedido(*medico, "PATCH", tabela + "?id=eq." + documento, corpos.value(caso));
    QVERIFY2(resposta.status == 403, qPrintable(describe(resposta)));
    QCOMPARE(Motivo(resposta), Levado);
    QCOMPARE(db.scalar("select concat_ws('|', paciente_id, prontuario_id) from " + tabela +
                           " where id = $1",
                       {documento}),
             paciente + "|" + prontuario);
    QCOMPARE(
        db.scalar("select count(*) from " + tabela + " where prontuario_id = $1", {prontuario}),
        "1");
    // Its own changes still pass.
    QCOMPARE(
        Pedido(*medico, "PATCH", tabela + "?id=eq." + documento, R"({"titulo":"Alterado"})").status,
        200);
}

// The reception corrects the patient of an appointment whose record closed long ago: the record
// and every document of the consultation go to the new patient.
void TestSchemaConsultaEncerrada::trocaDePacienteLevaOsDocumentos() {
    const QString prontuario = NovoProntuario(-30, paciente);
    for (const QString& tabela : Documentos)
        NovoDocumento(tabela, prontuario);
    const auto resposta =
        Pedido(*recepcao, "PATCH", "agendamentos?id=eq." + Agendamento(prontuario),
               QString(R"({"paciente_id":%1,"paciente_nome":"Otávio"})").arg(outroPaciente));
    QVERIFY2(resposta.status == 200, qPrintable(describe(resposta)));
    QCOMPARE(db.scalar("select paciente_id from prontuario where id = $1", {prontuario}),
             outroPaciente);
    for (const QString& tabela : Documentos)
        QCOMPARE(db.scalar("select string_agg(paciente_id::text, ',') from " + tabela +
                               " where prontuario_id = $1",
                           {prontuario}),
                 outroPaciente);
}

VESMA_TEST_GUILESS_MAIN(TestSchemaConsultaEncerrada)

} // namespace tst_schema_consultaencerrada

#include "tst_schema_consultaencerrada.moc"
