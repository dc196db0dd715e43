/*
 * Checks the database's own guards by running SQL as the signed-in or anonymous role with a chosen
 * user's claims, through PgSession::asUser and asAnon, and comparing the SQLSTATE, row counts or a
 * follow-up check run as the session's own role. initTestCase creates one user per case (an Admin,
 * a reception clerk, a doctor, a user with no role, an inactive doctor) and a chain of linked
 * rows; every statement reaches those ids, the patient and the run's tag through fill(). QtTest
 * runs the slots in declaration order and data rows in the order they are added, and some rows
 * rely on that order. everyResourceGuarded reads the system catalogue, so its rules cover every
 * table, view, function and constraint in the public schema.
 */
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QHash>
#include <QTest>
#include <QUuid>

namespace tst_schema_security {

// Row-level security and conflict codes, run the way the stand-in runs a request: as role
// "authenticated" (or "anon") with the caller's claims.
class TestSchemaSecurity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reads_data();
    void reads();
    void userAdministration_data();
    void userAdministration();
    void templatesOnlyForTheirOwner();
    void conflicts_data();
    void conflicts();
    void everyResourceGuarded_data();
    void everyResourceGuarded();

private:
    // "anon" runs without a user; any other name is looked up in ids, and a name missing from ids
    // gives an empty user id.
    PgSession::Result as(const QString& who, const QString& sql);
    QString fill(QString sql) const;

    PgSession db;
    // Keys: admin, recepcao, medico, semPerfil and inativo. The same keys appear as {placeholders}
    // in the statements.
    QHash<QString, QString> ids; // who -> user id
    QString pacienteId;
    QString tag; // makes the rows of this run distinct from those of other tests
};

// inativo has the Médico role but is deactivated straight away, so its rows show that a role held
// by an inactive user opens nothing beyond its own user row and roles.
void TestSchemaSecurity::initTestCase() {
    tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ids["admin"] = db.createUser("Admin de teste", {"Admin"});
    ids["recepcao"] = db.createUser("Recepção de teste", {"Recepção"});
    ids["medico"] = db.createUser("Médico de teste", {"Médico"});
    ids["semPerfil"] = db.createUser("Sem perfil", {});
    ids["inativo"] = db.createUser("Inativo", {"Médico"});
    // Runs as the session's own role, since no API user may change users, as userAdministration
    // shows.
    db.scalar("update users set ativo = false where id = $1", {ids["inativo"]});
    pacienteId = Rows::Paciente(db).nome("Paciente Visível").insert();
    // What the conflicts run into: the patient's appointment with its record, a product with a
    // batch, a surgery with a payment and a fee of a surgery type, an imported statement line.
    const QString agenda = Rows::Agenda(db).nome(tag).insert();
    const QString agendamento = Rows::Agendamento(db, agenda)
                                    .pacienteId(pacienteId)
                                    .date("today")
                                    .horario("09:00")
                                    .insert();
    Rows::Prontuario(db, agendamento).insert();
    const QString produto = Rows::Produto(db).descricao(tag).insert();
    Rows::ProdutoEstoque(db, produto).lote("L1").insert();
    const QString cirurgia = Rows::Cirurgia(db).sala(tag).insert();
    Rows::CirurgiaPagamento(db, cirurgia).insert();
    const QString tipo = Rows::TipoCirurgiaTaxa(db).descricao(tag).insert();
    Rows::CirurgiaTaxa(db, cirurgia).tipoCirurgiaTaxaId(tipo).insert();
    // The bank, date, fitid and value here are repeated exactly by the "statement line imported
    // twice" row, so the two must change together.
    Rows::Extrato(db, Rows::ContaRecebimento(db).descricao("Conta " + tag).insert())
        .banco("341")
        .data("2024-05-10")
        .fitid(tag)
        .valor("-5")
        .insert();
}

PgSession::Result TestSchemaSecurity::as(const QString& who, const QString& sql) {
    return who == "anon" ? db.asAnon(fill(sql)) : db.asUser(ids.value(who), fill(sql));
}

// Statements name the test's rows as {admin}, {recepcao}, ..., {paciente} and {tag}.
QString TestSchemaSecurity::fill(QString sql) const {
    // The ids map goes to fillIn, while {paciente} and {tag} are replaced here, because the
    // patient id and the tag are not ids entries.
    return fillIn(sql, ids).replace("{paciente}", pacienteId).replace("{tag}", tag);
}

// An empty sqlState means the statement must succeed, and its count is then compared. 42501
// (PostgreSQL's insufficient_privilege) means it must be refused, with count left empty and
// unchecked. Anon is refused everywhere, and a user with no role or an inactive one sees only its
// own user row and roles.
void TestSchemaSecurity::reads_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("count");

    // The patient id goes in as a bare number, while user ids are quoted in the statements below.
    const QString patient = "select count(*) from pacientes where id = {paciente}";
    QTest::newRow("anon: patients") << "anon" << patient << "42501"
                                    << "";
    QTest::newRow("anon: users") << "anon"
                                 << "select count(*) from users"
                                 << "42501"
                                 << "";
    QTest::newRow("anon: roles") << "anon"
                                 << "select count(*) from user_roles"
                                 << "42501"
                                 << "";
    QTest::newRow("anon: function") << "anon"
                                    << "select count(*) from produtos_vencidos('a_vencer')"
                                    << "42501"
                                    << "";
    QTest::newRow("role holder: patients") << "recepcao" << patient << ""
                                           << "1";
    QTest::newRow("role holder: count view")
        << "recepcao"
        << "select count(*) from plano_de_saude_procedimentos_total"
        << ""
        << "1";
    // This holds only because reads runs before userAdministration, whose "Admin grants a role"
    // row gives semPerfil a role.
    QTest::newRow("no role: patients") << "semPerfil" << patient << ""
                                       << "0";
    QTest::newRow("no role: other users") << "semPerfil"
                                          << "select count(*) from users where id <> '{semPerfil}'"
                                          << ""
                                          << "0";
    QTest::newRow("no role: own row") << "semPerfil"
                                      << "select count(*) from users where id = '{semPerfil}'"
                                      << ""
                                      << "1";
    QTest::newRow("inactive: patients") << "inativo" << patient << ""
                                        << "0";
    QTest::newRow("inactive: other users") << "inativo"
                                           << "select count(*) from users where id <> '{inativo}'"
                                           << ""
                                           << "0";
    QTest::newRow("inactive: own row") << "inativo"
                                       << "select count(*) from users where id = '{inativo}'"
                                       << ""
                                       << "1";
    QTest::newRow("inactive: own roles")
        << "inativo"
        << "select count(*) from user_roles where user_id = '{inativo}'"
        << ""
        << "1";
    QTest::newRow("inactive: other roles")
        << "inativo"
        << "select count(*) from user_roles where user_id <> '{inativo}'"
        << ""
        << "0";
    // An inactive user's insert must fail with 42501, not merely affect nothing.
    QTest::newRow("inactive: cannot write") << "inativo"
                                            << "insert into pacientes (nome) values ('X')"
                                            << "42501"
                                            << "";
}

void TestSchemaSecurity::reads() {
    QFETCH(QString, who);
    QFETCH(QString, sql);
    QFETCH(QString, sqlState);
    QFETCH(QString, count);
    const PgSession::Result r = as(who, sql);
    QCOMPARE(r.sqlState, sqlState);
    // Refused rows carry no count, so only their SQLSTATE is compared.
    if (!count.isEmpty())
        QCOMPARE(r.value(), count);
}

// The check column proves the outcome in the data, not only in the error code. Rows depend on
// their order: the first check needs semPerfil to have no roles, which holds only before "Admin
// grants a role", and "Admin withdraws a role" then removes that grant again.
void TestSchemaSecurity::userAdministration_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sqlState");
    QTest::addColumn<QString>("check"); // run as superuser afterwards, must answer "t"

    QTest::newRow("non-Admin cannot grant a role")
        << "recepcao"
        << "insert into user_roles (user_id, role) values ('{semPerfil}', 'Admin')"
        << "42501"
        << "select not exists (select from user_roles where user_id = '{semPerfil}')";
    QTest::newRow("non-Admin cannot grant itself a role")
        << "recepcao"
        << "insert into user_roles (user_id, role) values ('{recepcao}', 'Admin')"
        << "42501"
        << "select not exists (select from user_roles where user_id = '{recepcao}' and role = "
           "'Admin')";
    QTest::newRow("non-Admin cannot withdraw a role")
        << "recepcao"
        << "delete from user_roles where user_id = '{medico}'"
        << "42501"
        << "select exists (select from user_roles where user_id = '{medico}')";
    // Both changed columns are checked, so neither the new name nor the cleared ativo may have got
    // through.
    QTest::newRow("non-Admin cannot update another user")
        << "recepcao"
        << "update users set username = 'mudado', ativo = false where id = '{medico}'"
        << "42501"
        << "select username <> 'mudado' and ativo from users where id = '{medico}'";
    QTest::newRow("non-Admin cannot update itself")
        << "medico"
        << "update users set username = 'eu mesmo' where id = '{medico}'"
        << "42501"
        << "select username <> 'eu mesmo' from users where id = '{medico}'";
    // Even an active Admin gets 42501 here.
    QTest::newRow("nobody inserts users through the API")
        << "admin"
        << "insert into users (id, username) values (gen_random_uuid(), 'x')"
        << "42501"
        << "select not exists (select from users where username = 'x')";
    QTest::newRow("inactive Admin cannot grant")
        << "inativo"
        << "insert into user_roles (user_id, role) values ('{inativo}', 'Admin')"
        << "42501"
        << "select not exists (select from user_roles where user_id = '{inativo}' and role = "
           "'Admin')";
    QTest::newRow("Admin grants a role")
        << "admin"
        << "insert into user_roles (user_id, role) values ('{semPerfil}', 'Enfermeiro')"
        << ""
        << "select exists (select from user_roles where user_id = '{semPerfil}' and role = "
           "'Enfermeiro')";
    QTest::newRow("Admin renames another user")
        << "admin"
        << "update users set username = 'Nome novo' where id = '{recepcao}'"
        << ""
        << "select username = 'Nome novo' from users where id = '{recepcao}'";
    QTest::newRow("Admin withdraws a role")
        << "admin"
        << "delete from user_roles where user_id = '{semPerfil}'"
        << ""
        << "select not exists (select from user_roles where user_id = '{semPerfil}')";
}

void TestSchemaSecurity::userAdministration() {
    QFETCH(QString, who);
    QFETCH(QString, sql);
    QFETCH(QString, sqlState);
    QFETCH(QString, check);
    QCOMPARE(as(who, sql).sqlState, sqlState);
    // The check runs through fill as the session's own role, so it sees the rows whatever the
    // tested user could see.
    QCOMPARE(db.scalar(fill(check)), QString("t"));
}

// Each entry pairs a table name with the Rows factory for that template kind. The template is
// inserted for medico as the session's own role. medico then counts it as 1, while admin and
// recepcao count 0: the rows are hidden, not refused. Inserting a template under recepcao's own id
// as recepcao fails with 42501.
void TestSchemaSecurity::templatesOnlyForTheirOwner() {
    const struct {
        const char* table;
        Rows::Template (*row)(PgSession&);
    } templates[] = {
        {"template_medicamentos", &Rows::Template::medicamentos},
        {"template_exames", &Rows::Template::exames},
        {"template_atestados", &Rows::Template::atestados},
        {"template_laudos", &Rows::Template::laudos},
    };
    for (const auto& [table, row] : templates) {
        // medico is a new user each run, so its count on each table is exactly the one row added
        // here.
        row(db).userId(ids["medico"]).insert();
        const QString count =
            QString("select count(*) from %1 where user_id = '{medico}'").arg(table);
        QCOMPARE(as("medico", count).value(), QString("1"));
        QCOMPARE(as("admin", count).value(), QString("0"));
        QCOMPARE(as("recepcao", count).value(), QString("0"));
        const QString write = QString("insert into %1 (user_id) values ('{recepcao}')").arg(table);
        QCOMPARE(as("recepcao", write).sqlState, QString("42501"));
    }
}

// 23505 and 23503 are PostgreSQL's unique_violation and foreign_key_violation. Each row runs into
// a row made in initTestCase, found by the patient id or the tag.
void TestSchemaSecurity::conflicts_data() {
    QTest::addColumn<QString>("sql"); // as an active Admin, against the rows of initTestCase
    QTest::addColumn<QString>("sqlState");

    QTest::newRow("duplicate role")
        << "insert into user_roles (user_id, role) values ('{medico}', 'Médico')"
        << "23505";
    QTest::newRow("patient with appointments") << "delete from pacientes where id = {paciente}"
                                               << "23503";
    // The select yields the patient's one appointment, which already has its record.
    QTest::newRow("second record of one appointment")
        << "insert into prontuario (agendamento_id) "
           "select id from agendamentos where paciente_id = {paciente}"
        << "23505";
    QTest::newRow("product with stock") << "delete from produtos where descricao = '{tag}'"
                                        << "23503";
    QTest::newRow("same batch twice")
        << "insert into produtos_estoque (produto_id, lote) select id, 'L1' from produtos "
           "where descricao = '{tag}'"
        << "23505";
    QTest::newRow("surgery with a payment") << "delete from cirurgias where sala = '{tag}'"
                                            << "23503";
    QTest::newRow("surgery type in use")
        << "delete from tipo_cirurgia_taxas where descricao = '{tag}'"
        << "23503";
    QTest::newRow("statement line imported twice")
        << "insert into extrato (conta_id, banco, data, fitid, valor) select conta_id, '341', "
           "'2024-05-10', '{tag}', -5 from extrato where fitid = '{tag}'"
        << "23505";
    // No agenda has id -1, so the reference fails.
    QTest::newRow("unknown reference") << "insert into agendamentos (agenda_id) values (-1)"
                                       << "23503";
}

void TestSchemaSecurity::conflicts() {
    QFETCH(QString, sql);
    QFETCH(QString, sqlState);
    const PgSession::Result r = as("admin", sql);
    // On a mismatch the message shows the actual SQLSTATE and error text.
    QVERIFY2(r.sqlState == sqlState, qPrintable(r.sqlState + " " + r.error));
}

// Rules over the whole catalogue, so that a table, view, function or constraint added by a later
// migration keeps them too. Each query lists the offenders.
void TestSchemaSecurity::everyResourceGuarded_data() {
    // Each query lists the names that break its rule, and a row passes only when the list is
    // empty. In the guard row, tgtype & (4 | 16) requires a trigger firing on both INSERT and
    // UPDATE, and a trigger with a WHEN condition counts for a column only if its definition
    // contains "new.<column> = ".
    QTest::addColumn<QString>("offenders");

    // relkind 'r' is an ordinary table and 'p' a partitioned one.
    QTest::newRow("tables without row-level security")
        << "select relname from pg_class where relnamespace = 'public'::regnamespace "
           "and relkind in ('r', 'p') and not relrowsecurity";
    // 'v' is a view and 'm' a materialized view. A null reloptions means no options at all, and
    // coalesce counts that as an offender.
    QTest::newRow("views that read with their owner's rights")
        << "select relname from pg_class where relnamespace = 'public'::regnamespace "
           "and relkind in ('v', 'm') "
           "and not coalesce(reloptions @> '{security_invoker=true}', false)";
    QTest::newRow("tables and views open to anon")
        << "select relname from pg_class c where relnamespace = 'public'::regnamespace "
           "and relkind in ('r', 'p', 'v', 'm') and (has_table_privilege('anon', c.oid, "
           "'select, insert, update, delete'))";
    // Trigger functions are left out because triggers run them and callers do not.
    QTest::newRow("functions anon may call")
        << "select proname from pg_proc p where pronamespace = 'public'::regnamespace "
           "and prorettype <> 'trigger'::regtype and has_function_privilege('anon', p.oid, "
           "'execute')";
    // A conflict the user can cause must come back as 409; check and exclusion constraints come
    // back as 400, which the client answers with the login dialog. Only the role list, which
    // the client offers as a fixed choice, is a check.
    QTest::newRow("rules that would answer 400")
        << "select conrelid::regclass || ' ' || conname from pg_constraint "
           "where connamespace = 'public'::regnamespace and contype in ('c', 'x') "
           "and (conrelid, conname) <> ('public.user_roles'::regclass, 'user_roles_role_check')";
    // "NaN" and the infinities are refused in every number column, by the one guard; a guard
    // called only when its condition holds names each number column of its table there.
    QTest::newRow("numeric columns without the guard")
        << "select distinct c.relname from pg_class c join pg_attribute a on a.attrelid = c.oid "
           "and a.attnum > 0 and not a.attisdropped "
           "where c.relnamespace = 'public'::regnamespace and c.relkind in ('r', 'p') "
           "and a.atttypid in ('numeric'::regtype, 'float4'::regtype, 'float8'::regtype) "
           "and not exists (select from pg_trigger t where t.tgrelid = c.oid "
           "and t.tgfoid = 'public.numeros_finitos'::regproc "
           "and t.tgtype & (4 | 16) = (4 | 16) and (t.tgqual is null "
           "or strpos(pg_get_triggerdef(t.oid), 'new.' || quote_ident(a.attname) || ' = ') > 0))";
    // Row security with no policy reads and writes nothing: a table granted to the signed-in
    // role that no policy opens is a table forgotten (one kept for the owner is granted none).
    QTest::newRow("tables with row security and no policy")
        << "select relname from pg_class c where relnamespace = 'public'::regnamespace "
           "and relkind in ('r', 'p') and relrowsecurity "
           "and has_table_privilege('authenticated', c.oid, 'select, insert, update, delete') "
           "and not exists (select from pg_policy p where p.polrelid = c.oid)";
    // Rows two desks may change carry a version that every change raises (the bookings by
    // their own, older raiser). The tables listed
    // have none: their rows are only added and deleted (the roles, the extra hours, a
    // patient's exam requests, an appointment's procedures, the stock entries, the statement
    // copies, the insurer guides), read as a reference (the appointment types, the
    // procedures), or kept by one owner (an agenda and its hours by the Admin, a doctor's
    // templates).
    QTest::newRow("tables without versao")
        << "select relname from pg_class c where relnamespace = 'public'::regnamespace "
           "and relkind in ('r', 'p') "
           "and not exists (select from pg_attribute a where a.attrelid = c.oid "
           "and a.attname = 'versao' and not a.attisdropped "
           "and exists (select from pg_trigger t where t.tgrelid = c.oid "
           "and t.tgfoid in ('public.nova_versao'::regproc, "
           "'public.prontuario_antes_de_alterar'::regproc, "
           "'public.agendamentos_antes_de_alterar'::regproc))) "
           "and relname not in ('user_roles', 'agendas_horarios_extras', 'prontuario_exames', "
           "'agendamentos_autorizacoes', 'produtos_entrada', 'extrato_copias', "
           "'cirurgia_guia_sadt', 'agendamentos_tipos', 'procedimentos', 'agendas', "
           "'agendas_horarios', 'template_medicamentos', 'template_exames', 'template_atestados', "
           "'template_laudos')";
}

void TestSchemaSecurity::everyResourceGuarded() {
    QFETCH(QString, offenders);
    // Runs as the session's own role so the whole catalogue is read. A query that fails, for
    // example because a named function like numeros_finitos no longer exists and its regproc cast
    // errors, stops the row here instead of reading as no offenders.
    const PgSession::Result r = db.exec(offenders);
    QVERIFY2(r.ok, qPrintable(r.error));
    QStringList names;
    for (const QStringList& row : r.rows)
        names << row.value(0);
    // On failure the message names every offender.
    QVERIFY2(names.isEmpty(), qPrintable(names.join(", ")));
}

VESMA_TEST_GUILESS_MAIN(TestSchemaSecurity)

} // namespace tst_schema_security

#include "tst_schema_security.moc"
