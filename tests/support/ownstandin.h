#pragma once

#include "support/standinhttp.h"

#include <QByteArrayList>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// A stand-in process of a test's own on the fixture's database and files, with some of the
// fixture's settings changed: for a test that ends its server's database connections, or needs
// a setting the fixture's server does not have. It ends with the object, or with the test when
// the test is killed.
class OwnStandin {
public:
    // settings: "key=value" lines, each replacing the fixture's line of that key or added.
    explicit OwnStandin(const QByteArrayList& settings = {});
    ~OwnStandin();
    OwnStandin(const OwnStandin&) = delete;
    OwnStandin& operator=(const OwnStandin&) = delete;

    // False when it did not start or does not answer.
    bool started() const { return http_ != nullptr; }
    const StandinHttp& http() const { return *http_; }
    QProcess::ProcessState state() const { return server_.state(); }
    qint64 pid() const { return server_.processId(); }
    // The folder of its settings file (standin.conf).
    QString folder() const { return folder_.path(); }

    // The value of a setting of the fixture's server ("database").
    static QByteArray fixtureSetting(const QByteArray& key);

private:
    QTemporaryDir folder_;
    QProcess server_;
    std::unique_ptr<StandinHttp> http_;
};
