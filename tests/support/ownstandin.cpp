#include "support/ownstandin.h"

#include "support/testbackend.h"

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace {

QByteArrayList fixtureLines() {
    QFile shared(TestBackend::get().dataFolder + "/standin.conf");
    return shared.open(QIODevice::ReadOnly) ? shared.readAll().split('\n') : QByteArrayList();
}

QByteArray keyOf(const QByteArray& line) {
    return line.left(line.indexOf('=')).trimmed();
}

} // namespace

QByteArray OwnStandin::fixtureSetting(const QByteArray& key) {
    for (const QByteArray& line : fixtureLines()) {
        if (line.contains('=') && keyOf(line) == key)
            return line.mid(line.indexOf('=') + 1).trimmed();
    }
    return {};
}

OwnStandin::OwnStandin(const QByteArrayList& settings) {
    QByteArrayList lines = fixtureLines();
    if (!folder_.isValid() || lines.isEmpty())
        return;
    QTcpServer probe; // a free port, given back just before the server takes it
    if (!probe.listen(QHostAddress::LocalHost))
        return;
    const quint16 port = probe.serverPort();
    probe.close();
    QByteArrayList changes = settings;
    changes.append("port=" + QByteArray::number(port));
    for (const QByteArray& change : changes) {
        const auto same = std::find_if(lines.begin(), lines.end(), [&](const QByteArray& line) {
            return line.contains('=') && keyOf(line) == keyOf(change);
        });
        if (same != lines.end())
            *same = change;
        else
            lines.append(change);
    }
    QFile config(folder_.filePath("standin.conf"));
    if (!config.open(QIODevice::WriteOnly) || config.write(lines.join('\n')) < 0)
        return;
    config.close();
    server_.setProgram(QCoreApplication::applicationDirPath() +
                       "/../backend/server/vesmarundalo-standin");
    server_.setArguments({"--config", config.fileName()});
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    server_.start();
    if (!server_.waitForStarted())
        return;
    for (int i = 0; i < 100; ++i) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(100)) {
            http_ = std::make_unique<StandinHttp>("http://127.0.0.1:" + QByteArray::number(port),
                                                  StandinHttp().anonKey());
            return;
        }
        QThread::msleep(50);
    }
}

OwnStandin::~OwnStandin() {
    if (server_.state() == QProcess::Running) {
        server_.terminate();
        server_.waitForFinished();
    }
}
