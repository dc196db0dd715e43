#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The demo clinic as `run` sets it up (the demo accounts admin@, medico@ and recepcao@
// clinica.local, then backend/seed), in a database of its own in the fixture's cluster, served
// by a stand-in process of its own (with a storage folder of its own). Tests that count the demo
// rows use it, so that rows other tests add meanwhile never reach them. Dropped again when the
// object goes.
class DemoBackend {
public:
    // antesDoSeed: the last schema file applied before the demo data; the later ones follow it,
    // as on a clinic whose database is brought up to date. Empty: the whole schema first.
    explicit DemoBackend(const QString& antesDoSeed = {});
    ~DemoBackend();
    DemoBackend(const DemoBackend&) = delete;
    DemoBackend& operator=(const DemoBackend&) = delete;

    // False (with the reason in error()) when it could not be set up.
    bool ready() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // Its database in the fixture's cluster.
    QString database() const { return m_database; }
    // "http://127.0.0.1:port" of its stand-in.
    QString url() const { return m_url; }
    QString anonKey() const;
    // The password of every demo account.
    static QString senha() { return "Demo-senha-1"; }

    // As the database's superuser: the first column of the first row, empty on failure.
    QString scalar(const QString& sql) const;
    bool exec(const QString& sql) const;

private:
    // The database with backend/local and the schema up to antesDoSeed.
    bool criarBanco(const QString& antesDoSeed);
    // The ordered files of a folder, those named up to `ate` or (depois) those after it.
    bool aplicar(const QString& folder, const QString& ate = {}, bool depois = false);
    bool iniciarServidor();
    bool criarContas();
    bool aplicarSeed(const QString& antesDoSeed);
    bool reiniciarServidor();
    // The demo exam files, through its stand-in as `run` stores them.
    bool enviarArquivos();

    QString m_database;
    QString m_url;
    QString m_error;
    QTemporaryDir m_folder;
    QProcess m_server;
};
