// Two Admins, the clinic's only ones, remove each other at the same moment from two desks
// (withdrawing the role, deactivating the user, or one of each): one removal passes, the other
// is refused, and the clinic never ends without an active Admin. On a demo clinic of its own,
// so that the Admins of other tests do not count.
#include "support/demobackend.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/standinhttp.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

namespace tst_schema_ultimoadmin {

class TestSchemaUltimoAdmin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void doisAdminsSeRemovemAoMesmoTempo();

private:
    std::unique_ptr<DemoBackend> demo;
    std::unique_ptr<StandinHttp> http;
    QString ids[2];
    QString tokens[2];
};

void TestSchemaUltimoAdmin::initTestCase() {
    demo = std::make_unique<DemoBackend>();
    QVERIFY2(demo->ready(), qPrintable(demo->error()));
    http = std::make_unique<StandinHttp>(demo->url().toUtf8(), demo->anonKey().toUtf8());
    const QString logins[2] = {"admin", "medico"};
    // The gate of each try: a removal, its row changed, waits here before the rule counts the
    // Admins, until the test opens the gate with both removals waiting. So the two always meet
    // where only the rule's own lock keeps them apart.
    QVERIFY(
        demo->exec("create function public.portao_de_teste() returns trigger language plpgsql as "
                   "$$ begin perform pg_advisory_xact_lock_shared(4040); return null; end $$;"
                   "create trigger a_portao_de_teste after delete on public.user_roles "
                   "for each statement execute function public.portao_de_teste();"
                   "create trigger a_portao_de_teste after update on public.users "
                   "for each statement execute function public.portao_de_teste();"));
    for (int i = 0; i < 2; ++i) {
        ids[i] =
            demo->scalar("select id from users where email = '" + logins[i] + "@clinica.local'");
        tokens[i] = http->signIn(logins[i] + "@clinica.local", DemoBackend::senha());
        QVERIFY(!ids[i].isEmpty() && !tokens[i].isEmpty());
    }
}

void TestSchemaUltimoAdmin::doisAdminsSeRemovemAoMesmoTempo() {
    // Each desk removes the other: 0 withdraws the role, 1 deactivates the user.
    const int jeitos[3][2] = {{0, 0}, {1, 1}, {0, 1}};
    for (int tentativa = 0; tentativa < 20; ++tentativa) {
        // The two of them active and Admin, nobody else.
        QVERIFY(demo->exec(QString("update users set ativo = true where id in ('%1', '%2');"
                                   "insert into user_roles (user_id, role) values ('%1', 'Admin'), "
                                   "('%2', 'Admin') on conflict do nothing;"
                                   "delete from user_roles where role = 'Admin' and user_id not "
                                   "in ('%1', '%2')")
                               .arg(ids[0], ids[1])));
        const int* jeito = jeitos[tentativa % 3];
        int status[2] = {};
        QByteArray respostas[2];
        PgSession portao(demo->database());
        QVERIFY(portao.exec("select pg_advisory_lock(4040)").ok);
        const auto mesa = [&](int i) {
            const QByteArray outro = ids[1 - i].toUtf8();
            const StandinHttp::Reply resposta =
                jeito[i] == 0
                    ? http->withToken("DELETE",
                                      "/rest/v1/user_roles?user_id=eq." + outro + "&role=eq.Admin",
                                      tokens[i])
                    : http->withToken("PATCH", "/rest/v1/users?id=eq." + outro, tokens[i],
                                      R"({"ativo":false})");
            status[i] = resposta.status;
            respostas[i] = resposta.body;
        };
        std::thread a(mesa, 0);
        std::thread b(mesa, 1);
        bool juntas = false;
        for (int espera = 0; espera < 200 && !juntas; ++espera) {
            juntas = demo->scalar("select count(*) from pg_locks where not granted and "
                                  "locktype = 'advisory' and objid = 4040") == "2";
            if (!juntas)
                QThread::msleep(50);
        }
        portao.exec("select pg_advisory_unlock(4040)");
        a.join();
        b.join();
        QVERIFY2(juntas, "the two removals never waited at the gate together");
        const QString admins =
            demo->scalar("select count(*) from users u join user_roles r on r.user_id = u.id "
                         "where u.ativo and r.role = 'Admin'");
        QVERIFY2(admins == "1", qPrintable(QString("try %1: %2 active Admins, replies %3 and %4")
                                               .arg(tentativa)
                                               .arg(admins)
                                               .arg(status[0])
                                               .arg(status[1])));
        QCOMPARE(std::min(status[0], status[1]), 204);
        QCOMPARE(std::max(status[0], status[1]), 403);
        // The desk refused is told why in the clinic's language.
        QCOMPARE(QJsonDocument::fromJson(respostas[status[0] == 403 ? 0 : 1])
                     .object()
                     .value("message")
                     .toString(),
                 "A clínica precisa manter ao menos um administrador ativo.");
    }
}

VESMA_TEST_GUILESS_MAIN(TestSchemaUltimoAdmin)

} // namespace tst_schema_ultimoadmin

#include "tst_schema_ultimoadmin.moc"
