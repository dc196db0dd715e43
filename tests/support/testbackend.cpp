#include "support/testbackend.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTextStream>
#include <stdexcept>

namespace {

TestBackend load() {
    const QString dir = QProcessEnvironment::systemEnvironment().value("VESMA_TEST_BACKEND");
    QFile file(dir + "/backend.env");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("backend.env not found; run the tests through ctest");
    TestBackend b;
    b.dataFolder = dir;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == "PGHOST")
            b.pgHost = value;
        else if (key == "PGPORT")
            b.pgPort = value.toInt();
        else if (key == "PGDATABASE")
            b.pgDatabase = value;
        else if (key == "PGUSER")
            b.pgUser = value;
        else if (key == "PGPASSWORD")
            b.pgPassword = value;
        else if (key == "STANDIN_URL")
            b.standinUrl = value;
        else if (key == "ANON_KEY")
            b.anonKey = value;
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
