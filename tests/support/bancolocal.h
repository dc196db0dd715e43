#pragma once

#include "support/settingsfolder.h"
#include "support/wirefixture.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A fresh run in a working folder of its own, for tests of the local price-table file: a wire
// test's fixture (recording back end, sign-in, dialogs, unread notices checked when it goes), the
// data module and the file with its three tables (still empty). Every request made then goes to
// `server`.
class BancoLocal {
public:
    BancoLocal();
    ~BancoLocal();
    BancoLocal(const BancoLocal&) = delete;
    BancoLocal& operator=(const BancoLocal&) = delete;

    // The rows of a query on the file, each row's columns joined by "|" (SQL null as "NULL").
    QStringList linhas(const QString& sql) const;

    // `count` procedure rows of price table 7 with ids from `first`, each with its id in its
    // description, updated at `updatedAt`.
    static QByteArray procedimentos(int first, int count,
                                    const QString& updatedAt = "2024-05-10T17:30:00-03:00");

    // The back end's summary of price table 7 holding the procedures `ids` (in order): their
    // count and the md5 of their ids joined by ",".
    static QByteArray resumo(const QList<qint64>& ids);

    std::unique_ptr<SettingsFolder> folder;
    std::unique_ptr<WireFixture> server;
};

// The rows of a query on a SQLite file, read through a connection of its own, as BancoLocal
// gives them.
QStringList LinhasDoArquivo(const QString& path, const QString& sql);
