/*
 * Sends refused or hostile requests to /rest/v1 and checks each answer's HTTP status and error
 * code. For most of them it also checks that a text read straight from the database is unchanged
 * and that a plain GET still succeeds. initTestCase seeds one row per touched table, marked by a
 * fresh UUID tag, and keeps their ids in ids, which fillIn substitutes for {name} placeholders in
 * paths, bodies and SQL. Each data-driven slot pairs a _data table with a body run once per row.
 * refusals and rowSecurity call through RestCaller, credentials builds raw headers through
 * StandinHttp, and unnamedParameter plans an rpc call against an in-memory catalogue with no HTTP
 * at all.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include "postgrest/planerror.h"
#include "postgrest/plans.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace tst_rest_errors {

// What /rest/v1 answers to bad input, conflicts and callers without rights: the status and the
// error object (code, message, details, hint) the hosted back end gives. After each refused
// request nothing has changed and the server still answers.
class TestRestErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt runs initTestCase before the other slots, and all of them depend on the admin caller and
    // on the ids it fills.
    void initTestCase();
    void refusals_data();
    void refusals();
    void bodyOverTheSizeLimit();
    void unnamedParameter_data();
    void unnamedParameter();
    void credentials_data();
    void credentials();
    void rowSecurity_data();
    void rowSecurity();

private:
    // snapshot is read before and after a request so the two texts can be compared;
    // expectStillServing runs after the comparison.
    QString snapshot();
    void expectStillServing();

    // Direct database session, used to seed rows and to read or change state without going through
    // the REST layer.
    PgSession db;
    // Placeholder name to value map for fillIn: tag, the seeded row ids and medico, plus none and
    // reception once rowSecurity has run.
    QHash<QString, QString> ids;
    // Admin caller that sends every refusals request and the expectStillServing probe; it is
    // created in initTestCase, so it is null before that.
    std::unique_ptr<RestCaller> admin;
};

void TestRestErrors::initTestCase() {
    admin = std::make_unique<RestCaller>(QStringList{"Admin"});
    // With an empty token, later requests would be refused for their credentials rather than for
    // the input each row tests.
    QVERIFY(!admin->token().isEmpty());
    // A fresh UUID per run keeps these rows apart from other rows in the same tables, and snapshot
    // filters on it.
    ids["tag"] = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString tag = ids["tag"];
    ids["agenda"] = Rows::Agenda(db).nome(tag).insert();
    ids["paciente"] = Rows::Paciente(db).nome("Canário").obs(tag).insert();
    // The agendamento references both the agenda and the paciente, so those two must be inserted
    // first; it is also what the refused DELETE of that agenda runs into.
    ids["agendamento"] = Rows::Agendamento(db, ids["agenda"]).pacienteId(ids["paciente"]).insert();
    ids["cirurgia"] = Rows::Cirurgia(db).horario("2024-05-10 08:00-03").pacienteNome(tag).insert();
    // This payment references the cirurgia, which is why the row deleting that cirurgia expects
    // 409 with 23503; snapshot counts these payments.
    Rows::CirurgiaPagamento(db, ids["cirurgia"]).valor("10").insert();
    // The account row's id is used only to attach the statement line; ids["linha"] is the extrato
    // line that the zero-byte DELETE row targets.
    ids["linha"] = Rows::Extrato(db, Rows::ContaRecebimento(db).descricao("Conta " + tag).insert())
                       .banco(tag)
                       .data("2024-05-10")
                       .descricao("Linha")
                       .valor("1")
                       .insert();
    // Only the id of this Médico user is kept. Because it already holds the Médico role, the
    // "unique" row that grants the same role again expects 409 with 23505.
    ids["medico"] = RestCaller({"Médico"}).id();
}

// The rows of this run and the tables of the database, as one text: a refused request must
// leave it as it was.
QString TestRestErrors::snapshot() {
    // concat_ws joins seven fields with '|'. Counts and string_agg with order by id make the text
    // deterministic. coalesce is needed because nome || null is null and string_agg would drop
    // that patient. The pg_tables count catches a table created or dropped in the public schema.
    return db.scalar(
        fillIn("select concat_ws('|', "
               "(select string_agg(nome || coalesce(data_nascimento::text, ''), ',' order by id) "
               "   from pacientes where obs = '{tag}'), "
               "(select count(*) from agendamentos where agenda_id = {agenda}), "
               "(select count(*) from agendas where profissional_nome = '{tag}'), "
               "(select count(*) from cirurgia_pagamento where cirurgia_id = {cirurgia}), "
               "(select string_agg(descricao || valor, ',' order by id) from extrato where banco = "
               "'{tag}'), "
               "(select count(*) from user_roles where user_id = '{medico}'), "
               "(select count(*) from pg_tables where schemaname = 'public'))",
               ids));
}

void TestRestErrors::expectStillServing() {
    // The seeded agenda must come back exactly once with 200. That shows the server still answers
    // admin and that the agenda row was not deleted.
    const auto reply = admin->call("GET", fillIn("agendas?select=id&id=eq.{agenda}", ids));
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    QCOMPARE(jsonOf(reply.body).toArray().size(), 1);
}

void TestRestErrors::refusals_data() {
    // method and path go through admin after fillIn. An empty code means the request must succeed
    // with an empty JSON array.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    const QByteArray get = "GET";
    const QByteArray post = "POST";
    const QByteArray patch = "PATCH";
    const QByteArray del = "DELETE";
    // Unknown names
    QTest::newRow("unknown table") << get << QByteArray("nada") << "" << 404 << "PGRST205";
    QTest::newRow("unknown table, POST") << post << QByteArray("nada") << "{}" << 404 << "PGRST205";
    // Schema-qualified and quoted (%22) names are looked up as given, so they reach neither
    // another schema nor the plain pacientes table.
    QTest::newRow("schema-qualified table")
        << get << QByteArray("pg_catalog.pg_authid") << "" << 404 << "PGRST205";
    QTest::newRow("quoted table name")
        << get << QByteArray("%22pacientes%22") << "" << 404 << "PGRST205";
    // Unknown columns in the query string come back as 400 with 42703; an unknown member of a body
    // gives PGRST204 instead.
    QTest::newRow("unknown column in a filter")
        << get << QByteArray("pacientes?senha=eq.1") << "" << 400 << "42703";
    QTest::newRow("unknown column in select")
        << get << QByteArray("pacientes?select=id,senha") << "" << 400 << "42703";
    QTest::newRow("unknown column in order")
        << get << QByteArray("pacientes?order=senha.asc") << "" << 400 << "42703";
    QTest::newRow("unknown column in a tree")
        << get << QByteArray("pacientes?or=(senha.eq.1,id.eq.1)") << "" << 400 << "42703";
    QTest::newRow("unknown body member")
        << post << QByteArray("pacientes") << R"({"nome":"x","senha":"y"})" << 400 << "PGRST204";
    // on_conflict is read here only because refusals adds the merge-duplicates Prefer header to
    // every path that contains it.
    QTest::newRow("unknown on_conflict column")
        << post << QByteArray("extrato?on_conflict=banco,senha") << R"([{"banco":"x"}])" << 400
        << "42703";
    // Unknown functions answer 404 with PGRST202, like unknown tables but with their own code.
    QTest::newRow("unknown function")
        << get << QByteArray("rpc/apagar_tudo") << "" << 404 << "PGRST202";
    // An extension's functions live outside the exposed schema, and an empty key names nothing.
    QTest::newRow("an extension's function by an empty key")
        << post << QByteArray("rpc/gen_random_bytes") << R"({"":100000})" << 404 << "PGRST202";
    // Keys named after types do not select a function outside the exposed schema either.
    QTest::newRow("an extension's function by its parameter's type")
        << post << QByteArray("rpc/digest") << R"({"text":"x","type":"sha256"})" << 404
        << "PGRST202";
    // Malformed filters and trees
    QTest::newRow("unknown operator")
        << get << QByteArray("pacientes?id=xx.1") << "" << 400 << "PGRST100";
    QTest::newRow("operator without value separator")
        << get << QByteArray("pacientes?id=eq") << "" << 400 << "PGRST100";
    QTest::newRow("bare in.") << get << QByteArray("agendas?id=in.") << "" << 400 << "PGRST100";
    QTest::newRow("unclosed in list")
        << get << QByteArray("agendas?id=in.(1,2") << "" << 400 << "PGRST100";
    QTest::newRow("is with another word")
        << get << QByteArray("agendas?ativo=is.sim") << "" << 400 << "PGRST100";
    QTest::newRow("unclosed tree")
        << get << QByteArray("agendas?or=(id.eq.1,ativo.is.true") << "" << 400 << "PGRST100";
    QTest::newRow("text after a tree")
        << get << QByteArray("agendas?and=(id.eq.1))") << "" << 400 << "PGRST100";
    QTest::newRow("empty tree") << get << QByteArray("agendas?or=()") << "" << 400 << "PGRST100";
    QTest::newRow("tree without parentheses")
        << get << QByteArray("agendas?or=id.eq.1") << "" << 400 << "PGRST100";
    QTest::newRow("tree item without operator")
        << get << QByteArray("agendas?and=(id,ativo.is.true)") << "" << 400 << "PGRST100";
    QTest::newRow("unclosed ilike array")
        << get << QByteArray("pacientes?nome=ilike(any).%7B*a*") << "" << 400 << "PGRST100";
    // The range operators reach the database, which has none of them for a date; a quantifier
    // only where the operator takes one, and then over an array.
    for (const char* op : {"sl", "sr", "nxl", "nxr", "adj"}) {
        QTest::addRow("%s on a date column", op)
            << get << "extrato?data=" + QByteArray(op) + ".%5B2024-01-01,2024-02-01%29"
            << "" << 404 << "42883";
    }
    // A quantifier is refused on neq, an unknown quantifier such as some is refused, and any with
    // a value that is not a {…} array is refused.
    QTest::newRow("neq with a quantifier")
        << get << QByteArray("extrato?valor=neq(any).%7B0%7D") << "" << 400 << "PGRST100";
    QTest::newRow("unknown quantifier")
        << get << QByteArray("extrato?valor=eq(some).%7B0%7D") << "" << 400 << "PGRST100";
    QTest::newRow("quantified value not an array")
        << get << QByteArray("extrato?fitid=eq(any).a") << "" << 400 << "PGRST100";
    // columns= naming an unknown column is refused with PGRST204, the same code as an unknown body
    // member.
    QTest::newRow("columns= naming an unknown column")
        << post << QByteArray("extrato?columns=banco,senha") << R"([{"banco":"x"}])" << 400
        << "PGRST204";
    QTest::newRow("bad order direction")
        << get << QByteArray("agendas?order=ordem.sideways") << "" << 400 << "PGRST100";
    QTest::newRow("limit not a number")
        << get << QByteArray("agendas?limit=dez") << "" << 400 << "PGRST100";
    // The parser lets this through, and the database raises 42601, which still maps to 400.
    QTest::newRow("fts syntax error")
        << get << QByteArray("pacientes?search_data=fts(english).ana%20maria") << "" << 400
        << "42601";
    // Bodies
    QTest::newRow("body not JSON")
        << post << QByteArray("pacientes") << "nome=x" << 400 << "PGRST102";
    QTest::newRow("body cut short")
        << post << QByteArray("pacientes") << R"({"nome":"x")" << 400 << "PGRST102";
    // An empty body is refused as malformed.
    QTest::newRow("empty body") << post << QByteArray("pacientes") << "" << 400 << "PGRST102";
    QTest::newRow("array of scalars")
        << post << QByteArray("pacientes") << "[1,2]" << 400 << "PGRST102";
    // Every row of a bulk body must carry the same members; a difference in the third row is
    // refused just as one in the second is.
    QTest::newRow("rows with different members")
        << post << QByteArray("pacientes") << R"([{"nome":"a"},{"cpf":"b"}])" << 400 << "PGRST102";
    QTest::newRow("a later row with a member more")
        << post << QByteArray("pacientes")
        << R"([{"nome":"a"},{"nome":"b"},{"nome":"c","cpf":"d"}])" << 400 << "PGRST102";
    // When a later row both differs and names an unknown column, PGRST204 is what comes back.
    QTest::newRow("a later row naming no column")
        << post << QByteArray("pacientes") << R"([{"nome":"a"},{"senha":"b"}])" << 400
        << "PGRST204";
    // fillIn also fills {tag} inside the body. The first row is valid and the second carries a bad
    // date, and because snapshot lists the tag's patients, it proves that "Bom" was not stored
    // either.
    QTest::newRow("bulk insert with one bad row stores none")
        << post << QByteArray("pacientes")
        << R"([{"nome":"Bom","obs":"{tag}","data_nascimento":null},
               {"nome":"Mau","obs":"{tag}","data_nascimento":"x"}])"
        << 400 << "22007";
    // PATCH takes a single object, and an array is refused even with one element.
    QTest::newRow("PATCH with an array") << patch << QByteArray("pacientes?id=eq.{paciente}")
                                         << R"([{"nome":"x"}])" << 400 << "PGRST102";
    // 100000 nested brackets are refused as PGRST102, both as a whole body and inside a function
    // argument.
    QTest::newRow("nesting too deep for any row")
        << post << QByteArray("pacientes") << QString(100000, '[') + QString(100000, ']') << 400
        << "PGRST102";
    QTest::newRow("function argument nesting too deep")
        << post << QByteArray("rpc/produtos_vencidos")
        << R"({"option_param":)" + QString(100000, '[') + QString(100000, ']') + "}" << 400
        << "PGRST102";
    // Wrong value types
    QTest::newRow("text for a number in a filter")
        << get << QByteArray("pacientes?id=eq.abc") << "" << 400 << "22P02";
    QTest::newRow("text for a date in a filter")
        << get << QByteArray("pacientes?data_nascimento=gte.ontem") << "" << 400 << "22007";
    QTest::newRow("text for a date in a body") << patch << QByteArray("pacientes?id=eq.{paciente}")
                                               << R"({"data_nascimento":"x"})" << 400 << "22007";
    QTest::newRow("fraction into an integer")
        << post << QByteArray("agendamentos_autorizacoes")
        << R"({"agendamento_id":{agendamento},"quantidade":2.50})" << 400 << "22P02";
    QTest::newRow("word for a boolean")
        << post << QByteArray("agendas") << R"({"profissional_nome":"{tag}","ativo":"sim"})" << 400
        << "22P02";
    // Constraints
    QTest::newRow("not null") << post << QByteArray("agendamentos") << R"({"paciente_id":null})"
                              << 400 << "23502";
    QTest::newRow("check") << post << QByteArray("user_roles")
                           << R"({"user_id":"{medico}","role":"Rei"})" << 400 << "23514";
    QTest::newRow("unique") << post << QByteArray("user_roles")
                            << R"({"user_id":"{medico}","role":"Médico"})" << 409 << "23505";
    QTest::newRow("foreign key on insert")
        << post << QByteArray("agendamentos") << R"({"agenda_id":-5})" << 409 << "23503";
    QTest::newRow("foreign key restricts a delete")
        << del << QByteArray("cirurgias?id=eq.{cirurgia}") << "" << 409 << "23503";
    // Even when the DELETE asks for rows back through select=, the constraint still ends it with
    // 409.
    QTest::newRow("foreign key restricts a delete, representation")
        << del << QByteArray("agendas?id=eq.{agenda}&select=id") << "" << 409 << "23503";
    // Writing a generated column is refused with 428C9.
    QTest::newRow("generated column") << patch << QByteArray("pacientes?id=eq.{paciente}")
                                      << R"({"search_data":"x"})" << 400 << "428C9";
    // Injection attempts: names are checked against the catalogue, values are bound.
    QTest::newRow("statement after a value")
        << get << QByteArray("pacientes?id=eq.1;drop%20table%20x") << "" << 400 << "22P02";
    QTest::newRow("statement after a value, DELETE")
        << del << QByteArray("pacientes?id=eq.1;delete%20from%20pacientes") << "" << 400 << "22P02";
    // %00 puts a zero byte into the value; the database refuses it with 22021.
    QTest::newRow("zero byte cutting a value short")
        << get << QByteArray("agendas?id=eq.{agenda}%00;drop%20table%20x") << "" << 400 << "22021";
    QTest::newRow("zero byte cutting a DELETE filter short")
        << del << QByteArray("extrato?id=eq.{linha}%00x") << "" << 400 << "22021";
    QTest::newRow("zero byte cutting a function argument short")
        << post << QByteArray("rpc/produtos_vencidos") << R"({"option_param":"vencido\u0000x"})"
        << 400 << "22021";
    // Embedding a catalogue table through select is refused at parse with PGRST100.
    QTest::newRow("catalogue through select")
        << get << QByteArray("pacientes?select=*,pg_catalog.pg_authid(*)") << "" << 400
        << "PGRST100";
    // A column name carrying a statement is just an unknown column (42703).
    QTest::newRow("statement in a column name")
        << get << QByteArray("pacientes?id;drop%20table%20x=eq.1") << "" << 400 << "42703";
    QTest::newRow("quote in a column name")
        << get << QByteArray("pacientes?select=%22id%22") << "" << 400 << "PGRST100";
    QTest::newRow("statement in order")
        << get << QByteArray("pacientes?order=id;drop%20table%20x") << "" << 400 << "PGRST100";
    // A body key containing quotes is looked up as a name, finds no column and answers PGRST204.
    QTest::newRow("statement in a body member")
        << patch << QByteArray("pacientes?id=eq.{paciente}")
        << R"({"nome\" = 'x'; drop table x; --":"y"})" << 400 << "PGRST204";
    QTest::newRow("statement in on_conflict")
        << post << QByteArray("extrato?on_conflict=banco);drop%20table%20x;--")
        << R"([{"banco":"x"}])" << 400 << "42703";
    QTest::newRow("statement in a tree value")
        << get << QByteArray("agendas?or=(id.eq.1%29%3Bdrop%20table%20x%3B--,id.eq.2)") << "" << 400
        << "PGRST100";
    // These rows expect 200 with no code, so refusals requires an empty array back: the hostile
    // text was used as a plain value that matched nothing.
    QTest::newRow("statement in a function argument")
        << get << QByteArray("rpc/produtos_vencidos?option_param=x%27);drop%20table%20x;--") << ""
        << 200 << "";
    QTest::newRow("quotes and parentheses in a value")
        << get << QByteArray("pacientes?nome=eq.x%27)%20or%20(%271%27=%271") << "" << 200 << "";
    QTest::newRow("quotes and parentheses in a quoted tree value")
        << get << QByteArray("pacientes?or=(nome.eq.%22x%27)%20or%20(%271%27%3D%271%22)") << ""
        << 200 << "";
    QTest::newRow("quotes and parentheses in an in list")
        << get << QByteArray("pacientes?nome=in.(%22x%27)%20or%20true--%22,y)") << "" << 200 << "";
    QTest::newRow("wildcard pattern with a quote")
        << get << QByteArray("pacientes?nome=ilike.*%27%3B--*") << "" << 200 << "";
}

// A refused request answers the error object with its status; the injection attempts that are
// well-formed simply match nothing. Either way the data stays as it was.
void TestRestErrors::refusals() {
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, code);
    // Taken before the call, so any row written or removed, or any table dropped, shows up as a
    // difference further down.
    const QString before = snapshot();
    // on_conflict only counts with the merge preference the statement import sends.
    StandinHttp::Headers headers;
    // Only the on_conflict rows get this header; others are sent with none added here.
    if (path.contains("on_conflict"))
        headers.append(qMakePair(QByteArray("Prefer"), QByteArray("resolution=merge-duplicates")));
    const auto reply =
        admin->call(method, fillIn(QString::fromUtf8(path), ids), fillIn(body, ids), headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // With no code expected, the body must be exactly [], not merely a 200.
    if (code.isEmpty()) {
        QCOMPARE(jsonOf(reply.body), QJsonValue(QJsonArray()));
    } else {
        // errorBodyProblem returns an empty text when the body is an error object with this code;
        // otherwise its text is printed with the reply.
        const QString problem = errorBodyProblem(reply.body, code);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
    }
    QCOMPARE(snapshot(), before);
    expectStillServing();
}

// A body over the limit is refused before anything runs, and the connection's next requests
// are served.
void TestRestErrors::bodyOverTheSizeLimit() {
    const QString before = snapshot();
    // 9 × 1024 × 1024 = 9437184 bytes of 'a' inside otherwise valid JSON, so size alone must cause
    // the refusal.
    const QByteArray big = R"({"nome":")" + QByteArray(9 * 1024 * 1024, 'a') + R"(","obs":"x"})";
    // Every byte is ASCII, so fromLatin1 keeps the body byte for byte.
    const auto reply = admin->call("POST", "pacientes", QString::fromLatin1(big));
    QVERIFY2(reply.status == 413, qPrintable(describe(reply)));
    // Only the message is compared here; no error code is checked.
    QCOMPARE(jsonOf(reply.body).toObject().value("message").toString(),
             QString("Request size limit exceeded"));
    QCOMPARE(snapshot(), before);
    expectStillServing();
}

void TestRestErrors::unnamedParameter_data() {
    QTest::addColumn<QString>("body");
    // found says whether planning must succeed or throw.
    QTest::addColumn<bool>("found");

    // An empty key never binds the unnamed parameter, even when a named key stands beside it.
    QTest::newRow("an empty key") << R"({"":100000})" << false;
    QTest::newRow("an empty key beside the named one") << R"({"":1,"quantos":2})" << false;
    QTest::newRow("the named one alone") << R"({"quantos":2})" << true;
}

// A function of the exposed schema whose first parameter has no name: no body key reaches it,
// so only the call that leaves it to its default finds the function.
void TestRestErrors::unnamedParameter() {
    QFETCH(QString, body);
    QFETCH(bool, found);
    // No database is involved: the catalogue holds only sorteio, whose first parameter has an
    // empty name, and its flags are given as they stand.
    postgrest::Catalogue catalogue;
    catalogue.addFunction(
        {"sorteio", {{"", "integer", true}, {"quantos", "integer", false}}, false, {}});
    postgrest::Request request;
    request.method = "POST";
    request.body = body.toStdString();
    try {
        // rpcPlan either returns a plan or throws PlanError; each branch checks that found agrees
        // with what happened.
        const auto plan = postgrest::rpcPlan(catalogue, "sorteio", request, {});
        QVERIFY(found);
        QCOMPARE(plan.statements.size(), size_t(1));
        // The single statement must pass quantos by name using =>.
        QVERIFY(plan.statements.front().sql.find("\"quantos\" =>") != std::string::npos);
    } catch (const postgrest::PlanError& error) {
        QVERIFY2(!found, error.what());
        // The planner's error carries the same 404 and PGRST202 that HTTP gives for an unknown
        // function.
        QCOMPARE(error.error.httpStatus, 404);
        QCOMPARE(QString::fromStdString(error.error.code), "PGRST202");
    }
}

void TestRestErrors::credentials_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code"); // or the message of the gateway's {"message": ...} body

    // The two apikey rows are checked on the gateway's message; the others are checked on the
    // error code.
    QTest::newRow("no apikey") << "no apikey" << 401 << "No API key found in request";
    QTest::newRow("wrong apikey") << "wrong apikey" << 401 << "Invalid API key";
    // Without a token the request runs as the anonymous role and meets its refusal.
    QTest::newRow("no bearer") << "no bearer" << 401 << "42501";
    QTest::newRow("not a token") << "garbage" << 401 << "PGRST301";
    QTest::newRow("forged signature") << "forged" << 401 << "PGRST301";
    QTest::newRow("expired") << "expired" << 401 << "PGRST303";
    // A token signed with the real secret but claiming the postgres role is still refused with
    // PGRST301.
    QTest::newRow("database role of its own choosing") << "postgres" << 401 << "PGRST301";
}

// Every REST request needs the key and a valid token; without them nothing is read.
void TestRestErrors::credentials() {
    QFETCH(QString, who);
    QFETCH(int, status);
    QFETCH(QString, code);
    // now is read once, so the base claims and the expired claim refer to the same instant.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Base claims describe the admin user for 600 s; entries in extra overwrite them, e.g. {"exp",
    // now - 10} makes a token that expired 10 s ago.
    const auto token = [&](const QJsonObject& extra, const QByteArray& secret) {
        QJsonObject claims{{"sub", admin->id()},
                           {"role", "authenticated"},
                           {"aud", "authenticated"},
                           {"exp", now + 600}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            claims[it.key()] = it.value();
        return StandinHttp::makeToken(QJsonDocument(claims), secret);
    };
    // The forged row signs with a different secret, so its signature does not match this one.
    const QByteArray secret = StandinHttp::jwtSecret();
    StandinHttp::Headers headers;
    // "no bearer" matches no branch and sends the headers empty.
    if (who == "no apikey")
        headers = {{"apikey", ""}, {"Authorization", "Bearer " + admin->token().toUtf8()}};
    else if (who == "wrong apikey")
        headers = {{"apikey", "chave-errada"},
                   {"Authorization", "Bearer " + admin->token().toUtf8()}};
    else if (who == "garbage")
        headers = {{"Authorization", "Bearer abc.def"}};
    else if (who == "forged")
        headers = {{"Authorization", "Bearer " + token({}, "outro segredo").toUtf8()}};
    else if (who == "expired")
        headers = {{"Authorization", "Bearer " + token({{"exp", now - 10}}, secret).toUtf8()}};
    else if (who == "postgres")
        headers = {{"Authorization", "Bearer " + token({{"role", "postgres"}}, secret).toUtf8()}};
    // Sent through StandinHttp directly with these headers, not through a RestCaller.
    const auto reply = StandinHttp().send(
        "GET", fillIn("/rest/v1/pacientes?select=nome&obs=eq.{tag}", ids).toUtf8(), headers);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // Whatever the status, the seeded patient's name must not appear in the body.
    QVERIFY2(!reply.body.contains("Canário"), qPrintable(describe(reply)));
    // Only "no apikey" and "wrong apikey" end with apikey.
    if (who.endsWith("apikey")) {
        QCOMPARE(jsonOf(reply.body).toObject().value("message").toString(), code);
    } else {
        const QString problem = errorBodyProblem(reply.body, code);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(reply)));
    }
}

void TestRestErrors::rowSecurity_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    // A reply starting with '[' is compared as JSON, another non-empty reply is an error code, and
    // an empty one is not checked.
    QTest::addColumn<QString>("reply"); // JSON, or an error code

    // The anonymous role is refused outright with 401 and 42501 rather than given an empty list.
    QTest::newRow("anonymous reads nothing")
        << "anon" << QByteArray("GET") << "pacientes?select=nome&obs=eq.{tag}"
        << "" << 401 << "42501";
    QTest::newRow("anonymous calls no function")
        << "anon" << QByteArray("GET") << "rpc/produtos_vencidos?option_param=vencido"
        << "" << 401 << "42501";
    // A user with no role gets 200 with no rows rather than an error.
    QTest::newRow("user without a role reads no clinic data")
        << "none" << QByteArray("GET") << "pacientes?select=nome&obs=eq.{tag}"
        << "" << 200 << "[]";
    // {none} is filled in by rowSecurity itself, so this row depends on that slot setting ids
    // first.
    QTest::newRow("user without a role reads its own users row")
        << "none" << QByteArray("GET") << "users?select=id&id=eq.{none}"
        << "" << 200 << R"([{"id":"{none}"}])";
    QTest::newRow("user without a role writes nothing")
        << "none" << QByteArray("POST") << "pacientes"
        << R"({"nome":"Intruso","obs":"{tag}"})" << 403 << "42501";
    QTest::newRow("non-Admin cannot grant a role")
        << "reception" << QByteArray("POST") << "user_roles"
        << R"({"user_id":"{none}","role":"Admin"})" << 403 << "42501";
    QTest::newRow("non-Admin cannot grant itself Admin")
        << "reception" << QByteArray("POST") << "user_roles"
        << R"({"user_id":"{reception}","role":"Admin"})" << 403 << "42501";
    QTest::newRow("non-Admin cannot withdraw a role")
        << "reception" << QByteArray("DELETE") << "user_roles?user_id=eq.{medico}"
        << "" << 403 << "42501";
    QTest::newRow("non-Admin cannot change another user")
        << "reception" << QByteArray("PATCH") << "users?id=eq.{medico}"
        << R"({"username":"mudado","ativo":"false"})" << 403 << "42501";
    // The inactive caller holds Médico but has been marked inactive, and it sees no patients.
    QTest::newRow("inactive user reads no clinic data")
        << "inactive" << QByteArray("GET") << "pacientes?select=nome&obs=eq.{tag}"
        << "" << 200 << "[]";
}

// The schema's row-level security seen through HTTP; checked in the database afterwards that
// nothing was granted, withdrawn or written.
void TestRestErrors::rowSecurity() {
    QFETCH(QString, who);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, reply);
    // The static callers are created on the first row and reused by later rows, so every row sees
    // the same three users.
    static RestCaller none({});
    static RestCaller reception({"Recepção"});
    static RestCaller inactive({"Médico"});
    // Reassigned on each row with the same ids, so {none} and {reception} resolve in both path and
    // reply.
    ids["none"] = none.id();
    ids["reception"] = reception.id();
    // Runs on every row; setting ativo to false again changes nothing after the first time.
    db.exec("update users set ativo = false where id = $1", {inactive.id()});
    // The anonymous token carries only role and exp, with no sub.
    const QString anonToken = StandinHttp::makeToken(
        QJsonDocument(
            QJsonObject{{"role", "anon"}, {"exp", QDateTime::currentSecsSinceEpoch() + 600}}),
        StandinHttp::jwtSecret());

    const QString before = snapshot();
    // Role counts of none and reception catch a granted role; username || ativo of medico catches
    // the refused PATCH.
    const QString rolesBefore = db.scalar(
        fillIn("select count(*) from user_roles where user_id in ('{none}', '{reception}')", ids));
    const QString usersBefore =
        db.scalar(fillIn("select username || ativo from users where id = '{medico}'", ids));
    const QString target = fillIn(path, ids);
    // Any who other than anon, none or reception goes through the inactive caller.
    const StandinHttp::Reply answer =
        who == "anon"   ? StandinHttp().withToken(method, "/rest/v1/" + target.toUtf8(), anonToken,
                                                  fillIn(body, ids).toUtf8())
        : who == "none" ? none.call(method, target, fillIn(body, ids))
        : who == "reception" ? reception.call(method, target, fillIn(body, ids))
                             : inactive.call(method, target, fillIn(body, ids));
    QVERIFY2(answer.status == status, qPrintable(describe(answer)));
    // fillIn replaces {none} in the expected JSON before jsonDifference compares it, which is
    // empty on a match.
    if (reply.startsWith('[')) {
        const QString difference =
            jsonDifference(jsonOf(fillIn(reply, ids).toUtf8()), jsonOf(answer.body));
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(answer)));
    } else if (!reply.isEmpty()) {
        const QString problem = errorBodyProblem(answer.body, reply);
        QVERIFY2(problem.isEmpty(), qPrintable(problem + "\n" + describe(answer)));
    }
    // After the request, the general snapshot, the role counts and the medico user row must all
    // read as before.
    QCOMPARE(snapshot(), before);
    QCOMPARE(
        db.scalar(fillIn(
            "select count(*) from user_roles where user_id in ('{none}', '{reception}')", ids)),
        rolesBefore);
    QCOMPARE(db.scalar(fillIn("select username || ativo from users where id = '{medico}'", ids)),
             usersBefore);
}

VESMA_TEST_GUILESS_MAIN(TestRestErrors)

} // namespace tst_rest_errors

#include "tst_rest_errors.moc"
