#include "support/testbackend.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QTextStream>
#include <stdexcept>

namespace {

// The KEY=value lines of a file the fixture wrote; none when it is not there.
QList<QPair<QString, QString>> readEnv(const QString& path) {
    QList<QPair<QString, QString>> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.append({line.left(eq), line.mid(eq + 1)});
    }
    return values;
}

TestBackend load() {
    const QString dir = QProcessEnvironment::systemEnvironment().value("VESMA_TEST_BACKEND");
    if (!QFile::exists(dir + "/backend.env"))
        throw std::runtime_error("backend.env not found; run the tests through ctest");
    TestBackend b;
    b.dataFolder = dir;
    const QHash<QString, QString*> fields = {
        {"PGHOST", &b.pgHost},
        {"PGDATABASE", &b.pgDatabase},
        {"PGUSER", &b.pgUser},
        {"PGPASSWORD", &b.pgPassword},
        {"STANDIN_URL", &b.standinUrl},
        {"ANON_KEY", &b.anonKey},
        {"PROXY_URL", &b.proxy.url},
        {"PROXY_H1_URL", &b.proxy.h1Url},
        {"PROXY_UNKNOWN_CA_URL", &b.proxy.unknownCaUrl},
        {"PROXY_OTHER_NAME_URL", &b.proxy.otherNameUrl},
        {"PROXY_EXPIRED_URL", &b.proxy.expiredUrl},
        {"PROXY_CA", &b.proxy.ca},
        {"PROXY_LOGS", &b.proxy.logs},
    };
    for (const QString& file : {dir + "/backend.env", dir + "/proxy.env"}) {
        for (const auto& [key, value] : readEnv(file)) {
            if (key == "PGPORT")
                b.pgPort = value.toInt();
            else if (QString* field = fields.value(key))
                *field = value;
        }
    }
    for (const auto& [key, value] : readEnv(dir + "/standin.conf")) {
        if (key == "max_rows")
            b.maxRows = value.toInt();
    }
    return b;
}

} // namespace

QString TestBackend::superuserConninfo(const QString& database) const {
    return QString("host=%1 port=%2 dbname=%3 user=%4 password=%5")
        .arg(pgHost)
        .arg(pgPort)
        .arg(database.isEmpty() ? pgDatabase : database, pgUser, pgPassword);
}

QString TestBackend::objectFile(const QString& bucket, const QString& id) const {
    return dataFolder + "/storage/.objects/" + bucket + "/" + id;
}

const TestBackend& TestBackend::get() {
    static const TestBackend backend = load();
    return backend;
}
