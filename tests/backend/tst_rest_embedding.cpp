/*
 * Exercises embedded resources in REST reads against a small clinic built once in initTestCase.
 * Each inserted row's id is kept in ids under a short key, and queries and expected bodies name
 * them in braces (such as {g1}) for fillIn to replace. reads() compares each reply with the
 * expected JSON through jsonDifference. The other tests check that select= alone decides the
 * members, that every table pair the client embeds resolves both ways, and that bad embeds are
 * refused with the expected status and error code.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace tst_rest_embedding {

// Embedded resources over HTTP: every shape the client reads (to-one object or null, to-many
// array, one-to-one through a unique key, nested, named by the key column) and filters, or=,
// order and null tests applied to them.
class TestRestEmbedding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reads_data();
    void reads();
    void selectShapesTheRows();
    void everyPairEmbeds_data();
    void everyPairEmbeds();
    void refusals_data();
    void refusals();

private:
    // Used to insert the fixture rows directly and to read back names the expected bodies need.
    PgSession db;
    // Besides the row ids, this holds the tag and the two usernames, so any of them can be named
    // in a query or an expected body.
    QHash<QString, QString> ids;
    std::unique_ptr<RestCaller> caller;
};

// A small clinic: two agendas, two patients, three appointments (one with a record), three
// surgeries with fees and payments in every combination.
void TestRestEmbedding::initTestCase() {
    caller = std::make_unique<RestCaller>(QStringList{"Admin"});
    QVERIFY(!caller->token().isEmpty());
    // Eight characters of a fresh UUID keep this run's names apart from rows left by other runs.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
    ids["tag"] = tag;
    ids["me"] = caller->id();
    ids["meName"] = db.scalar("select username from users where id = $1", {caller->id()});
    // A caller is created only to have a doctor user. Its council number is set so that the
    // user_id(*) embed has a known value to expect.
    RestCaller medico({"Médico"});
    ids["medico"] = medico.id();
    db.exec("update users set conselho_profissional = 'CRM 1' where id = $1", {medico.id()});
    ids["medicoName"] = db.scalar("select username from users where id = $1", {medico.id()});

    ids["a1"] = Rows::Agenda(db).nome("Dr " + tag).ordem(1).insert();
    ids["a2"] = Rows::Agenda(db).nome("Dra " + tag).ordem(2).insert();
    ids["h1"] = Rows::AgendaHorario(db, ids["a1"]).inicio("2024-01-01").insert();
    ids["x1"] =
        Rows::AgendaHorarioExtra(db, ids["a1"]).data("2024-05-10").horario("18:00").insert();
    ids["x2"] =
        Rows::AgendaHorarioExtra(db, ids["a1"]).data("2024-05-11").horario("18:30").insert();
    ids["tipo"] = Rows::AgendamentoTipo(db).cor("#ff0000").descricao("Consulta " + tag).insert();
    ids["plano"] = Rows::PlanoDeSaude(db).nome("Plano " + tag).insert();
    ids["tabela"] = Rows::PlanoDeSaudeTabela(db, ids["plano"]).descricao("T").insert();
    ids["p1"] = Rows::Paciente(db).nome("Ana " + tag).dataNascimento("1980-01-15").insert();
    ids["p2"] = Rows::Paciente(db).nome("Bia " + tag).insert();
    ids["g1"] = Rows::Agendamento(db, ids["a1"])
                    .pacienteId(ids["p1"])
                    .agendamentoTipo(ids["tipo"])
                    .planoSaudeTabelaId(ids["tabela"])
                    .date("2024-05-10")
                    .horario("09:00")
                    .insert();
    // g2 is deleted and has no table, so reads filtered on deleted_at.is.null leave it out, and it
    // shows a null table where it does appear.
    ids["g2"] = Rows::Agendamento(db, ids["a2"])
                    .pacienteId(ids["p1"])
                    .date("2024-05-10")
                    .horario("09:30")
                    .deletedAt("now")
                    .insert();
    // g3 has no appointment type, which gives the to-one embed that is null.
    ids["g3"] = Rows::Agendamento(db, ids["a1"])
                    .pacienteId(ids["p2"])
                    .date("2024-05-11")
                    .horario("10:00")
                    .insert();
    // Only g1 has a record, so it is the one-to-one embed that is present, and g2 and g3 show it
    // as null.
    ids["r1"] = Rows::Prontuario(db, ids["g1"])
                    .pacienteId(ids["p1"])
                    .agendaId(ids["a1"])
                    .userId(ids["me"])
                    .insert();
    // c1: fee, no payment; c2: payment, no fee, no surgeon; c3: both.
    ids["c1"] = Rows::Cirurgia(db)
                    .pacienteId(ids["p1"])
                    .horario("2024-05-10 08:00-03")
                    .profissional(ids["medico"])
                    .insert();
    // c2 has no surgeon, so its users embed is null, and the profissional filter in the to-one
    // filter rows nulls it.
    ids["c2"] = Rows::Cirurgia(db).pacienteId(ids["p2"]).horario("2024-05-10 09:00-03").insert();
    ids["c3"] = Rows::Cirurgia(db)
                    .pacienteId(ids["p2"])
                    .horario("2024-05-10 10:00-03")
                    .profissional(ids["medico"])
                    .insert();
    Rows::CirurgiaTaxa(db, ids["c1"]).valor("10").insert();
    Rows::CirurgiaTaxa(db, ids["c3"]).valor("30").insert();
    ids["pg2"] = Rows::CirurgiaPagamento(db, ids["c2"]).valor("200").insert();
    ids["pg3"] = Rows::CirurgiaPagamento(db, ids["c3"]).valor("300").insert();
}

void TestRestEmbedding::reads_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // Expected bodies use the same {key} placeholders as the queries, filled in from ids before
    // comparing.
    QTest::newRow("to-one object")
        << "agendamentos?id=eq.{g1}&select=id,agendas(id,profissional_nome)"
        << R"([{"id":{g1},"agendas":{"id":{a1},"profissional_nome":"Dr {tag}"}}])";
    QTest::newRow("to-one through a key column named otherwise, with in and and")
        << "agendamentos?select=id,agendamentos_tipos(cor,descricao),agendas(ordem)"
           "&agenda_id=in.({a1},{a2})&and=(date.eq.2024-05-10,deleted_at.is.null)"
        << R"([{"id":{g1},"agendamentos_tipos":{"cor":"#ff0000","descricao":"Consulta {tag}"},
               "agendas":{"ordem":1}}])";
    QTest::newRow("to-one without a parent is null")
        << "agendamentos?id=eq.{g3}&select=id,agendamentos_tipos(cor)"
        << R"([{"id":{g3},"agendamentos_tipos":null}])";
    QTest::newRow("nested to-one")
        << "agendamentos?select=id,plano_de_saude_tabelas(plano_de_saude(nome))"
           "&paciente_id=eq.{p1}&order=id"
        << R"([{"id":{g1},"plano_de_saude_tabelas":{"plano_de_saude":{"nome":"Plano {tag}"}}},
               {"id":{g2},"plano_de_saude_tabelas":null}])";
    QTest::newRow("named by the key column, star")
        << "user_roles?role=eq.M%C3%A9dico&user_id=eq.{medico}&select=id,role,user_id(*)"
        << R"([{"role":"Médico","user_id":{"id":"{medico}","username":"{medicoName}",
               "conselho_profissional":"CRM 1","ativo":true}}])";
    QTest::newRow("to-many array")
        << "users?select=id,user_roles(role)&and=(id.eq.{medico},ativo.is.true)"
        << R"([{"id":"{medico}","user_roles":[{"role":"Médico"}]}])";
    // The data filter only narrows a1's extra times to one. a2 is still returned, with empty
    // arrays, because filters on a to-many embed leave the parent rows alone.
    QTest::newRow("to-many filter restricts the children only")
        << "agendas?select=id,agendas_horarios(id),agendas_horarios_extras(horario)"
           "&id=in.({a1},{a2})&agendas_horarios_extras.data=eq.2024-05-10&order=ordem"
        << R"([{"id":{a1},"agendas_horarios":[{"id":{h1}}],
                "agendas_horarios_extras":[{"horario":"18:00:00"}]},
               {"id":{a2},"agendas_horarios":[],"agendas_horarios_extras":[]}])";
    QTest::newRow("order on a to-many embed")
        << "agendas?select=id,agendas_horarios_extras(data)&id=eq.{a1}"
           "&agendas_horarios_extras.order=data.desc"
        << R"([{"id":{a1},"agendas_horarios_extras":[{"data":"2024-05-11"},{"data":"2024-05-10"}]}])";
    QTest::newRow("limit on a to-many embed")
        << "agendas?select=id,agendas_horarios_extras(data)&id=eq.{a1}"
           "&agendas_horarios_extras.order=data.desc&agendas_horarios_extras.limit=1"
        << R"([{"id":{a1},"agendas_horarios_extras":[{"data":"2024-05-11"}]}])";
    // Sorting by date first and then by id puts g1 ahead of g2, which share a date.
    QTest::newRow("one-to-one through a unique key, nested")
        << "agendamentos?select=id,prontuario(id,users(username)),pacientes(data_nascimento)"
           "&paciente_id=eq.{p1}&order=date.desc,id"
        << R"([{"id":{g1},"prontuario":{"id":{r1},"users":{"username":"{meName}"}},
                "pacientes":{"data_nascimento":"1980-01-15"}},
               {"id":{g2},"prontuario":null,"pacientes":{"data_nascimento":"1980-01-15"}}])";
    QTest::newRow("deep nesting")
        << "prontuario?id=eq.{r1}&select=id,agendamentos(id,agendas(profissional_nome),"
           "plano_de_saude_tabelas(plano_de_saude(nome))),pacientes(nome)"
        << R"([{"id":{r1},"agendamentos":{"id":{g1},"agendas":{"profissional_nome":"Dr {tag}"},
                "plano_de_saude_tabelas":{"plano_de_saude":{"nome":"Plano {tag}"}}},
                "pacientes":{"nome":"Ana {tag}"}}])";
    QTest::newRow("order on a to-one embed is accepted")
        << "prontuario?select=id,agendamentos(date),agendas(profissional_nome)"
           "&paciente_id=eq.{p1}&agendamentos.order=date.desc"
        << R"([{"id":{r1},"agendamentos":{"date":"2024-05-10"},
                "agendas":{"profissional_nome":"Dr {tag}"}}])";
    // c3 has both a fee and a payment, so neither null test in the or= holds for it and it is left
    // out.
    QTest::newRow("several embeds, or over to-many null tests")
        << "cirurgias?id=in.({c1},{c2},{c3})&or=(cirurgia_taxas.is.null,cirurgia_pagamento.is.null)"
           "&select=id,users(username),cirurgia_taxas(valor),cirurgia_pagamento(valor)"
           "&order=horario"
        << R"([{"id":{c1},"users":{"username":"{medicoName}"},"cirurgia_taxas":[{"valor":10}],
                "cirurgia_pagamento":[]},
               {"id":{c2},"users":null,"cirurgia_taxas":[],"cirurgia_pagamento":[{"valor":200}]}])";
    QTest::newRow("or with one embedded null test")
        << "cirurgias?id=in.({c1},{c2},{c3})&or=(cirurgia_pagamento.is.null)"
           "&select=id,cirurgia_pagamento(id)&order=horario"
        << R"([{"id":{c1},"cirurgia_pagamento":[]}])";
    QTest::newRow("embedded null test inside and")
        << "agendamentos?select=id,agendamentos_tipos(cor)&agenda_id=in.({a1},{a2})"
           "&and=(agendamentos_tipos.is.null,date.eq.2024-05-11)"
        << R"([{"id":{g3},"agendamentos_tipos":null}])";
    // c2 has no surgeon, so its payment pg2 stays with a null embed. The next row adds not.is.null
    // to drop it.
    QTest::newRow("to-one filter nulls the embed")
        << "cirurgia_pagamento?select=id,cirurgias(id)&cirurgia_id=in.({c2},{c3})"
           "&cirurgias.profissional=eq.{medico}&order=id"
        << R"([{"id":{pg2},"cirurgias":null},{"id":{pg3},"cirurgias":{"id":{c3}}}])";
    QTest::newRow("to-one filter with not.is.null drops the parents")
        << "cirurgia_pagamento?select=id,cirurgias(id)&cirurgia_id=in.({c2},{c3})"
           "&cirurgias=not.is.null&cirurgias.profissional=eq.{medico}"
           "&cirurgias.order=horario.asc"
        << R"([{"id":{pg3},"cirurgias":{"id":{c3}}}])";
    // Both bounds apply to the same embedded column. Of the two surgeries, only c3's time falls
    // inside them, so only its fee remains.
    QTest::newRow("several filters on one embedded column")
        << "cirurgia_taxas?select=valor,cirurgias(id)&cirurgia_id=in.({c1},{c3})"
           "&cirurgias=not.is.null&cirurgias.horario=gte.2024-05-10T09:30:00"
           "&cirurgias.horario=lte.2024-05-10T23:00:00"
        << R"([{"valor":30,"cirurgias":{"id":{c3}}}])";
    QTest::newRow("not.is.null alone")
        << "agendamentos?select=id,prontuario(id)&agenda_id=eq.{a1}&prontuario=not.is.null"
        << R"([{"id":{g1},"prontuario":{"id":{r1}}}])";
    QTest::newRow("is.null on a one-to-one embed")
        << "agendamentos?select=id,prontuario(id)&agenda_id=eq.{a1}&prontuario=is.null"
        << R"([{"id":{g3},"prontuario":null}])";
    // Ana's appointments get a null patient from the embedded or=, and not.is.null removes them.
    // The trailing select=* does not widen the row, as selectShapesTheRows checks.
    QTest::newRow("or applied to an embed")
        << "agendamentos?select=id,pacientes(nome)&agenda_id=in.({a1},{a2})"
           "&pacientes.or=(nome.eq.Bia+{tag},nome.eq.Nobody)&pacientes=not.is.null&select=*"
        << R"([{"id":{g3},"pacientes":{"nome":"Bia {tag}"}}])";
    // No user has that name, so the inner embed becomes null while the record and the appointment
    // stay.
    QTest::newRow("filter two embeds deep")
        << "agendamentos?select=id,prontuario(id,users(username))&id=eq.{g1}"
           "&prontuario.users.username=eq.ninguem"
        << R"([{"id":{g1},"prontuario":{"id":{r1},"users":null}}])";
}

void TestRestEmbedding::reads() {
    QFETCH(QString, query);
    QFETCH(QString, expected);
    // fillIn replaces the placeholders in the query, and describe() supplies the reply for any
    // failure message.
    const auto reply = caller->call("GET", fillIn(query, ids));
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    const QJsonValue wanted = jsonOf(fillIn(expected, ids).toUtf8());
    // An undefined value means the filled-in expected text did not parse.
    QVERIFY2(!wanted.isUndefined(), "the expected text is not JSON");
    const QString difference = jsonDifference(wanted, jsonOf(reply.body));
    QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + describe(reply)));
}

// The members are exactly those select= names, embeds included, even when a later select asks
// for everything.
void TestRestEmbedding::selectShapesTheRows() {
    const auto reply = caller->call(
        "GET",
        fillIn("agendamentos?id=eq.{g1}&select=id,pacientes(nome),agendas(id)&select=*", ids));
    QVERIFY2(reply.status == 200, qPrintable(describe(reply)));
    const QJsonObject row = jsonOf(reply.body).toArray().first().toObject();
    // QJsonObject::keys() returns the names sorted, hence the alphabetical list. The later
    // select=* adds nothing to the row or to its embeds.
    QCOMPARE(row.keys(), (QStringList{"agendas", "id", "pacientes"}));
    QCOMPARE(row.value("pacientes").toObject().keys(), QStringList{"nome"});
    QCOMPARE(row.value("agendas").toObject().keys(), QStringList{"id"});
}

void TestRestEmbedding::everyPairEmbeds_data() {
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("oneToOne");

    // Each entry is a child table with a foreign key and the parent table that key points to.
    const char* pairs[][2] = {{"agendamentos", "agendas"},
                              {"agendamentos", "agendamentos_tipos"},
                              {"agendamentos", "plano_de_saude_tabelas"},
                              {"agendamentos", "pacientes"},
                              {"prontuario", "agendamentos"},
                              {"prontuario", "agendas"},
                              {"prontuario", "pacientes"},
                              {"prontuario", "users"},
                              {"plano_de_saude_tabelas", "plano_de_saude"},
                              {"user_roles", "users"},
                              {"agendas_horarios", "agendas"},
                              {"agendas_horarios_extras", "agendas"},
                              {"prontuario_medicamentos", "prontuario"},
                              {"prontuario_atestados", "prontuario"},
                              {"prontuario_laudos", "prontuario"},
                              {"cirurgias", "users"},
                              {"cirurgia_repasse", "users"},
                              {"cirurgia_repasse", "cirurgias"},
                              {"cirurgia_taxas", "cirurgias"},
                              {"cirurgia_pagamento", "cirurgias"},
                              {"cirurgia_produtos", "cirurgias"},
                              {"cirurgia_produtos", "produtos"},
                              {"cirurgia_produtos", "produtos_estoque"},
                              {"produtos_saida", "cirurgia_produtos"},
                              {"produtos_saida", "cirurgias"},
                              {"produtos_saida", "produtos"},
                              {"produtos_estoque", "produtos"},
                              {"cirurgia_guia_sadt", "pacientes"},
                              {"tipo_cirurgia_produtos", "produtos"},
                              {"produtos_entrada", "produtos_fabricantes"}};
    for (const auto& [child, parent] : pairs) {
        // The children come back as an object only where the key is unique. Any other pair expects
        // an array under the parent.
        QTest::addRow("%s -> %s", child, parent)
            << child << parent
            << ((QString(child) == "prontuario" && QString(parent) == "agendamentos") ||
                // a material has one stock exit at most
                (QString(child) == "produtos_saida" && QString(parent) == "cirurgia_produtos"));
    }
}

// Each pair of tables the client embeds resolves through its one foreign key, both ways: the
// parent as an object (or null) under the child, the children as an array under the parent,
// or an object when the key is unique.
void TestRestEmbedding::everyPairEmbeds() {
    QFETCH(QString, child);
    QFETCH(QString, parent);
    QFETCH(bool, oneToOne);
    // limit=20 keeps the replies small. A table with no rows gives an empty array, and the loop
    // then has nothing to check.
    const auto up = caller->call("GET", child + "?select=" + parent + "(*)&limit=20");
    QVERIFY2(up.status == 200, qPrintable(describe(up)));
    for (const QJsonValue row : jsonOf(up.body).toArray()) {
        const QJsonValue embedded = row.toObject().value(parent);
        QVERIFY2(embedded.isObject() || embedded.isNull(), qPrintable(describe(up)));
    }
    const auto down = caller->call("GET", parent + "?select=" + child + "(*)&limit=20");
    QVERIFY2(down.status == 200, qPrintable(describe(down)));
    for (const QJsonValue row : jsonOf(down.body).toArray()) {
        const QJsonValue embedded = row.toObject().value(child);
        // A one-to-one child may also be null for a parent with no child row.
        QVERIFY2(oneToOne ? embedded.isObject() || embedded.isNull() : embedded.isArray(),
                 qPrintable(describe(down)));
    }
}

void TestRestEmbedding::refusals_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("code");

    // A table with no foreign key to agendas and a catalogue table are both refused with the same
    // code.
    QTest::newRow("no relationship") << "agendas?select=id,produtos(id)" << 400 << "PGRST200";
    QTest::newRow("catalogue table") << "agendas?select=*,pg_authid(*)" << 400 << "PGRST200";
    QTest::newRow("filter on an embed not selected")
        << "agendamentos?select=id&pacientes.nome=eq.x" << 400 << "PGRST108";
    QTest::newRow("unknown column inside an embed")
        << "agendamentos?select=id,pacientes(senha)" << 400 << "42703";
    QTest::newRow("unknown column in an embed filter")
        << "agendamentos?select=id,pacientes(nome)&pacientes.senha=eq.x" << 400 << "42703";
    QTest::newRow("unbalanced embed")
        << "agendamentos?select=id,pacientes(nome" << 400 << "PGRST100";
}

void TestRestEmbedding::refusals() {
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QString, code);
    const auto reply = caller->call("GET", query);
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    // Empty when the error body carries the expected code, otherwise a text saying what differs.
    const QString problem = errorBodyProblem(reply.body, code);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

VESMA_TEST_GUILESS_MAIN(TestRestEmbedding)

} // namespace tst_rest_embedding

#include "tst_rest_embedding.moc"
