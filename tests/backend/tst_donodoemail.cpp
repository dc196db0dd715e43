#include "support/ownstandin.h"
#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/standinhttp.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryFile>
#include <QTest>
#include <QUuid>

namespace tst_donodoemail {

// An account's address belongs to whoever reads its mail: a stranger holding the public key
// can neither make an account that reads as a colleague's, nor keep an early sign-up of the
// colleague's address against the Admin, nor confirm an account by writing the users row.
class TestDonoDoEmail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lookAlikeOfAStaffAddress_data();
    void lookAlikeOfAStaffAddress();
    void strangersSignUpGivesWayToTheAdmin_data();
    void strangersSignUpGivesWayToTheAdmin();
    void removalOfAnAccountNeverConfirmed();
    void takenAndNewRepliesInOneOrder_data();
    void takenAndNewRepliesInOneOrder();
    void confirmationIsNotARequestsToWrite();
    void dataOver4KbRefused();
    void schemaAloneRefusesWhatTheWindowWouldMisread_data();
    void schemaAloneRefusesWhatTheWindowWouldMisread();
    void mailNotWrittenKeepsNothing();

private:
    static QByteArray json(const QJsonObject& object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    // A domain of this run's own: the look-alikes of one test meet nobody else's accounts.
    static QString domain() {
        return "clinica" + QUuid::createUuid().toString(QUuid::Id128).left(12) + ".test";
    }
    StandinHttp::Reply signUp(const QString& who, const QString& secret,
                              const QJsonObject& data) const {
        return http.send("POST", "/auth/v1/signup", {},
                         json({{"email", who}, {"password", secret}, {"data", data}}));
    }
    StandinHttp::Reply adminCreate(const QString& who, const QString& secret,
                                   const QString& name) const {
        return http.send("POST", "/auth/v1/admin/users",
                         {{"Authorization", "Bearer " + StandinHttp::serviceKey()}},
                         json({{"email", who},
                               {"password", secret},
                               {"email_confirm", true},
                               {"user_metadata", QJsonObject{{"username", name}}}}));
    }
    // The accounts whose address is one of these.
    QString accountsOf(const QStringList& addresses) {
        return db.scalar("select count(*) from auth.users where email = any($1::text[])",
                         {"{" + addresses.join(',') + "}"});
    }

    StandinHttp http;
    PgSession db;
    StandinHttp::Account admin;
    StandinHttp::Account recepcao;
};

void TestDonoDoEmail::initTestCase() {
    QVERIFY(http.available());
    admin = http.newSignedInAccount("Admin do dono", {"Admin"});
    recepcao = http.newSignedInAccount("Recepção do dono", {"Recepção"});
    QVERIFY(!admin.token.isEmpty() && !recepcao.token.isEmpty());
}

void TestDonoDoEmail::lookAlikeOfAStaffAddress_data() {
    QTest::addColumn<QString>("local");  // the staff address's local part, spelt otherwise
    QTest::addColumn<QString>("domain"); // the same for its domain ("clinica" + the run's id)
    QTest::addColumn<int>("signUpStatus");
    const QString i = "i";
    QTest::newRow("accent in the domain") << "medico"
                                          << "cl" + QString(QChar(0x00ed)) << 200;
    QTest::newRow("dotless i") << "med" + QString(QChar(0x0131)) + "co"
                               << "cl" + i << 200;
    QTest::newRow("small capital I") << "medico"
                                     << "cl" + QString(QChar(0x026a)) << 200;
    QTest::newRow("dental click for l") << "medico"
                                        << "c" + QString(QChar(0x01c0)) + i << 200;
    QTest::newRow("upper case") << "MEDICO"
                                << "CLI" << 200;
    QTest::newRow("i with a second dot") << "medico"
                                         << "cli" + QString(QChar(0x0307)) << 400;
    QTest::newRow("line separator") << "medico" + QString(QChar(0x2028)) << "cl" + i << 400;
}

// The staff member's address is taken, confirmed; a sign-up of a spelling that reads as it is
// answered as a taken address (nothing made, no mail) or refused; the administration's
// creation of it is told the address exists.
void TestDonoDoEmail::lookAlikeOfAStaffAddress() {
    QFETCH(QString, local);
    QFETCH(QString, domain);
    QFETCH(int, signUpStatus);
    const QString rest = TestDonoDoEmail::domain().mid(3); // "nica<id>.test"
    const QString staff = "medico@cli" + rest;
    QVERIFY(!http.adminCreateUser(staff, "senha da doutora", "Dra Ana Souza").isEmpty());

    const QString spelt = local + "@" + domain + rest;
    const auto reply = signUp(spelt, "senha do estranho", {{"username", "Dra Ana Souza"}});
    QCOMPARE(reply.status, signUpStatus);
    QCOMPARE(db.scalar("select count(*) from auth.users where email like '%' || $1", {rest}), "1");
    QVERIFY(StandinHttp::confirmationLinks(spelt.toLower()).isEmpty());
    if (signUpStatus == 200) {
        QVERIFY(reply.json().object().contains("confirmation_sent_at"));
        const auto admin = adminCreate(spelt, "outra senha", "Outra");
        QCOMPARE(admin.status, 422);
        QCOMPARE(admin.json().object().value("error_code").toString(), "email_exists");
    }
    QVERIFY(!http.signIn(staff, "senha da doutora").isEmpty());
}

void TestDonoDoEmail::strangersSignUpGivesWayToTheAdmin_data() {
    QTest::addColumn<bool>("lookAlike"); // the stranger spells the address with an accent
    QTest::newRow("the same address") << false;
    QTest::newRow("an address that reads as it") << true;
}

// A stranger signs up the staff member's address before the Admin creates it, twice: the
// second sign-up makes nothing and voids nothing; the Admin's creation replaces the waiting
// account, its links then void, and the Admin's password is the one that signs in.
void TestDonoDoEmail::strangersSignUpGivesWayToTheAdmin() {
    QFETCH(bool, lookAlike);
    const QString rest = domain().mid(7);
    const QString staff = "medico@clinica" + rest;
    const QString stranger =
        lookAlike ? "medico@cl" + QString(QChar(0x00ed)) + "nica" + rest : staff;
    QCOMPARE(signUp(stranger, "senha do estranho", {{"username", "Dra Ana Souza"}}).status, 200);
    const QList<QByteArray> first = StandinHttp::confirmationLinks(stranger);
    QCOMPARE(first.size(), 1);
    QCOMPARE(signUp(staff, "outra do estranho", {{"username", "Dra Ana"}}).status, 200);
    QCOMPARE(StandinHttp::confirmationLinks(staff).size(), lookAlike ? 0 : 1);
    QCOMPARE(accountsOf({staff, stranger}), "1");

    const auto created = adminCreate(staff, "senha da doutora", "Dra Ana Souza");
    QVERIFY2(created.status == 200, created.body.constData());
    QCOMPARE(accountsOf({staff, stranger}), "1");
    QCOMPARE(db.scalar("select email from auth.users where email = any($1::text[])",
                       {"{" + staff + "," + stranger + "}"}),
             staff);
    QCOMPARE(http.send("GET", first.first(), {{"apikey", ""}}).status, 403);
    QVERIFY(!http.signIn(staff, "senha da doutora").isEmpty());
    QVERIFY(http.signIn(staff, "senha do estranho").isEmpty());
}

// rpc/remover_conta_nao_confirmada: an Admin removes an account never confirmed; a confirmed
// one, or a caller who is not an Admin, is refused and nothing goes.
void TestDonoDoEmail::removalOfAnAccountNeverConfirmed() {
    const QString waiting = "espera@" + domain();
    const auto signedUp = signUp(waiting, "senha qualquer", {{"username", "Espera"}});
    QCOMPARE(signedUp.status, 200);
    const QString waitingId = signedUp.json().object().value("id").toString();
    const QString confirmedEmail = "confirmada@" + domain();
    const QString confirmedId = http.adminCreateUser(confirmedEmail, "senha boa", "Confirmada");
    const struct {
        const char* what;
        QString token;
        QString id;
        int status;
        QString message;
    } cases[] = {
        {"not an Admin", recepcao.token, waitingId, 403, "Só um Admin pode remover uma conta."},
        {"a confirmed account", admin.token, confirmedId, 403,
         "Só uma conta que nunca confirmou o e-mail pode ser removida."},
        {"by an Admin", admin.token, waitingId, 200, ""},
    };
    for (const auto& c : cases) {
        const auto reply = http.withToken("POST", "/rest/v1/rpc/remover_conta_nao_confirmada",
                                          c.token, json({{"id", c.id}}));
        QVERIFY2(reply.status == c.status, c.what);
        if (!c.message.isEmpty())
            QCOMPARE(reply.json().object().value("message").toString(), c.message);
    }
    QCOMPARE(db.scalar("select count(*) from auth.users where id = $1", {waitingId}), "0");
    QCOMPARE(db.scalar("select count(*) from public.users where id = $1", {waitingId}), "0");
    QCOMPARE(db.scalar("select count(*) from auth.users where id = $1", {confirmedId}), "1");
}

void TestDonoDoEmail::takenAndNewRepliesInOneOrder_data() {
    QTest::addColumn<QStringList>("members");
    QTest::newRow("one member") << QStringList{"username"};
    QTest::newRow("two") << QStringList{"username", "email"};
    QTest::newRow("three, the longest first") << QStringList{"conselho", "username", "email"};
}

// The reply to a taken address gives the account's data in the order the database gives a new
// account's, so the order of its members tells nothing.
void TestDonoDoEmail::takenAndNewRepliesInOneOrder() {
    QFETCH(QStringList, members);
    const QString who = "ordem@" + domain();
    QJsonObject data;
    for (const QString& member : members)
        data[member] = "valor de " + member;
    // Sent in the order listed, whatever order the object holds.
    QByteArray sent = "{";
    for (const QString& member : members)
        sent += (sent.size() > 1 ? "," : "") +
                ("\"" + member + "\":\"valor de " + member + "\"").toUtf8();
    sent += "}";
    const auto body = [&] {
        return R"({"email":")" + who.toUtf8() + R"(","password":"123456","data":)" + sent + "}";
    };
    const auto metadataText = [](const QByteArray& reply) {
        const qsizetype start = reply.indexOf("\"user_metadata\":");
        return reply.mid(start, reply.indexOf('}', start) - start);
    };
    const auto fresh = http.send("POST", "/auth/v1/signup", {}, body());
    const auto taken = http.send("POST", "/auth/v1/signup", {}, body());
    QCOMPARE(fresh.status, 200);
    QCOMPARE(taken.status, 200);
    QCOMPARE(metadataText(taken.body), metadataText(fresh.body));
    QCOMPARE(fresh.json().object().value("user_metadata").toObject(), data);
}

// The users row's copy of the confirmation is written by the auth service's record alone: an
// Admin's PATCH of it is refused, and the account still takes no role.
void TestDonoDoEmail::confirmationIsNotARequestsToWrite() {
    const QString who = "patch@" + domain();
    const auto signedUp = signUp(who, "senha qualquer", {{"username", "Sem link"}});
    const QString id = signedUp.json().object().value("id").toString();
    const auto patched = http.withToken("PATCH", "/rest/v1/users?id=eq." + id.toUtf8(), admin.token,
                                        json({{"email_confirmado_em", "2026-01-01T00:00:00Z"}}));
    QCOMPARE(patched.status, 403);
    QVERIFY(db.scalar("select email_confirmado_em from users where id = $1", {id}).isNull());
    const auto grant = http.withToken("POST", "/rest/v1/user_roles", admin.token,
                                      json({{"user_id", id}, {"role", "Médico"}}));
    QCOMPARE(grant.status, 403);
    // An Admin still renames the account.
    QCOMPARE(http.withToken("PATCH", "/rest/v1/users?id=eq." + id.toUtf8(), admin.token,
                            json({{"username", "Nome novo"}}))
                 .status,
             204);
}

// Data of 5 KB is refused before anything is kept, by each route that takes it.
void TestDonoDoEmail::dataOver4KbRefused() {
    const QJsonObject big{{"username", "Grande"}, {"nota", QString(5 * 1024, 'x')}};
    const QString who = "grande@" + domain();
    const StandinHttp::Reply replies[] = {
        signUp(who, "senha qualquer", big),
        http.send("POST", "/auth/v1/admin/users",
                  {{"Authorization", "Bearer " + StandinHttp::serviceKey()}},
                  json({{"email", who}, {"password", "senha qualquer"}, {"user_metadata", big}})),
        http.withToken("PUT", "/auth/v1/user", recepcao.token, json({{"data", big}})),
    };
    for (const auto& reply : replies) {
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().object().value("error_code").toString(), "validation_failed");
    }
    QCOMPARE(accountsOf({who}), "0");
    QCOMPARE(db.scalar("select count(*) from auth.users where id = $1 and "
                       "raw_user_meta_data ? 'nota'",
                       {recepcao.id}),
             "0");
}

void TestDonoDoEmail::schemaAloneRefusesWhatTheWindowWouldMisread_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("kept");
    const QString plain = "schema@" + domain();
    QTest::newRow("a plain account") << plain << "Dra Ana Souza" << true;
    QTest::newRow("name of 101 characters") << "longo@" + domain() << QString(101, 'a') << false;
    QTest::newRow("line separator in the name")
        << "linha@" + domain() << "Dra Ana Souza" + QString(QChar(0x2028)) + "(Administradora)"
        << false;
    QTest::newRow("stacked accent in the name")
        << "acento@" + domain() << "Jos" + QString(QChar(0x00e9)) + QChar(0x0301) << false;
    QTest::newRow("paragraph separator in the address")
        << "par" + QString(QChar(0x2029)) + "@" + domain() << "Nome" << false;
    QTest::newRow("i with a second dot in the address")
        << "medi" + QString(QChar(0x0307)) + "co@" + domain() << "Nome" << false;
}

// What a hosted project's own auth service inserts, the schema's sign-up trigger checks.
void TestDonoDoEmail::schemaAloneRefusesWhatTheWindowWouldMisread() {
    QFETCH(QString, email);
    QFETCH(QString, name);
    QFETCH(bool, kept);
    const auto inserted = db.exec("insert into auth.users (email, encrypted_password, "
                                  "raw_user_meta_data) values ($1, '', jsonb_build_object("
                                  "'username', $2::text))",
                                  {email, name});
    QCOMPARE(inserted.ok, kept);
    QCOMPARE(db.scalar("select count(*) from public.users where email = $1", {email}),
             kept ? "1" : "0");
    const auto big = db.exec("insert into auth.users (email, encrypted_password, "
                             "raw_user_meta_data) values ($1, '', jsonb_build_object('nota', "
                             "repeat('x', 5000)))",
                             {"big" + email});
    QVERIFY(!big.ok);
}

// A sign-up whose confirmation mail cannot be written keeps nothing: the account could never
// be confirmed and would hold the address.
void TestDonoDoEmail::mailNotWrittenKeepsNothing() {
    QTemporaryFile notAFolder;
    QVERIFY(notAFolder.open());
    const OwnStandin own({"mail=" + notAFolder.fileName().toUtf8() + "/mail"});
    QVERIFY(own.started());
    const QString who = "semcorreio@" + domain();
    const auto reply = own.http().send(
        "POST", "/auth/v1/signup", {},
        json({{"email", who}, {"password", "123456"}, {"data", QJsonObject{{"username", "X"}}}}));
    QCOMPARE(reply.status, 500);
    QCOMPARE(accountsOf({who}), "0");
}

VESMA_TEST_GUILESS_MAIN(TestDonoDoEmail)

} // namespace tst_donodoemail

#include "tst_donodoemail.moc"
