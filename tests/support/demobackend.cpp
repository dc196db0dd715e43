#include "support/demobackend.h"

#include "support/standinhttp.h"
#include "support/testbackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <libpq-fe.h>
#include <memory>
#include <sys/prctl.h>

namespace {

using Conexao = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Conexao conectar(const QString& database) {
    const TestBackend& b = TestBackend::get();
    // Notices of the schema files ("... does not exist, skipping") are no news here.
    const QString conninfo = QString("host=%1 port=%2 dbname=%3 user=%4 password=%5 "
                                     "options='-c client_min_messages=warning'")
                                 .arg(b.pgHost)
                                 .arg(b.pgPort)
                                 .arg(database, b.pgUser, b.pgPassword);
    return Conexao(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
}

// Runs SQL text (one statement or a whole file); the error text, empty on success.
QString executar(PGconn* conn, const QByteArray& sql) {
    PGresult* result = PQexec(conn, sql.constData());
    const ExecStatusType status = PQresultStatus(result);
    const QString error = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK
                              ? QString()
                              : QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    return error;
}

QByteArray literal(PGconn* conn, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    char* quoted = PQescapeLiteral(conn, utf8.constData(), size_t(utf8.size()));
    const QByteArray result(quoted);
    PQfreemem(quoted);
    return result;
}

} // namespace

DemoBackend::DemoBackend(const QString& antesDoSeed)
    : m_database("vesma_demo_" + QUuid::createUuid().toString(QUuid::Id128).left(12)) {
    // The demo accounts are made through the stand-in, as `run` makes them, so it serves before
    // the demo data is loaded; when schema files follow the data, it starts again to read them.
    if (criarBanco(antesDoSeed) && iniciarServidor() && criarContas() && aplicarSeed(antesDoSeed) &&
        (antesDoSeed.isEmpty() || reiniciarServidor()))
        enviarArquivos();
}

DemoBackend::~DemoBackend() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        m_server.waitForFinished();
    }
    Conexao conn = conectar("postgres");
    executar(conn.get(), "DROP DATABASE IF EXISTS " + m_database.toUtf8() + " WITH (FORCE)");
}

QString DemoBackend::anonKey() const {
    return TestBackend::get().anonKey;
}

bool DemoBackend::criarBanco(const QString& antesDoSeed) {
    {
        Conexao conn = conectar("postgres");
        m_error = executar(conn.get(), "CREATE DATABASE " + m_database.toUtf8());
        if (!m_error.isEmpty())
            return false;
    }
    return aplicar("backend/local") && aplicar("backend/schema", antesDoSeed);
}

bool DemoBackend::aplicar(const QString& folder, const QString& ate, bool depois) {
    Conexao conn = conectar(m_database);
    const QDir dir(QDir(VESMA_SOURCE_DIR).filePath(folder));
    for (const QString& name : dir.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
        if (!ate.isEmpty() && (name > ate) != depois)
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            m_error = "cannot read " + file.fileName();
        else
            m_error = executar(conn.get(), file.readAll());
        if (!m_error.isEmpty()) {
            m_error = folder + "/" + name + ": " + m_error;
            return false;
        }
    }
    return true;
}

bool DemoBackend::criarContas() {
    const QList<QStringList> contas = {{"admin", "Admin", "Administrador"},
                                       {"medico", "Médico", "Dra Ana Souza"},
                                       {"recepcao", "Recepção", "Carla Recepção"}};
    const StandinHttp http(m_url.toUtf8(), anonKey().toUtf8());
    Conexao conn = conectar(m_database);
    for (const QStringList& conta : contas) {
        const QString id = http.adminCreateUser(conta[0] + "@clinica.local", senha(), conta[2]);
        if (id.isEmpty()) {
            m_error = "the demo account " + conta[0] + " was not created";
            return false;
        }
        m_error = executar(conn.get(), "INSERT INTO public.user_roles (user_id, role) VALUES (" +
                                           literal(conn.get(), id) + ", " +
                                           literal(conn.get(), conta[1]) + ")");
        if (!m_error.isEmpty())
            return false;
    }
    return true;
}

bool DemoBackend::aplicarSeed(const QString& antesDoSeed) {
    return aplicar("backend/seed") &&
           (antesDoSeed.isEmpty() || aplicar("backend/schema", antesDoSeed, true));
}

bool DemoBackend::reiniciarServidor() {
    m_server.terminate();
    m_server.waitForFinished();
    return iniciarServidor();
}

bool DemoBackend::iniciarServidor() {
    QFile shared(TestBackend::get().dataFolder + "/standin.conf");
    if (!m_folder.isValid() || !shared.open(QIODevice::ReadOnly)) {
        m_error = "no stand-in configuration in the fixture";
        return false;
    }
    QTcpServer probe; // a free port, given back just before the server takes it
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    QByteArrayList lines = shared.readAll().split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith("port="))
            line = "port=" + QByteArray::number(port);
        else if (line.startsWith("database="))
            line.replace("dbname=vesmarundalo", "dbname=" + m_database.toUtf8());
        // Its files apart too: the demo patients' folders would meet the fixture's.
        else if (line.startsWith("storage="))
            line = "storage=" + m_folder.filePath("storage").toUtf8();
        else if (line.startsWith("mail="))
            line = "mail=" + m_folder.filePath("mail").toUtf8();
    }
    QFile own(m_folder.filePath("standin.conf"));
    if (!own.open(QIODevice::WriteOnly) || own.write(lines.join('\n')) < 0) {
        m_error = "cannot write " + own.fileName();
        return false;
    }
    own.close();
    m_server.setProgram(QCoreApplication::applicationDirPath() +
                        "/../backend/server/vesmarundalo-standin");
    m_server.setArguments({"--config", own.fileName()});
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Ends with the test even when the test itself is killed.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server.start();
    if (!m_server.waitForStarted()) {
        m_error = "the stand-in did not start";
        return false;
    }
    m_url = "http://127.0.0.1:" + QString::number(port);
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100))
            return true;
        QThread::msleep(50);
    }
    m_error = "the stand-in does not answer";
    return false;
}

bool DemoBackend::enviarArquivos() {
    QProcess enviar;
    enviar.setProcessChannelMode(QProcess::MergedChannels);
    enviar.start(QString(VESMA_SOURCE_DIR) + "/backend/seed/exames/enviar",
                 {m_url, anonKey(), "medico@clinica.local", senha()});
    if (!enviar.waitForFinished(60000) || enviar.exitCode() != 0) {
        m_error = "the demo exam files were not stored: " + QString::fromUtf8(enviar.readAll());
        return false;
    }
    return true;
}

QString DemoBackend::scalar(const QString& sql) const {
    Conexao conn = conectar(m_database);
    PGresult* result = PQexec(conn.get(), sql.toUtf8().constData());
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                              ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                              : QString();
    PQclear(result);
    return value;
}

bool DemoBackend::exec(const QString& sql) const {
    Conexao conn = conectar(m_database);
    return executar(conn.get(), sql.toUtf8()).isEmpty();
}
