// User administration over HTTP as the program does it: only an Admin changes users and roles,
// every other caller is refused outright (never told "done" for a change that did not happen),
// a user an Admin deactivates reaches nothing until reactivated, and the clinic never loses its
// last active Admin.
#include "support/demobackend.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/restcheck.h"
#include "support/rows.h"

#include <QHash>
#include <QJsonArray>
#include <QTest>
#include <memory>

namespace tst_useradministration {

class TestUserAdministration : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void writes_data();
    void writes();
    void deactivatedUserReachesNothingUntilReactivated();
    void lastActiveAdminIsKept();

private:
    PgSession db;
    std::unique_ptr<RestCaller> admin;
    std::unique_ptr<RestCaller> recepcao;
    QHash<QString, QString> ids; // placeholders of the statements below
};

void TestUserAdministration::initTestCase() {
    admin = std::make_unique<RestCaller>(QStringList{"Admin"});
    recepcao = std::make_unique<RestCaller>(QStringList{"Recepção"});
    ids["admin"] = admin->id();
    ids["recepcao"] = recepcao->id();
    ids["medico"] = db.createUser("Médico administrado", {"Médico"});
    ids["semPerfil"] = db.createUser("Ainda sem perfil", {});
    ids["nenhum"] = "00000000-0000-0000-0000-000000000000";
    ids["medicoPapel"] = db.scalar("select id from user_roles where user_id = $1", {ids["medico"]});
}

void TestUserAdministration::writes_data() {
    QTest::addColumn<QString>("who");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("check"); // run as superuser afterwards, must answer "t"

    // Another user's row, a role withdrawn and a grant by a non-Admin: tst_rest_errors.
    QTest::newRow("non-Admin renames itself")
        << "recepcao" << QByteArray("PATCH") << "users?id=eq.{recepcao}"
        << R"({"username":"eu mesma","ativo":"true"})" << 403
        << "select username <> 'eu mesma' from users where id = '{recepcao}'";
    QTest::newRow("non-Admin changes a user that does not exist")
        << "recepcao" << QByteArray("PATCH") << "users?id=eq.{nenhum}"
        << R"({"username":"x","ativo":"true"})" << 403 << "select true";

    QTest::newRow("Admin grants a role")
        << "admin" << QByteArray("POST") << "user_roles"
        << R"({"user_id":"{semPerfil}","role":"Enfermeiro"})" << 201
        << "select exists (select from user_roles where user_id = '{semPerfil}' "
           "and role = 'Enfermeiro')";
    QTest::newRow("Admin grants a role already held")
        << "admin" << QByteArray("POST") << "user_roles"
        << R"({"user_id":"{medico}","role":"Médico"})" << 409
        << "select count(*) = 1 from user_roles where user_id = '{medico}'";
    QTest::newRow("Admin renames a user")
        << "admin" << QByteArray("PATCH") << "users?id=eq.{medico}"
        << R"({"username":"Dr \"Zé\" Souza","ativo":"true"})" << 204
        << "select username = 'Dr \"Zé\" Souza' and ativo from users where id = '{medico}'";
    QTest::newRow("Admin withdraws a role")
        << "admin" << QByteArray("DELETE") << "user_roles?id=eq.{medicoPapel}"
        << "" << 204 << "select not exists (select from user_roles where id = {medicoPapel})";
}

void TestUserAdministration::writes() {
    QFETCH(QString, who);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(int, status);
    QFETCH(QString, check);

    const RestCaller& caller = who == "admin" ? *admin : *recepcao;
    const StandinHttp::Reply reply = caller.call(method, fillIn(path, ids), fillIn(body, ids));
    QVERIFY2(reply.status == status, qPrintable(describe(reply)));
    if (status == 403) {
        QVERIFY2(errorBodyProblem(reply.body, "42501").isEmpty(), qPrintable(describe(reply)));
        // The users window shows it after its own words: in the clinic's language.
        QCOMPARE(jsonOf(reply.body)["message"].toString(),
                 "Só um administrador pode alterar usuários e retirar papéis.");
    }
    QCOMPARE(db.scalar(fillIn(check, ids)), QString("t"));
}

void TestUserAdministration::deactivatedUserReachesNothingUntilReactivated() {
    const RestCaller medica({"Médico"});
    const QString paciente = Rows::Paciente(db).nome("Paciente de " + medica.id()).insert();
    const QString leitura = "pacientes?select=id&id=eq." + paciente;
    const QString novoPaciente = R"({"nome":"Paciente da médica inativa"})";
    const auto ativar = [&](const char* ativo) {
        const auto reply = admin->call("PATCH", "users?id=eq." + medica.id(),
                                       QString(R"({"username":"Médica","ativo":"%1"})").arg(ativo));
        QVERIFY2(reply.status == 204, qPrintable(describe(reply)));
    };
    QCOMPARE(jsonOf(medica.call("GET", leitura).body).toArray().size(), 1);

    ativar("false");
    const auto lida = medica.call("GET", leitura);
    QCOMPARE(lida.status, 200);
    QCOMPARE(lida.body, "[]");
    QCOMPARE(medica.call("POST", "pacientes", novoPaciente).status, 403);
    // The same token works again once the Admin reactivates the user: nothing is kept in it.
    ativar("true");
    QCOMPARE(jsonOf(medica.call("GET", leitura).body).toArray().size(), 1);
    QCOMPARE(medica.call("POST", "pacientes", novoPaciente).status, 201);
}

// In a clinic of its own (the demo one, whose only Admin is admin@): the shared database holds
// the Admins of every other test.
void TestUserAdministration::lastActiveAdminIsKept() {
    const DemoBackend demo;
    QVERIFY2(demo.ready(), qPrintable(demo.error()));
    const StandinHttp http(demo.url().toUtf8(), demo.anonKey().toUtf8());
    const QString token = http.signIn("admin@clinica.local", DemoBackend::senha());
    QVERIFY(!token.isEmpty());
    const QString admin = demo.scalar("select id from users where email = 'admin@clinica.local'");
    const QString medica = demo.scalar("select id from users where email = 'medico@clinica.local'");
    const QString papel = demo.scalar("select id from user_roles where role = 'Admin'");
    const QString ativo = R"({"username":"Administrador","ativo":"%1"})";
    const QString admins = "select string_agg(u.email, ',' order by u.email) from users u join "
                           "user_roles r on r.user_id = u.id where r.role = 'Admin' and u.ativo";
    const auto call = [&](const QByteArray& method, const QString& path, const QString& body = {}) {
        return http.withToken(method, "/rest/v1/" + path.toUtf8(), token, body.toUtf8());
    };
    const auto refused = [&](const StandinHttp::Reply& reply) {
        QVERIFY2(reply.status == 403, qPrintable(describe(reply)));
        QVERIFY2(errorBodyProblem(reply.body, "42501").isEmpty(), qPrintable(describe(reply)));
        QCOMPARE(jsonOf(reply.body)["message"].toString(),
                 "A clínica precisa manter ao menos um administrador ativo.");
    };

    refused(call("DELETE", "user_roles?id=eq." + papel));
    refused(call("DELETE", "user_roles?role=eq.Admin"));
    refused(call("PATCH", "users?id=eq." + admin, ativo.arg("false")));
    refused(call("PATCH", "users?ativo=eq.true", R"({"ativo":"false"})"));
    QCOMPARE(demo.scalar(admins), "admin@clinica.local");
    // Saving itself active, or deactivating somebody else, is no withdrawal.
    QCOMPARE(call("PATCH", "users?id=eq." + admin, ativo.arg("true")).status, 204);

    // With a second active Admin, the first may step down; the second is then the last.
    QCOMPARE(call("POST", "user_roles", QString(R"({"user_id":"%1","role":"Admin"})").arg(medica))
                 .status,
             201);
    QCOMPARE(call("DELETE", "user_roles?id=eq." + papel).status, 204);
    QCOMPARE(demo.scalar(admins), "medico@clinica.local");
    QVERIFY(demo.exec("insert into user_roles (user_id, role) values ('" + admin + "', 'Admin')"));
    QCOMPARE(call("PATCH", "users?id=eq." + medica, R"({"ativo":"false"})").status, 204);
    refused(call("PATCH", "users?id=eq." + admin, ativo.arg("false")));
}

VESMA_TEST_GUILESS_MAIN(TestUserAdministration)

} // namespace tst_useradministration

#include "tst_useradministration.moc"
