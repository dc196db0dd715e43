// Who may change a record row and the documents of its consultation, and until when, through
// the stand-in as each user.
#include "core/relogio.h"
#include "support/casosdoprazodaconsulta.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/rows.h"
#include "support/standinhttp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace tst_schema_prontuario {

// Each test row builds its own record or appointment through NovoProntuario or NovoAgendamento, so
// no row sees another's changes. The accounts, agendas and patients made once in initTestCase are
// shared by all slots.
class TestSchemaProntuario : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void alteracoes_data();
    void alteracoes();
    void versaoSobeEVersaoVelhaNaoAltera();
    // Nobody moves, deletes or forges a record, whatever their role; the pre-exam creates one.
    void registroInteiro_data();
    void registroInteiro();
    // Medicine lines, certificates and reports follow their consultation's lock.
    void documentos_data();
    void documentos();
    void trocaDePacienteLevaOProntuario();
    // The deadline the record window tells (MotivoDoBloqueio), on the same table.
    void prazoDaConsulta_data();
    void prazoDaConsulta();

private:
    // A record of the owner's on an appointment `dias` days from today.
    QString NovoProntuario(int dias);
    // An appointment of the patient on the owner's agenda, today, with no record yet.
    QString NovoAgendamento();
    // Patch and Pedido both send Prefer: return=representation, so the reply lists the rows the
    // request changed. That is how a PATCH that matched nothing (200 with an empty array) is told
    // apart from one that changed a row.
    StandinHttp::Reply Patch(const QString& token, const QString& query, const QByteArray& body);
    StandinHttp::Reply Pedido(const QString& token, const QByteArray& metodo,
                              const QString& caminho, const QByteArray& body = {});
    // "dono" gives the owner's token; any other name is looked up in equipe by role. A name that
    // is not there gives the token of a default-constructed Account.
    QString Token(const QString& quem) const;

    PgSession db;
    StandinHttp http;
    // dono is a doctor who owns agenda and every record and appointment the helpers create.
    StandinHttp::Account dono;
    // outro holds both Médico and Admin and owns outraAgenda, so its refusals show that these
    // roles give no rights over another doctor's record.
    StandinHttp::Account outro;
    QMap<QString, StandinHttp::Account> equipe; // one account per staff role
    // outraAgenda and outroPaciente are only targets of moves and creations that must be refused,
    // or of a patient change that the record must follow.
    QString agenda, outraAgenda, paciente, outroPaciente;
};

namespace {
// registroInteiro_data makes one set of rows per role here and initTestCase one account per role,
// so a role added to this list is covered by both.
const QStringList Papeis{"Médico", "Recepção", "Pré exame"};
} // namespace

void TestSchemaProntuario::initTestCase() {
    QVERIFY(http.available());
    // The first eight characters of a random UUID go into every name, so this run's rows do not
    // clash with rows left by earlier runs in the same database.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    dono = http.newSignedInAccount("Dra Dona " + tag, {"Médico"});
    outro = http.newSignedInAccount("Dr Outro " + tag, {"Médico", "Admin"});
    // Stops at once when sign-in gave no token, since every later request would otherwise fail
    // with statuses that point elsewhere.
    QVERIFY(!dono.token.isEmpty() && !outro.token.isEmpty());
    agenda = Rows::Agenda(db).nome("Prontuários " + tag).userId(dono.id).insert();
    outraAgenda = Rows::Agenda(db).nome("Outra " + tag).userId(outro.id).insert();
    paciente = Rows::Paciente(db).nome("Paula Prontuário " + tag).insert();
    outroPaciente = Rows::Paciente(db).nome("Otávio Outro " + tag).insert();
    for (const QString& papel : Papeis)
        equipe.insert(papel, http.newSignedInAccount(papel + ' ' + tag, {papel}));
}

// Inserts an appointment on today plus dias at 09:00, then a record for it, both under dono, and
// returns the record's id. With dias = -3 the consultation lies three days back, which the rows
// treat as past the deadline.
QString TestSchemaProntuario::NovoProntuario(int dias) {
    const QString data = relogio::Agora().date().addDays(dias).toString("yyyy-MM-dd");
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(paciente)
                                    .pacienteNome("Paula")
                                    .userId(dono.id)
                                    .date(data)
                                    .horario("09:00")
                                    .insert();
    return Rows::Prontuario(db, agendamento)
        .pacienteId(paciente)
        .agendaId(agenda)
        .userId(dono.id)
        .membro("paciente_nome", "Paula")
        .insert();
}

// A free appointment today at 10:00, used as the target of a record creation or as the appointment
// a record would be moved to.
QString TestSchemaProntuario::NovoAgendamento() {
    return Rows::Agendamento(db, agenda)
        .pacienteId(paciente)
        .pacienteNome("Paula")
        .userId(dono.id)
        .date(relogio::Agora().date().toString("yyyy-MM-dd"))
        .horario("10:00")
        .insert();
}

// caminho holds the table and any query string; "/rest/v1/" is put in front of it.
StandinHttp::Reply TestSchemaProntuario::Pedido(const QString& token, const QByteArray& metodo,
                                                const QString& caminho, const QByteArray& body) {
    return http.withToken(metodo, "/rest/v1/" + caminho.toUtf8(), token, body,
                          {{"Prefer", "return=representation"}});
}

QString TestSchemaProntuario::Token(const QString& quem) const {
    return quem == "dono" ? dono.token : equipe.value(quem).token;
}

StandinHttp::Reply TestSchemaProntuario::Patch(const QString& token, const QString& query,
                                               const QByteArray& body) {
    return http.withToken("PATCH", "/rest/v1/prontuario?" + query.toUtf8(), token, body,
                          {{"Prefer", "return=representation"}});
}

// Columns: whose token is used, the record's day offset, the JSON body and the expected status.
// The text (anamnese) locks at the deadline and stays with the owner, while pressure and
// auto-refraction fields stay open after the deadline and to another doctor. The refraction field
// av_tipo_od is refused to another doctor.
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
    // Clearing user_id would leave the record with no owner; even the owner is refused.
    QTest::newRow("owner hands the record over")
        << true << 0 << QByteArray(R"({"user_id":null})") << 403;
}

void TestSchemaProntuario::alteracoes() {
    QFETCH(bool, doDono);
    QFETCH(int, dias);
    QFETCH(QByteArray, corpo);
    QFETCH(int, status);
    const QString id = NovoProntuario(dias);
    // The request names the record by id only, with no version filter, so a 200 can come only from
    // the permission rules.
    const auto resposta = Patch(doDono ? dono.token : outro.token, "id=eq." + id, corpo);
    QCOMPARE(resposta.status, status);
    // On success exactly one row must come back, which shows the change reached the record rather
    // than matching nothing.
    if (status == 200)
        QCOMPARE(resposta.json().array().size(), 1);
}

// Optimistic locking through versao. A new record starts at 0 and every accepted change raises it
// by one: 0 to 1 on the owner's text, 1 to 2 on another doctor's pressure. A save filtered on the
// stale versao=eq.1 then matches no row.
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
    // A stale save is not an error status: it is a 200 with no rows, and the stored text stays
    // "Primeira.".
    QCOMPARE(resposta.json().array().size(), 0);
    QCOMPARE(db.scalar("select anamnese from prontuario where id = $1", {id}), "Primeira.");
}

// Eight cases for each role in Papeis. Only creating a blank record for the doctor's own patient,
// on a free appointment, succeeds with 201.
void TestSchemaProntuario::registroInteiro_data() {
    QTest::addColumn<QString>("papel");
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("status");
    for (const QString& papel : Papeis) {
        const QByteArray p = papel.toUtf8();
        QTest::newRow(p + ": moved to another patient") << papel << "paciente" << 403;
        QTest::newRow(p + ": moved to another appointment") << papel << "agendamento" << 403;
        QTest::newRow(p + ": moved to another agenda") << papel << "agenda" << 403;
        QTest::newRow(p + ": patient renamed") << papel << "nome" << 403;
        QTest::newRow(p + ": deleted") << papel << "apagar" << 403;
        QTest::newRow(p + ": created under the doctor with text") << papel << "forjar" << 403;
        QTest::newRow(p + ": created for another patient") << papel << "outroPaciente" << 403;
        QTest::newRow(p + ": created blank, as the pre-exam does") << papel << "preexame" << 201;
    }
}

void TestSchemaProntuario::registroInteiro() {
    QFETCH(QString, papel);
    QFETCH(QString, caso);
    QFETCH(int, status);
    const QString token = equipe.value(papel).token;
    const QString id = NovoProntuario(0);
    // The appointment is read before the request so that afterwards the record can be shown to
    // still point at it.
    const QString agendamento =
        db.scalar("select agendamento_id from prontuario where id = $1", {id});
    // The creation body is left without its closing brace so that "forjar" can append a text
    // field; the other POST cases close it with '}'. %4 is quoted because the user id is a string,
    // while the other ids go in as bare JSON numbers.
    const QString criacao =
        QString(R"({"agendamento_id":%1,"paciente_id":%2,"paciente_nome":"Paula","agenda_id":%3,)"
                R"("user_id":"%4")")
            .arg(NovoAgendamento(), caso == "outroPaciente" ? outroPaciente : paciente, agenda,
                 dono.id);
    // The four PATCH cases, keyed by the caso name. Building the map calls NovoAgendamento, so
    // each row adds two fresh appointments today.
    const QMap<QString, QByteArray> alteracoes{
        {"paciente", QString(R"({"paciente_id":%1})").arg(outroPaciente).toUtf8()},
        {"agendamento", QString(R"({"agendamento_id":%1})").arg(NovoAgendamento()).toUtf8()},
        {"agenda", QString(R"({"agenda_id":%1})").arg(outraAgenda).toUtf8()},
        {"nome", R"({"paciente_nome":"Outro Nome"})"}};
    StandinHttp::Reply resposta;
    // A PATCH from the map, a DELETE for "apagar", a POST with anamnese for "forjar", and
    // otherwise ("outroPaciente", "preexame") a POST with nothing beyond the identifying fields.
    if (alteracoes.contains(caso))
        resposta = Pedido(token, "PATCH", "prontuario?id=eq." + id, alteracoes.value(caso));
    else if (caso == "apagar")
        resposta = Pedido(token, "DELETE", "prontuario?id=eq." + id);
    else if (caso == "forjar")
        resposta =
            Pedido(token, "POST", "prontuario", (criacao + R"(,"anamnese":"Forjada."})").toUtf8());
    else
        resposta = Pedido(token, "POST", "prontuario", (criacao + '}').toUtf8());
    QCOMPARE(resposta.status, status);
    // The record stays where it was, whole.
    QCOMPARE(db.scalar("select concat_ws('|', agendamento_id = $2, paciente_id, agenda_id, "
                       "paciente_nome) from prontuario where id = $1",
                       {id, agendamento}),
             QString("t|%1|%2|Paula").arg(paciente, agenda));
}

// Three document tables, each reached by four callers with three methods on today's consultation:
// only the owner passes (200 for PATCH and DELETE, 201 for POST). The owner is refused after the
// deadline, and so is reception on a ten-day-old document with no consultation.
void TestSchemaProntuario::documentos_data() {
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("quem");
    QTest::addColumn<QByteArray>("metodo");
    QTest::addColumn<int>("dias"); // the consultation's day; none: no consultation
    QTest::addColumn<int>("status");
    for (const QString tabela :
         {"prontuario_medicamentos", "prontuario_atestados", "prontuario_laudos"}) {
        // mid(11) drops the 11-character "prontuario_" prefix, so row names begin with
        // "medicamentos, ", "atestados, " or "laudos, ".
        const QByteArray t = tabela.mid(11).toUtf8() + ", ";
        for (const QString quem : {"dono", "Médico", "Recepção", "Pré exame"}) {
            const bool dono = quem == "dono";
            const QByteArray q = quem.toUtf8();
            QTest::newRow(t + q + ", changes today's")
                << tabela << quem << QByteArray("PATCH") << 0 << (dono ? 200 : 403);
            QTest::newRow(t + q + ", adds to today's")
                << tabela << quem << QByteArray("POST") << 0 << (dono ? 201 : 403);
            QTest::newRow(t + q + ", deletes today's")
                << tabela << quem << QByteArray("DELETE") << 0 << (dono ? 200 : 403);
        }
        for (const QByteArray metodo : {"PATCH", "POST", "DELETE"})
            QTest::newRow(t + "owner, past the deadline, " + metodo)
                << tabela << "dono" << metodo << -3 << 403;
        // Written from the patients page, without a consultation, ten days ago.
        QTest::newRow(t + "reception rewrites an old one")
            << tabela << "Recepção" << QByteArray("PATCH") << -10 << 403;
    }
}

void TestSchemaProntuario::documentos() {
    QFETCH(QString, tabela);
    QFETCH(QString, quem);
    QFETCH(QByteArray, metodo);
    QFETCH(int, dias);
    QFETCH(int, status);
    // dias = -10 is used only by the "reception rewrites an old one" row; -3 and 0 rows get a
    // record on that day.
    const bool semConsulta = dias == -10;
    const QString consulta = semConsulta ? QString() : NovoProntuario(dias);
    // A medicine line stands on a page.
    const QString pagina = tabela == "prontuario_medicamentos" ? ", pagina" : "";
    // The document is set up directly through db, not through the API. nullif turns the empty
    // consulta into a null prontuario_id, and only medicine lines get the page column, with value
    // 1.
    const QString linha =
        db.scalar("insert into " + tabela + " (paciente_id, prontuario_id, titulo" + pagina +
                      ") values ($1, nullif($2, '')::bigint, 'Original'" +
                      (pagina.isEmpty() ? "" : ", 1") + ") returning id",
                  {paciente, consulta});
    // created_at is pushed back ten days so that the document reads as written ten days ago, as
    // the row name says.
    if (semConsulta)
        db.exec("update " + tabela + " set created_at = now() - interval '10 days' where id = $1",
                {linha});
    const QString token = Token(quem);
    StandinHttp::Reply resposta;
    // Only PATCH is used without a consultation, so a POST always has a record id for
    // prontuario_id.
    if (metodo == "POST")
        resposta = Pedido(token, metodo, tabela,
                          QString(R"({"paciente_id":%1,"prontuario_id":%2,"titulo":"Novo"%3})")
                              .arg(paciente, consulta, pagina.isEmpty() ? "" : R"(,"pagina":1)")
                              .toUtf8());
    else
        resposta =
            Pedido(token, metodo, tabela + "?id=eq." + linha,
                   metodo == "PATCH" ? QByteArray(R"({"titulo":"Alterado"})") : QByteArray());
    QCOMPARE(resposta.status, status);
    // After a refusal, this patient's documents from linha on must be just the original: this
    // catches a refused POST that still inserted and a refused PATCH or DELETE that still acted.
    // id >= linha skips the documents that earlier rows left on the same shared patient.
    if (status == 403)
        QCOMPARE(db.scalar("select string_agg(titulo, ',') from " + tabela +
                               " where paciente_id = $1 and id >= $2",
                           {paciente, linha}),
                 "Original");
}

// Reception changes the patient of a 30-day-old appointment; the record must follow it, taking the
// new patient's id and the name sent with the change.
void TestSchemaProntuario::trocaDePacienteLevaOProntuario() {
    const QString id = NovoProntuario(-30);
    const QString agendamento =
        db.scalar("select agendamento_id from prontuario where id = $1", {id});
    const auto resposta = Pedido(
        equipe.value("Recepção").token, "PATCH", "agendamentos?id=eq." + agendamento,
        QString(R"({"paciente_id":%1,"paciente_nome":"Otávio"})").arg(outroPaciente).toUtf8());
    QCOMPARE(resposta.status, 200);
    QCOMPARE(
        db.scalar("select paciente_id || '|' || paciente_nome from prontuario where id = $1", {id}),
        outroPaciente + "|Otávio");
}

// The data, agora and aberto columns and their rows come from CasosDoPrazoDaConsulta().
void TestSchemaProntuario::prazoDaConsulta_data() {
    CasosDoPrazoDaConsulta();
}

// A moment counts as open when it is at or before prazo_da_consulta(date). PostgreSQL returns the
// boolean as text "t" or "f".
void TestSchemaProntuario::prazoDaConsulta() {
    QFETCH(QDate, data);
    QFETCH(QDateTime, agora);
    QFETCH(bool, aberto);
    QCOMPARE(db.scalar("select $2::timestamptz <= public.prazo_da_consulta($1::date)",
                       {data.toString(Qt::ISODate), agora.toString(Qt::ISODate)}),
             aberto ? "t" : "f");
}

VESMA_TEST_MAIN(TestSchemaProntuario)

} // namespace tst_schema_prontuario

#include "tst_schema_prontuario.moc"
