/*
 * Drives inserts, updates, deletes, upserts and a function call through the REST endpoint as an
 * Admin caller, checking the status, the reply body and the database afterwards. initTestCase
 * seeds an account, an agenda, a patient, today's appointment, a surgery, a record, a product and
 * three expiry batches, and stores their ids and a per-run UUID tag in ids; bodies, paths and SQL
 * checks fill their {name} markers from that map through fillIn. The writes_data rows run in order
 * and build on each other: later rows count, patch and delete rows that earlier ones inserted. The
 * other tests reuse the seeded ids but add their own tagged rows.
 */
#include "core/relogio.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace tst_rest_writes {

// Writes through /rest/v1 over HTTP: POST of an object, an array or [], with and without
// Prefer return=representation, representations shaped by select=, upsert with on_conflict,
// PATCH and DELETE with filters, the JSON value forms the client sends, and the function call.
class TestRestWrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Must run before any test, since every body and check refers to ids it stores.
    void initTestCase();
    void writes_data();
    void writes();
    void bodyWithoutContentTypeIsJson();
    void userAdministrationByAnAdmin();
    void upsertTwiceKeepsUnsentMembers();
    void valueForms_data();
    void valueForms();
    void functionCall_data();
    void functionCall();

private:
    // Counts the rows of table that satisfy where, after filling markers from ids, and returns the
    // count as text, e.g. "1".
    QString count(const QString& table, const QString& where);

    PgSession db;
    // Holds the keys me, tag, conta, agenda, paciente, agendamento, cirurgia, prontuario and
    // produto, all set in initTestCase.
    QHash<QString, QString> ids;
    std::unique_ptr<RestCaller> caller;
};

QString TestRestWrites::count(const QString& table, const QString& where) {
    return db.scalar(fillIn("select count(*) from " + table + " where " + where, ids));
}

void TestRestWrites::initTestCase() {
    // The Admin role is what the user-administration and table writes below run under.
    caller = std::make_unique<RestCaller>(QStringList{"Admin"});
    QVERIFY(!caller->token().isEmpty());
    // The caller's own user id, set as the record's author below.
    ids["me"] = caller->id();
    ids["tag"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString tag = ids["tag"];
    ids["conta"] = Rows::ContaRecebimento(db).descricao("Conta " + tag).insert();
    ids["agenda"] = Rows::Agenda(db).nome(tag).insert();
    ids["paciente"] =
        Rows::Paciente(db).nome("Paciente").dataNascimento("1975-03-04").obs(tag).insert();
    // Today's, so that its record (the caller's) takes prescriptions.
    ids["agendamento"] = Rows::Agendamento(db, ids["agenda"])
                             .pacienteId(ids["paciente"])
                             .pacienteNome("Paciente")
                             .date(relogio::Agora().date().toString(Qt::ISODate))
                             .insert();
    // The valueForms rows need only this surgery's id, to hang cirurgia_pagamento rows on; its
    // patient name carries the tag.
    ids["cirurgia"] = Rows::Cirurgia(db).horario("2024-05-10 08:00-03").pacienteNome(tag).insert();
    // The record belongs to today's appointment and to the caller; the prescription insert in
    // writes_data points at it.
    ids["prontuario"] = Rows::Prontuario(db, ids["agendamento"])
                            .pacienteId(ids["paciente"])
                            .userId(ids["me"])
                            .insert();
    // The tagged description lets functionCall pick this product's batches out of the function's
    // reply.
    ids["produto"] = Rows::Produto(db).descricao("Gaze " + tag).avisoVencimento(30).insert();
    // Batches by expiry, counted from the database's own today.
    const QDate hoje = QDate::fromString(db.scalar("select current_date::text"), Qt::ISODate);
    // hoje comes from the database's current_date rather than the local clock, so the offsets
    // count from the database's own day. Each call inserts one batch with the given stock and an
    // expiry that many days from hoje.
    const auto lote = [&](const char* nome, int estoque, int dias) {
        Rows::ProdutoEstoque(db, ids["produto"])
            .lote(nome)
            .estoque(estoque)
            .dataValidade(hoje.addDays(dias).toString(Qt::ISODate))
            .insert();
    };
    // Expired yesterday: the only batch in the expired list, and the expected lists show it under
    // about-to-expire as well. L-soon, 10 days out, is also listed there; L-later, 400 days out,
    // appears in neither.
    lote("L-old", 3, -1);
    lote("L-soon", 2, 10);
    lote("L-later", 2, 400);
}

// Each row is one request; check is an SQL condition on the database afterwards.
void TestRestWrites::writes_data() {
    // Column order must match the << order in each newRow.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("prefer");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reply"); // expected JSON, or empty for an empty body
    QTest::addColumn<QString>("check"); // SQL answering "t"

    const QString extras = "agendas_horarios_extras";
    // The spaces around the colons and the explicit null are part of the test; the representation
    // must echo data_nascimento as null.
    QTest::newRow("POST object, representation")
        << QByteArray("POST") << "pacientes" << QByteArray("return=representation")
        << R"({"nome" : "Novo {tag}","obs" : "{tag}","data_nascimento" : null})" << 201
        << R"([{"nome":"Novo {tag}","obs":"{tag}","data_nascimento":null}])"
        << "select count(*) = 1 from pacientes where nome = 'Novo {tag}'";
    // Without Prefer the reply body must be empty, which the empty reply column asks for.
    QTest::newRow("POST object, no Prefer")
        << QByteArray("POST") << "pacientes" << QByteArray()
        << R"({"nome":"Calado {tag}","obs":"{tag}"})" << 201 << ""
        << "select count(*) = 1 from pacientes where nome = 'Calado {tag}'";
    // The second object lists its members in another order and sends 07:00, which comes back as
    // 07:00:00; the reply keeps input order and holds only the select= columns.
    QTest::newRow("POST array, representation in input order")
        << QByteArray("POST") << extras + "?select=data,horario"
        << QByteArray("return=representation")
        << R"([{"data":"2024-05-10","horario":"18:30:00","agenda_id":{agenda}},
               {"agenda_id":{agenda},"data":"2024-05-09","horario":"07:00"}])"
        << 201
        << R"([{"data":"2024-05-10","horario":"18:30:00"},{"data":"2024-05-09","horario":"07:00:00"}])"
        << "select count(*) = 2 from agendas_horarios_extras where agenda_id = {agenda}";
    // These two Fechado appointments, at 10:00 and 10:30, are the rows the first PATCH and DELETE
    // rows below act on.
    QTest::newRow("POST array, no Prefer")
        << QByteArray("POST") << "agendamentos" << QByteArray()
        << R"([{"date":"2024-05-10","horario":"10:00:00","agenda_id":{agenda},"paciente_nome":"Fechado","situacao_atendimento":"Fechado"},
               {"date":"2024-05-10","horario":"10:30:00","agenda_id":{agenda},"paciente_nome":"Fechado","situacao_atendimento":"Fechado"}])"
        << 201 << ""
        << "select count(*) = 2 from agendamentos where agenda_id = {agenda} and "
           "situacao_atendimento = 'Fechado'";
    // The count stays at the two extras the array row added, so [] wrote nothing; this rests on
    // that earlier row.
    QTest::newRow("POST [] inserts nothing")
        << QByteArray("POST") << "agendas_horarios_extras" << QByteArray() << "[]" << 201 << ""
        << "select count(*) = 2 from agendas_horarios_extras where agenda_id = {agenda}";
    QTest::newRow("POST [], representation")
        << QByteArray("POST") << "agendas_horarios_extras" << QByteArray("return=representation")
        << "[]" << 201 << "[]"
        << "select count(*) = 2 from agendas_horarios_extras where agenda_id = {agenda}";
    // The embed goes through the record to its patient, so data_nascimento is the 1975-03-04
    // seeded in initTestCase.
    QTest::newRow("POST with select= and an embed in the representation")
        << QByteArray("POST")
        << "prontuario_medicamentos?select=titulo,prontuario(id,pacientes(data_nascimento))"
        << QByteArray("return=representation")
        << R"({"prontuario_id":{prontuario},"paciente_id":{paciente},"titulo":"Receita {tag}","pagina":2})"
        << 201
        << R"([{"titulo":"Receita {tag}","prontuario":{"id":{prontuario},"pacientes":{"data_nascimento":"1975-03-04"}}}])"
        << "select count(*) = 1 from prontuario_medicamentos where titulo = 'Receita {tag}'";
    // All three filters must hold; both Fechado rows inserted above start at or after 10:00, so
    // both get Feriado.
    QTest::newRow("PATCH by several filters, many rows, no Prefer")
        << QByteArray("PATCH")
        << "agendamentos?agenda_id=eq.{agenda}&situacao_atendimento=eq.Fechado&horario=gte.10:00"
        << QByteArray() << R"({"mais_informacoes" : "Feriado"})" << 204 << ""
        << "select count(*) = 2 from agendamentos where agenda_id = {agenda} and mais_informacoes "
           "= 'Feriado'";
    // The reply is 200, not 201, and holds only the select= members, with the agenda embedded by
    // its profissional_nome, which is the tag.
    QTest::newRow("PATCH by id, representation shaped by select=")
        << QByteArray("PATCH")
        << "agendamentos?id=eq.{agendamento}&select=id,situacao_atendimento,agendas(profissional_"
           "nome)"
        << QByteArray("return=representation") << R"({"situacao_atendimento":"Liberado"})" << 200
        << R"([{"id":{agendamento},"situacao_atendimento":"Liberado","agendas":{"profissional_nome":"{tag}"}}])"
        << "select situacao_atendimento = 'Liberado' from agendamentos where id = {agendamento}";
    // id -1 matches no row: with a representation the reply is 200 and [], without one it is 204
    // and empty.
    QTest::newRow("PATCH matching nothing, representation")
        << QByteArray("PATCH") << "agendamentos?id=eq.-1" << QByteArray("return=representation")
        << R"({"situacao_atendimento":"X"})" << 200 << "[]"
        << "select not exists (select from agendamentos where situacao_atendimento = 'X')";
    QTest::newRow("PATCH matching nothing, no Prefer")
        << QByteArray("PATCH") << "agendamentos?id=eq.-1" << QByteArray()
        << R"({"situacao_atendimento":"X"})" << 204 << ""
        << "select not exists (select from agendamentos where situacao_atendimento = 'X')";
    // Removes the two rows the PATCH marked Feriado.
    QTest::newRow("DELETE by another column, no Prefer")
        << QByteArray("DELETE") << "agendamentos?agenda_id=eq.{agenda}&mais_informacoes=eq.Feriado"
        << QByteArray() << "" << 204 << ""
        << "select count(*) = 0 from agendamentos where agenda_id = {agenda} and mais_informacoes "
           "= 'Feriado'";
    // Deletes the 2024-05-09 slot the array row added and returns its horario; one extra slot of
    // the agenda remains.
    QTest::newRow("DELETE, representation of the deleted rows")
        << QByteArray("DELETE")
        << extras + "?agenda_id=eq.{agenda}&data=eq.2024-05-09&select=horario"
        << QByteArray("return=representation") << "" << 200 << R"([{"horario":"07:00:00"}])"
        << "select count(*) = 1 from agendas_horarios_extras where agenda_id = {agenda}";
    // select true leaves only the status and body to be checked.
    QTest::newRow("DELETE matching nothing, representation")
        << QByteArray("DELETE") << "cirurgia_taxas?id=eq.0" << QByteArray("return=representation")
        << "" << 200 << "[]"
        << "select true";
    QTest::newRow("DELETE matching nothing, no Prefer")
        << QByteArray("DELETE") << "cirurgia_taxas?id=eq.0" << QByteArray() << "" << 204 << ""
        << "select true";
}

void TestRestWrites::writes() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, prefer);
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, reply);
    QFETCH(QString, check);
    StandinHttp::Headers headers;
    // A Prefer header is sent only when the row names one.
    if (!prefer.isEmpty())
        headers.append({"Prefer", prefer});
    const auto answer = caller->call(method, fillIn(path, ids), fillIn(body, ids), headers);
    QVERIFY2(answer.status == status, qPrintable(describe(answer)));
    // An empty reply text means the body must be empty, not [].
    if (reply.isEmpty()) {
        QVERIFY2(answer.body.isEmpty(), qPrintable(describe(answer)));
    } else {
        const QString difference =
            jsonDifference(jsonOf(fillIn(reply, ids).toUtf8()), jsonOf(answer.body));
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(answer)));
    }
    // check is an SQL expression whose single result must be t, PostgreSQL's text for true.
    QCOMPARE(db.scalar(fillIn(check, ids)), QString("t"));
}

// The client sends its bodies without a Content-Type.
void TestRestWrites::bodyWithoutContentTypeIsJson() {
    // raw posts the bytes as given; the 201 and the row count show that the body was read as JSON
    // anyway.
    const auto reply =
        caller->raw("POST", "pacientes",
                    fillIn(R"({"nome" : "Sem tipo {tag}","obs" : "{tag}"})", ids).toUtf8());
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    QCOMPARE(count("pacientes", "nome = 'Sem tipo {tag}'"), QString("1"));
}

// The user screen's requests, as an Admin makes them.
void TestRestWrites::userAdministrationByAnAdmin() {
    // A second caller with an empty role list; only its user id is used, as the user the admin
    // edits.
    const QString user = RestCaller({}).id();
    auto reply =
        caller->call("POST", "user_roles", R"({"user_id":")" + user + R"(","role":"Médico"})");
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    // The new user should hold just the role posted above.
    reply = caller->call("GET", "user_roles?select=*&user_id=eq." + user + "&order=role.asc");
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    const QJsonArray roles = jsonOf(reply.body).toArray();
    QCOMPARE(roles.size(), 1);
    QCOMPARE(roles.first().toObject().value("role").toString(), QString("Médico"));
    // ativo is sent as the string "false" and must be stored as a boolean, read back as false
    // through the concatenation.
    reply =
        caller->call("PATCH", "users?id=eq." + user, R"({"username":"Renomeado","ativo":"false"})");
    QVERIFY2(reply.status == 204 && reply.body.isEmpty(), qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select username || '/' || ativo from users where id = $1", {user}),
             QString("Renomeado/false"));
    // The role row's id comes from the GET reply, read as a JSON integer.
    reply = caller->call("DELETE",
                         "user_roles?id=eq." +
                             QString::number(roles.first().toObject().value("id").toInteger()));
    QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
    QCOMPARE(db.scalar("select count(*) from user_roles where user_id = $1", {user}), QString("0"));
}

// A statement imported twice is stored once; the second import refreshes what it sends and
// leaves the classification made in between alone.
void TestRestWrites::upsertTwiceKeepsUnsentMembers() {
    // on_conflict names the columns a duplicate is judged on; saldo, obs and local_da_despesa are
    // not among them.
    const QString path = "extrato?on_conflict=conta_id,banco,agencia,numero,descricao_chave,fitid,"
                         "documento,data,valor,ocorrencia";
    const StandinHttp::Headers merge{{"Prefer", "resolution=merge-duplicates"}};
    const QString line = R"({"banco": "{tag}","agencia": "1234","numero": "5","data": "2024-05-10",
        "descricao": "PIX","documento": "D1","valor": -50.00,"saldo": %1,"fitid": "F1",
        "conta_id": {conta}})";
    // arg fills saldo first, then replace turns the second line's fitid into F2: two distinct
    // lines, F1 with saldo 0 and F2 with saldo 1.
    const QString body = "[" + line.arg("0") + "," + line.arg("1").replace("F1", "F2") + "]";
    auto reply = caller->call("POST", path, fillIn(body, ids), merge);
    // Without return=representation the 201 reply is empty.
    QVERIFY2(reply.status == 201 && reply.body.isEmpty(), qPrintable(describe(reply)));
    // Simulates a classification made between imports, in columns the imported lines never send.
    db.exec(fillIn("update extrato set obs = 'classificado', local_da_despesa = 'Luz' "
                   "where banco = '{tag}'",
                   ids));

    // F1 again with saldo 99; its conflict columns match the stored F1 line.
    const QString again = "[" + line.arg("99") + "]";
    reply = caller->call("POST", path, fillIn(again, ids), merge);
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    // Still two rows: the repeat merged into F1 instead of adding a third.
    QCOMPARE(count("extrato", "banco = '{tag}'"), QString("2"));
    // saldo now reads 99.00, while obs and local_da_despesa survive because the body does not send
    // them.
    QCOMPARE(db.scalar(fillIn("select saldo || '/' || obs || '/' || local_da_despesa from extrato "
                              "where banco = '{tag}' and fitid = 'F1'",
                              ids)),
             QString("99.00/classificado/Luz"));

    // Without the merge preference the same line is a conflict.
    reply = caller->call("POST", path, fillIn(again, ids));
    QVERIFY2(reply.status == 409, qPrintable(describe(reply)));
}

// Each JSON form goes into one column; the representation shows what was stored.
void TestRestWrites::valueForms_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored"); // JSON

    // %1 takes one member; the appointment and surgery ids tie the inserted rows to seeded
    // parents.
    const QString autorizacao = R"({"agendamento_id":{agendamento},%1})";
    const QString pagamento = R"({"cirurgia_id":{cirurgia},%1})";
    // A JSON string "true" must be accepted for a boolean column.
    QTest::newRow("quoted true into boolean")
        << "agendamentos_autorizacoes" << autorizacao.arg(R"("faturar_guia":"true")")
        << "faturar_guia"
        << "true";
    QTest::newRow("quoted false into boolean")
        << "agendamentos_autorizacoes" << autorizacao.arg(R"("faturar_guia":"false")")
        << "faturar_guia"
        << "false";
    QTest::newRow("1 into boolean")
        << "cirurgia_pagamento" << pagamento.arg(R"("pagamento_confirmado":1)")
        << "pagamento_confirmado"
        << "true";
    QTest::newRow("0 into boolean")
        << "cirurgia_pagamento" << pagamento.arg(R"("pagamento_confirmado":0)")
        << "pagamento_confirmado"
        << "false";
    // The id is sent as a quoted string, and the expected value is the bare number.
    QTest::newRow("quoted integer into bigint") << "cirurgia_pagamento"
                                                << R"({"cirurgia_id":"{cirurgia}"})"
                                                << "cirurgia_id"
                                                << "{cirurgia}";
    QTest::newRow("quoted number into numeric") << "produtos"
                                                << R"({"descricao":"P {tag}","conteudo":"12.50"})"
                                                << "conteudo"
                                                << "12.50";
    QTest::newRow("two decimals into numeric")
        << "cirurgia_pagamento" << pagamento.arg(R"("valor":1234.56)") << "valor"
        << "1234.56";
    // 1.5e8 is 150000000, stored and returned without an exponent.
    QTest::newRow("exponent into numeric")
        << "cirurgia_pagamento" << pagamento.arg(R"("valor":1.5e8)") << "valor"
        << "150000000";
    // The short -3 offset is read as -03:00, and the reply gives the timestamp in ISO form with a
    // T.
    QTest::newRow("date-time with an hour offset into timestamptz")
        << "cirurgias"
        << R"({"horario":"2024-05-10 14:30-3"})"
        << "horario"
        << R"("2024-05-10T14:30:00-03:00")";
    QTest::newRow("ISO date-time with an hour offset into timestamptz")
        << "agendamentos"
        << R"({"agenda_id":{agenda},"deleted_at":"2024-05-10T14:30:00-3"})"
        << "deleted_at"
        << R"("2024-05-10T14:30:00-03:00")";
    // A date-time sent into a date column keeps only its date part.
    QTest::newRow("date-time with an offset into date")
        << "cirurgia_pagamento" << pagamento.arg(R"("data_pagamento":"2024-05-10 14:30-3")")
        << "data_pagamento"
        << R"("2024-05-10")";
    QTest::newRow("hh:mm into time") << "agendamentos"
                                     << R"({"agenda_id":{agenda},"horario":"08:15"})"
                                     << "horario"
                                     << R"("08:15:00")";
    // paciente_id null leaves the appointment without a patient; agendamento_tipo null is sent
    // alongside.
    QTest::newRow("null for an absent id")
        << "agendamentos"
        << R"({"agenda_id":{agenda},"paciente_id":null,"agendamento_tipo":null})"
        << "paciente_id"
        << "null";
    // tiss_atendimento_rn is not sent, so the column default applies and reads back false.
    QTest::newRow("omitted member takes the default") << "agendamentos"
                                                      << R"({"agenda_id":{agenda}})"
                                                      << "tiss_atendimento_rn"
                                                      << "false";
    QTest::newRow("empty string stays empty") << "agendamentos"
                                              << R"({"agenda_id":{agenda},"tiss_cns":""})"
                                              << "tiss_cns"
                                              << R"("")";
    // Quotes, apostrophes, semicolons and -- must come back exactly as they were sent.
    QTest::newRow("text with quotes, apostrophes and semicolons is stored as sent")
        << "agendamentos"
        << R"({"agenda_id":{agenda},"mais_informacoes":"O'Neil; \"x\" ');--"})"
        << "mais_informacoes"
        << R"("O'Neil; \"x\" ');--")";
}

void TestRestWrites::valueForms() {
    QFETCH(QString, table);
    QFETCH(QString, body);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    // select= narrows the representation to the one column under test.
    const auto reply = caller->call("POST", table + "?select=" + column, fillIn(body, ids),
                                    {{"Prefer", "return=representation"}});
    QVERIFY2(reply.status == 201, qPrintable(describe(reply)));
    // For column valor and stored 150000000 this builds [{"valor":150000000}]; stored is pasted in
    // as raw JSON, so strings carry their own quotes.
    const QString expected = "[{\"" + column + "\":" + fillIn(stored, ids) + "}]";
    const QString difference = jsonDifference(jsonOf(expected.toUtf8()), jsonOf(reply.body));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));
}

void TestRestWrites::functionCall_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("lotes"); // this run's batches in the reply, in order

    // The rows are filtered to this run's product: the server caps a reply at a few rows and the
    // database holds every other run's expired batches too.
    const QString mine = "descricao=eq.Gaze%20{tag}";

    // The expired option lists only L-old among this run's batches.
    QTest::newRow("expired") << QByteArray("GET")
                             << "rpc/produtos_vencidos?option_param=vencido&" + mine << ""
                             << QStringList{"L-old"};
    // About to expire lists L-old, then L-soon; L-later lies beyond the product's 30-day warning.
    QTest::newRow("about to expire")
        << QByteArray("GET") << "rpc/produtos_vencidos?option_param=a_vencer&" + mine << ""
        << QStringList{"L-old", "L-soon"};
    // An unknown option still answers 200, with none of this run's batches.
    QTest::newRow("unknown option")
        << QByteArray("GET") << "rpc/produtos_vencidos?option_param=outro&" + mine << ""
        << QStringList{};
    // POST passes the argument in the JSON body instead of the query string, while the descricao
    // filter stays in the query.
    QTest::newRow("argument in a body") << QByteArray("POST") << "rpc/produtos_vencidos?" + mine
                                        << R"({"option_param":"vencido"})" << QStringList{"L-old"};
}

void TestRestWrites::functionCall() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(QStringList, lotes);
    // body is empty for the GET rows.
    const auto reply = caller->call(method, fillIn(path, ids), body);
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    QStringList found;
    for (const QJsonValue row : jsonOf(reply.body).toArray()) {
        const QJsonObject o = row.toObject();
        // Rows of other products are skipped by comparing descricao with this run's tagged name.
        if (o.value("descricao").toString() == fillIn("Gaze {tag}", ids)) {
            found << o.value("lote").toString();
            // Each kept row must also carry the expiry and warning dates.
            QVERIFY(o.contains("data_validade") && o.contains("data_aviso"));
        }
    }
    // QStringList comparison is order-sensitive, so the function's row order is part of the check.
    QCOMPARE(found, lotes);
}

VESMA_TEST_GUILESS_MAIN(TestRestWrites)

} // namespace tst_rest_writes

#include "tst_rest_writes.moc"
