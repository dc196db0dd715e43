#include "support/pgsession.h"
#include "support/programadetestes.h"
#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tst_backendscript {

// scripts/backend up on a data folder whose database server was just killed or is hung: the
// script starts the server again, or says that it cannot connect; it never takes the server it
// cannot reach for a missing database. A stand-in that was killed is started again, even when
// the process its pid file names has ended without being reaped. scripts/backend user add makes an
// account without handing its password to the database, and checks its roles first.
class TestBackendScript : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void upAfterTheStandinIsGone();
    void upAfterTheServerIsGone_data();
    void upAfterTheServerIsGone();
    void userAdd();
    void cleanupTestCase();

private:
    struct Run {
        int exitCode = -1;
        QString output;
    };
    // withStandin: the build's stand-in is started beside the database server.
    Run backend(const QString& command, bool withStandin = false) const;
    qint64 postmasterPid() const;
    QString pgData() const;

    QTemporaryDir folder;
};

namespace {

constexpr const char* kCreating = "creating the database and applying the schema";

} // namespace

TestBackendScript::Run TestBackendScript::backend(const QString& command, bool withStandin) const {
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Unless asked for, the database server is the subject: no stand-in is started beside it.
    env.insert("BUILD_DIR", withStandin ? QCoreApplication::applicationDirPath() + "/.."
                                        : folder.filePath("no-build"));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(VESMA_SOURCE_DIR "/scripts/backend"), {command, folder.path()});
    if (!script.waitForFinished(240000)) {
        script.kill();
        script.waitForFinished();
    }
    return {script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1,
            QString::fromUtf8(script.readAll())};
}

QString TestBackendScript::pgData() const {
    return folder.filePath("pg");
}

qint64 TestBackendScript::postmasterPid() const {
    QFile pid(pgData() + "/postmaster.pid");
    if (!pid.open(QIODevice::ReadOnly))
        return 0;
    return pid.readLine().trimmed().toLongLong();
}

void TestBackendScript::initTestCase() {
    QVERIFY(folder.isValid());
    // The cluster lives inside the folder (and goes with it) when the database's own user may
    // enter it.
    QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFile::ReadOther |
                                             QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    const Run first = backend("up");
    QVERIFY2(first.exitCode == 0, qPrintable(first.output));
    QVERIFY(first.output.contains(kCreating));
    QVERIFY(postmasterPid() > 0);
}

void TestBackendScript::cleanupTestCase() {
    const qint64 pid = postmasterPid();
    if (pid > 0)
        ::kill(pid_t(pid), SIGCONT);
    backend("down");
}

void TestBackendScript::upAfterTheServerIsGone_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("starts");

    QTest::newRow("killed: started again") << int(SIGKILL) << true;
    QTest::newRow("hung: cannot connect") << int(SIGSTOP) << false;
}

void TestBackendScript::upAfterTheServerIsGone() {
    QFETCH(int, signal);
    QFETCH(bool, starts);

    const qint64 pid = postmasterPid();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), signal), 0);
    const Run again = backend("up");
    if (signal == SIGSTOP)
        ::kill(pid_t(pid), SIGCONT);

    QVERIFY2(!again.output.contains(kCreating), qPrintable(again.output));
    if (starts) {
        QVERIFY2(again.exitCode == 0, qPrintable(again.output));
        QVERIFY(postmasterPid() != pid);
        // The database made at the first start is still there and answers.
        const Run third = backend("up");
        QVERIFY2(third.exitCode == 0 && !third.output.contains(kCreating),
                 qPrintable(third.output));
    } else {
        QVERIFY(again.exitCode != 0);
        QVERIFY2(again.output.contains("cannot connect to the database server"),
                 qPrintable(again.output));
    }
}

// The stand-in is killed, and its pid file then names a child of this test that has ended and
// that the test has not reaped (as a server dies under a shell that still runs): the process
// is there for kill -0, but nothing serves. up starts a stand-in that answers.
void TestBackendScript::upAfterTheStandinIsGone() {
    const Run started = backend("up", true);
    QVERIFY2(started.exitCode == 0, qPrintable(started.output));
    QFile pidFile(folder.filePath("standin.pid"));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t server = pid_t(pidFile.readAll().trimmed().toLongLong());
    pidFile.close();
    QVERIFY(server > 0);
    QCOMPARE(::kill(server, SIGKILL), 0);
    for (int i = 0; i < 100 && ::kill(server, 0) == 0; ++i)
        QThread::msleep(50);

    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    QVERIFY(ended > 0);
    QVERIFY(pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    pidFile.write(QByteArray::number(ended) + "\n");
    pidFile.close();
    QThread::msleep(100);
    QCOMPARE(::kill(ended, 0), 0); // still there, unreaped

    const Run again = backend("up", true);
    ::waitpid(ended, nullptr, 0);
    QVERIFY2(again.exitCode == 0, qPrintable(again.output));
    QFile port(folder.filePath("standin.port"));
    QVERIFY(port.open(QIODevice::ReadOnly));
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(port.readAll().trimmed().toUInt()));
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /auth/v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    while (socket.waitForReadyRead(5000))
        answer += socket.readAll();
    QVERIFY2(answer.startsWith("HTTP/1.1 "), answer.constData());
}

// On the fixture's back end: the password goes through the stand-in, never into a statement, so
// even a statement that fails (a role that does not exist), which the database logs whole,
// shows none of it.
// An unknown role makes nothing; a new address is made with its roles; the address again gets
// the new roles and keeps its password. No password reaches the database's log.
void TestBackendScript::userAdd() {
    const TestBackend& b = TestBackend::get();
    const QString marca = QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString email = marca + "@script.test";
    const QString senha = "Senha-" + marca;
    const struct {
        QStringList roles;
        QString password;
        int exitCode;
        QString said;
        QString roleCount; // the account's roles afterwards
    } runs[] = {
        {{"Recepção", "Medico"},
         senha,
         1,
         "papel desconhecido: Medico; papéis: Admin, Centro cirúrgico, Enfermeiro, Financeiro, "
         "Médico, Pré exame, Recepção",
         "0"},
        {{"Recepção"}, senha, 0, "conta criada: " + email + "; papéis: Recepção", "1"},
        {{"Médico"}, "Outra-" + marca, 0, "conta já existia; senha mantida", "2"},
    };
    PgSession db;
    for (const auto& run : runs) {
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral(VESMA_SOURCE_DIR "/scripts/backend"),
                     QStringList{"user", "add", b.dataFolder, email, "Pelo Script"} + run.roles);
        script.write((run.password + "\n").toUtf8());
        script.closeWriteChannel();
        QVERIFY(script.waitForFinished(60000));
        const QString output = QString::fromUtf8(script.readAll());
        QVERIFY2(script.exitCode() == run.exitCode, qPrintable(output));
        QVERIFY2(output.contains(run.said), qPrintable(output));
        QVERIFY(!output.contains(run.password));
        QCOMPARE(db.scalar("select count(*) from user_roles r join users u on u.id = r.user_id "
                           "where u.email = $1",
                           {email}),
                 run.roleCount);
    }
    QVERIFY(!StandinHttp().signIn(email, senha).isEmpty());

    // Where scripts/backend keeps the fixture's cluster.
    QString cluster = b.dataFolder + "/pg";
    if (!QFile::exists(cluster + "/PG_VERSION"))
        cluster = "/var/tmp/vesmarundalo-pg-" +
                  QCryptographicHash::hash(QDir(b.dataFolder).absolutePath().toUtf8(),
                                           QCryptographicHash::Sha1)
                      .toHex()
                      .left(16);
    QFile log(cluster + "/server.log");
    QVERIFY2(log.open(QIODevice::ReadOnly), qPrintable(log.fileName()));
    const QByteArray logged = log.readAll();
    QVERIFY(!logged.contains(senha.toUtf8()));
    QVERIFY(!logged.contains(("Outra-" + marca).toUtf8()));
}

VESMA_TEST_GUILESS_MAIN(TestBackendScript)

} // namespace tst_backendscript

#include "tst_backendscript.moc"
